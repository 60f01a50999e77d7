#!/usr/bin/env bash
# Configures and builds into build/ (or $FL_BUILD_DIR). Extra arguments go to cmake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FL_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
# Qt's moc step misses a header that a folder library gained since the last build (its stamp looks
# newer than the new file list): drop the stamps so every target's moc list is checked again.
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build" --parallel "${FL_JOBS:-$(nproc)}"
