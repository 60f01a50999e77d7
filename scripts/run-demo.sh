#!/usr/bin/env bash
# Runs Fundarelista on a private PostgreSQL cluster on 127.0.0.1 with the demo data (under Xvfb
# when there is no display). The first run installs the packages, builds, creates the cluster and
# loads the demo database; later runs only start what is not running and rebuild what changed,
# and keep the demo database with the operator's changes. It is loaded again when sql/ changed,
# or when asked:  scripts/run-demo.sh --reset  (or FL_DEMO_RESET=1).
# The cluster stays up for the next run; `scripts/pgcluster.sh stop <folder>` stops it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${FL_DEMO_PGPORT:-55432}
dir=${FL_DEMO_PGDIR:-/tmp/fundarelista-demo-pg-$(id -un)}
build=${FL_BUILD_DIR:-$root/build}
reset=${FL_DEMO_RESET:-0}
[ "${1:-}" = --reset ] && reset=1

# packages: only when the list changed since the last run that installed them
pkg_stamp="$build/.fl-packages"
pkg_hash=$(md5sum <"$root/scripts/packages.txt" | cut -d' ' -f1)
if [ "$(cat "$pkg_stamp" 2>/dev/null)" != "$pkg_hash" ]; then
    bash "$root/scripts/setup.sh"
    mkdir -p "$build"
    echo "$pkg_hash" >"$pkg_stamp"
fi
# a configured build folder re-runs CMake by itself when a CMakeLists.txt changed
if [ -f "$build/build.ninja" ]; then
    cmake --build "$build" --parallel "${FL_JOBS:-$(nproc)}" >/dev/null
else
    FL_BUILD_DIR=$build bash "$root/scripts/build.sh"
fi
bash "$root/scripts/pgcluster.sh" start "$dir" "$port"
# the demo database: kept, unless asked for a fresh one or the schema and data files changed
sql_hash=$(cd "$root" && find sql -type f -print0 | sort -z | xargs -0 md5sum | md5sum | cut -d' ' -f1)
sql_stamp="$dir/fl-demo-loaded"  # in the cluster folder: a new cluster has none
if [ "$reset" = 1 ] || [ "$(cat "$sql_stamp" 2>/dev/null)" != "$sql_hash" ]; then
    rm -f "$sql_stamp"
    bash "$root/scripts/pgcluster.sh" load "$dir" "$port" quv1 demo
    echo "$sql_hash" >"$sql_stamp"
fi
args=(127.0.0.1 quv1 QUV qzj "$port")
cd "$root"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/app/fundarelista" "${args[@]}"
fi
exec "$build/app/fundarelista" "${args[@]}"
