#!/usr/bin/env bash
# Builds and runs the benchmarks against a private demo database on 127.0.0.1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${FL_BENCH_PGPORT:-55440}
dir=/tmp/fundarelista-bench-pg-$(id -un)
bash "$root/scripts/setup.sh"
export FL_BUILD_DIR=${FL_BUILD_DIR:-$root/build-bench}
bash "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release
bash "$root/scripts/pgcluster.sh" start "$dir" "$port"
bash "$root/scripts/pgcluster.sh" load "$dir" "$port" quv1 demo
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$FL_BUILD_DIR/bench/bench_startup" 127.0.0.1 quv1 QUV qzj "$port"
for b in "$FL_BUILD_DIR"/bench/bench_*; do
    case "$(basename "$b")" in bench_startup|bench_bare_window) ;; *) [ -x "$b" ] && "$b" 127.0.0.1 quv1 QUV qzj "$port" ;; esac
done
bash "$root/scripts/pgcluster.sh" stop "$dir"
