#!/usr/bin/env bash
# Builds and runs the benchmarks against a private demo database on 127.0.0.1: all of them, or
# only those named on the command line (scripts/run-bench.sh bench_startup bench_awb_delete).
# Every benchmark runs even when one fails. Each prints its targets as lines
#   TARGET <benchmark> <what>: <value> <op> <limit> met|missed [program <p>, reference <r>]
# gathered at the end into one table; the exit status is non-zero exactly when a target was
# missed or a benchmark failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${FL_BENCH_PGPORT:-55440}
bash "$root/scripts/setup.sh" "$root/scripts/packages.txt" "$root/scripts/bench-packages.txt"
export FL_BUILD_DIR=${FL_BUILD_DIR:-$root/build-bench}
# one cluster per build folder, so that two checkouts can measure at the same time
dir=/tmp/fundarelista-bench-pg-$(printf '%s' "$FL_BUILD_DIR" | md5sum | cut -c1-10)
names=("$@")
# FL_BENCH_BUILD_TYPE: another build type for a build folder made for something else too
if [ ${#names[@]} -eq 0 ]; then
    bash "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE="${FL_BENCH_BUILD_TYPE:-Release}"
else
    # only what the named benchmarks need
    cmake -S "$root" -B "$FL_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${FL_BENCH_BUILD_TYPE:-Release}" >/dev/null
    cmake --build "$FL_BUILD_DIR" --parallel "${FL_JOBS:-$(nproc)}" --target "${names[@]}"
fi
if [ ${#names[@]} -eq 0 ]; then
    names=(bench_startup)
    # only the executables: the build folder also holds the generated-code folders of each target
    for b in "$FL_BUILD_DIR"/bench/bench_*; do
        [ -f "$b" ] && [ -x "$b" ] || continue
        case "$(basename "$b")" in bench_startup | bench_bare_window) ;; *) names+=("$(basename "$b")") ;; esac
    done
fi
for n in "${names[@]}"; do
    [ -x "$FL_BUILD_DIR/bench/$n" ] || { echo "no benchmark named $n" >&2; exit 2; }
done
bash "$root/scripts/pgcluster.sh" start "$dir" "$port"
trap 'bash "$root/scripts/pgcluster.sh" stop "$dir"' EXIT
bash "$root/scripts/pgcluster.sh" load "$dir" "$port" quv1 demo
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export FL_BENCH_DATA_DIR=${FL_BENCH_DATA_DIR:-$FL_BUILD_DIR/bench-data}
mkdir -p "$FL_BENCH_DATA_DIR"
log=$(mktemp)
trap 'rm -f "$log"; bash "$root/scripts/pgcluster.sh" stop "$dir"' EXIT
failed=()
for n in "${names[@]}"; do
    echo "== $n"
    status=0
    "$FL_BUILD_DIR/bench/$n" 127.0.0.1 quv1 QUV qzj "$port" | tee -a "$log" || status=$?
    [ "$status" -eq 0 ] || failed+=("$n")
done

# the table of every target, then the benchmarks that failed without missing one
re='^TARGET ([^ ]+) (.*): ([^ ]+) (<=|<|>=|>) ([^ ]+) (met|missed)( \[program (.*), reference (.*)\])?$'
rows=()
missed=()
eye='^NO TARGET ([^ ]+) (.*): judged by eye$'
while IFS= read -r line; do
    if [[ $line =~ $eye ]]; then
        rows+=("${BASH_REMATCH[1]}|${BASH_REMATCH[2]}|-|-|-|-|by eye")
        continue
    fi
    [[ $line =~ $re ]] || continue
    b=${BASH_REMATCH[1]} what=${BASH_REMATCH[2]} value=${BASH_REMATCH[3]} op=${BASH_REMATCH[4]}
    limit=${BASH_REMATCH[5]} result=${BASH_REMATCH[6]} program=${BASH_REMATCH[8]:-} reference=${BASH_REMATCH[9]:-}
    if [ -n "$program" ]; then ratio=$value; else program=$value ratio=-; reference=-; fi
    rows+=("$b|$what|$program|$reference|$ratio|$op $limit|$result")
    [ "$result" = met ] || missed+=("$b")
done <"$log"
echo
echo "== targets"
{
    echo "benchmark|what|program|reference|ratio|target|result"
    printf '%s\n' "${rows[@]}"
} | column -t -s '|'
status=0
for n in "${failed[@]}"; do
    if [[ " ${missed[*]} " != *" $n "* ]]; then
        echo "$n failed without a target missed" >&2
    fi
    status=1
done
[ ${#missed[@]} -eq 0 ] || status=1
if [ $status -ne 0 ]; then
    echo "missed a target or failed: ${failed[*]}" >&2
fi
exit $status
