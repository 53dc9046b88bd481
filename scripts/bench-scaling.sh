#!/usr/bin/env bash
# How far the trace's all-core speed-up is from what the machine itself allows. Each round
# times, on one sphere-grid scene: a lone one-thread render, the all-core render, and one
# one-thread render per core all at once (separate processes that share nothing). The last
# gives the machine's ceiling: their summed speed against the lone render's, per core. A
# machine whose cores slow down when all of them run (shared hosts, power limits) shows it
# there, whatever the program does.
#
#   scripts/bench-scaling.sh [SIZE] [ROUNDS]     (SIZE as for veltrax-spheres, default 10;
#                                                 build: $BUILD, default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SIZE=${1:-10}
ROUNDS=${2:-5}
WORK=${WORK:-${TMPDIR:-/tmp}/veltrax-process-bench}
CORES=$(nproc)
dir="$WORK/spheres-$SIZE"
[ -f "$dir/WORKSPCE/SPHERES.WSP" ] || "$BUILD/bench/veltrax-spheres" "$dir" "$SIZE" >/dev/null
wsp="$dir/WORKSPCE/SPHERES.WSP"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The trace seconds of one render: trace NAME [--threads N].
trace() {
    local name=$1
    shift
    "$BUILD/veltrax-render" "$wsp" --out "$scratch/$name.jpg" "$@" --stats --json 2>/dev/null |
        python3 -c 'import sys,json; print(json.load(sys.stdin)["trace_seconds"])'
}

printf '%5s %8s %9s %16s %16s %10s\n' round lone_s allcore_s speedup/core ceiling/core of_ceiling
for round in $(seq "$ROUNDS"); do
    lone=$(trace lone --threads 1)
    all=$(trace all)
    for i in $(seq "$CORES"); do
        trace "at-once-$i" --threads 1 >"$scratch/at-once-$i.txt" &
    done
    wait
    python3 - "$round" "$lone" "$all" "$CORES" "$scratch"/at-once-*.txt <<'PY'
import sys
round_, lone, all_, cores = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
at_once = [float(open(f).read()) for f in sys.argv[5:]]
speedup = lone / all_ / cores
ceiling = sum(lone / t for t in at_once) / cores
print(f"{round_:>5} {lone:8.3f} {all_:9.4f} {speedup:16.3f} {ceiling:16.3f} {speedup / ceiling:10.3f}")
PY
done
echo "cores: $CORES; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
