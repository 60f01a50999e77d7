#!/usr/bin/env bash
# Builds and runs the benchmarks against a private demo database on 127.0.0.1. Every benchmark
# runs even when one fails; the exit status is non-zero when any failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${FL_BENCH_PGPORT:-55440}
bash "$root/scripts/setup.sh"
export FL_BUILD_DIR=${FL_BUILD_DIR:-$root/build-bench}
# one cluster per build folder, so that two checkouts can measure at the same time
dir=/tmp/fundarelista-bench-pg-$(printf '%s' "$FL_BUILD_DIR" | md5sum | cut -c1-10)
bash "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release
bash "$root/scripts/pgcluster.sh" start "$dir" "$port"
trap 'bash "$root/scripts/pgcluster.sh" stop "$dir"' EXIT
bash "$root/scripts/pgcluster.sh" load "$dir" "$port" quv1 demo
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
failed=()
run() { # executable
    echo "== $(basename "$1")"
    "$1" 127.0.0.1 quv1 QUV qzj "$port" || failed+=("$(basename "$1")")
}
run "$FL_BUILD_DIR/bench/bench_startup"
# only the executables: the build folder also holds the generated-code folders of each target
for b in "$FL_BUILD_DIR"/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    case "$(basename "$b")" in bench_startup | bench_bare_window) ;; *) run "$b" ;; esac
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
