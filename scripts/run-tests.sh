#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test through ctest
# (the tests start their own PostgreSQL cluster on 127.0.0.1). Non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
export FL_BUILD_DIR=${FL_BUILD_DIR:-$root/build-tests}
# the tests' private cluster takes the first free port from 55433 on
port=${FL_TEST_PGPORT:-}
if [ -z "$port" ]; then
    port=55433
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
fi
# line tables only (-g1): backtraces keep their names and lines, while a hundred test programs that
# each link the whole program stay a few GB instead of nine
dbg="-O2 -g1 -DNDEBUG"
bash "$root/scripts/build.sh" -DFL_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFL_TEST_PGPORT="$port" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$dbg" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$dbg"
cd "$FL_BUILD_DIR"
ctest --output-on-failure --parallel "${FL_TEST_JOBS:-2}" "$@"
