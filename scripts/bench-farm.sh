#!/usr/bin/env bash
# What rendering in bands costs and gains, measured on this machine:
#  1. a band's start (loading, preparing, the octree and the probe that splits the picture
#     into bands of equal cost) against its share of the trace, for the starry night demo
#     and a 100k-triangle sphere grid;
#  2. the speed-up of N slots of a one-machine Slurm cluster (N bands of one thread each,
#     scripts/render-farm.sh --wait, submission to picture) over one process with N
#     threads, on large pictures of the night demo, and how close the slowest band comes
#     to the average one. Every merged picture is checked against the one-process picture.
# Figures are ratios measured in one run; every timing is the median of RUNS runs. Needs
# root, slurm-wlm and munge (for part 2).
#
#   scripts/bench-farm.sh      (BUILD=build N=8 SIZES="2000x1500 4000x3000" RUNS=3)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${BUILD:-$here/build}" && pwd)
N=${N:-8}
SIZES=${SIZES:-"2000x1500 4000x3000"}
RUNS=${RUNS:-3}

work=$(mktemp -d /tmp/veltrax-bench-farm.XXXXXX)
cluster=$work/cluster
trap '"$here/scripts/slurm-local.sh" stop "$cluster" || true; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

median() { python3 -c 'import sys,statistics; print("%.3f" % statistics.median(float(x) for x in sys.argv[1:]))' "$@"; }
ratio() { python3 -c 'import sys; print("%.3f" % (float(sys.argv[1]) / float(sys.argv[2])))' "$1" "$2"; }
now() { date +%s.%N; }
since() { python3 -c "import sys; print('%.3f' % ($(now) - float(sys.argv[1])))" "$1"; }
# One figure of a --stats "Time:" line: load, prepare, octree, trace or write.
phase() { sed -n "s/^Time: .*[( ]$1 \([0-9.]*\).*/\1/p" "$2"; }

for kind in WORKSPCE FORM RENDER ENVIRONM MATERIAL TEXTURE; do cp -r "$BUILD/$kind" "$work/"; done
mkdir -p "$work/IMAGE"
cp "$BUILD/veltrax-render" "$work/veltrax-render"
render=$work/veltrax-render
night=$work/WORKSPCE/NIGHT.WSP
"$BUILD/bench/veltrax-spheres" "$work/spheres" 10 >/dev/null
spheres=$work/spheres/WORKSPCE/SPHERES.WSP
size=${SIZES##* }
height=${size#*x}

echo "== 1. a band's start against its share of the trace ($size, $N bands, one thread each)"
printf '%-12s %8s %8s %8s %8s %8s %10s %8s\n' scene load prepare octree probe start "band trace" ratio
for scene in "$night" "$spheres"; do
    # A band of one row is all start: its trace is the probe (and one row).
    loads=() prepares=() octrees=() probes=()
    for _ in $(seq "$RUNS"); do
        "$render" "$scene" --size "$size" --threads 1 --band 1/"$height" --stats \
            --out "$work/IMAGE/start.jpg" >"$work/start.stats" 2>/dev/null
        loads+=("$(phase load "$work/start.stats")")
        prepares+=("$(phase prepare "$work/start.stats")")
        octrees+=("$(phase octree "$work/start.stats")")
        probes+=("$(phase trace "$work/start.stats")")
    done
    load=$(median "${loads[@]}") prepare=$(median "${prepares[@]}")
    octree=$(median "${octrees[@]}") probe=$(median "${probes[@]}")
    start=$(python3 -c "print('%.3f' % ($load + $prepare + $octree + $probe))")
    # A middle band of N: its rows' share of the whole trace.
    "$render" "$scene" --size "$size" --threads 1 --band $(((N + 1) / 2))/"$N" --stats \
        --out "$work/IMAGE/band.jpg" >"$work/band.stats" 2>/dev/null
    share=$(python3 -c "print('%.3f' % ($(phase trace "$work/band.stats") - $probe))")
    printf '%-12s %8s %8s %8s %8s %8s %10s %8s\n' "$(basename "$scene" .WSP)" "$load" "$prepare" \
        "$octree" "$probe" "$start" "$share" "$(ratio "$start" "$share")"
done
rm -f "$work/IMAGE"/*.part

echo "== 2. $N Slurm slots against one process with $N threads (night demo)"
eval "$("$here/scripts/slurm-local.sh" start "$cluster" "$N")"
printf '%-10s %12s %10s %10s %18s\n' size "one process" farm speed-up "slowest/mean band"
for size in $SIZES; do
    one=() farm=()
    for _ in $(seq "$RUNS"); do
        s=$(now)
        "$render" "$night" --size "$size" --threads "$N" --out "$work/one.jpg" 2>/dev/null
        one+=("$(since "$s")")
        rm -rf "$work/IMAGE/farm.farm"
        s=$(now)
        "$here/scripts/render-farm.sh" "$night" --size "$size" --bands "$N" --threads 1 --stats \
            --out "$work/IMAGE/farm.jpg" --wait >/dev/null
        farm+=("$(since "$s")")
        cmp -s "$work/IMAGE/farm.jpg" "$work/one.jpg" || {
            echo "the farm's picture is not the one-process picture" >&2
            exit 1
        }
    done
    traces=()
    for f in "$work/IMAGE/farm.farm"/band-*.log; do traces+=("$(phase trace "$f")"); done
    balance=$(python3 -c 'import sys; t=[float(x) for x in sys.argv[1:]]; print("%.3f" % (max(t) / (sum(t) / len(t))))' "${traces[@]}")
    o=$(median "${one[@]}") f=$(median "${farm[@]}")
    printf '%-10s %11ss %9ss %10s %18s\n' "$size" "$o" "$f" "$(ratio "$o" "$f")" "$balance"
done
