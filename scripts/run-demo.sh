#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL cluster on 127.0.0.1 with the
# schema, server functions and demo data, and runs Fundarelista on it (under Xvfb when there is
# no display). The cluster stays up for the next run; `scripts/pgcluster.sh stop` stops it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${FL_DEMO_PGPORT:-55432}
dir=${FL_DEMO_PGDIR:-/tmp/fundarelista-demo-pg-$(id -un)}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
bash "$root/scripts/pgcluster.sh" start "$dir" "$port"
bash "$root/scripts/pgcluster.sh" load "$dir" "$port" quv1 demo
args=(127.0.0.1 quv1 QUV qzj "$port")
cd "$root"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "${FL_BUILD_DIR:-$root/build}/app/fundarelista" "${args[@]}"
fi
exec "${FL_BUILD_DIR:-$root/build}/app/fundarelista" "${args[@]}"
