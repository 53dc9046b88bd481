#!/usr/bin/env bash
# Whole-process measurements of veltrax-render on sphere-grid scenes (about 1k, 10k, 100k and
# 1M triangles) and the bundled demo: wall time (against an older build when given), peak
# memory per triangle, one-thread rays per second, the trace speed-up over all cores and the
# render-time forecast against the real time. Figures are ratios measured in one run; on a
# shared machine seconds are noisy, so every timing is the median of several runs.
#
#   scripts/bench-process.sh [OLD_BUILD_DIR]      (new build: $BUILD, default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
NEW=${BUILD:-build}
OLD=${1:-}
WORK=${WORK:-${TMPDIR:-/tmp}/veltrax-process-bench}
RUNS=${RUNS:-5}
SIZES=${SIZES:-"1 3 10 31"}
mkdir -p "$WORK"

median() { python3 -c 'import sys,statistics; print(statistics.median(float(x) for x in sys.argv[1:]))' "$@"; }
json() { python3 -c 'import sys,json; d=json.load(open(sys.argv[1])); print(d[sys.argv[2]])' "$1" "$2"; }

# Wall seconds of one whole process (the median of RUNS).
wall() {
    local times=()
    for _ in $(seq "$RUNS"); do
        local s e
        s=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        e=$(date +%s.%N)
        times+=("$(python3 -c "print($e - $s)")")
    done
    median "${times[@]}"
}

scenes=()
for k in $SIZES; do
    dir="$WORK/spheres-$k"
    [ -f "$dir/WORKSPCE/SPHERES.WSP" ] || "$NEW/bench/veltrax-spheres" "$dir" "$k" >/dev/null
    scenes+=("$dir/WORKSPCE/SPHERES.WSP")
done
scenes+=("$NEW/WORKSPCE/DEMO.WSP")

printf '%-28s %9s %8s %8s %6s %11s %8s %8s %8s %8s\n' scene polygons new_s old/new B/tri \
    1thr_Mray/s speedup est_s real_s est/real
for wsp in "${scenes[@]}"; do
    out="$WORK/out.jpg"
    stats="$WORK/stats.json"
    "$NEW/veltrax-render" "$wsp" --out "$out" --stats --json >"$stats" 2>/dev/null
    polygons=$(json "$stats" polygons)
    # Peak resident memory of the whole process, per polygon.
    /usr/bin/time -o "$WORK/time.txt" -f %M "$NEW/veltrax-render" "$wsp" --out "$out" >/dev/null 2>&1
    kb=$(tail -1 "$WORK/time.txt")
    bytes=$(python3 -c "print(round($kb * 1024 / max(1, $polygons)))")
    # Old and new alternate, so that a change in the machine's load hits both alike.
    newTimes=() oldTimes=()
    for _ in $(seq "$RUNS"); do
        newTimes+=("$(RUNS=1 wall "$NEW/veltrax-render" "$wsp" --out "$out")")
        [ -n "$OLD" ] && oldTimes+=("$(RUNS=1 wall "$OLD/veltrax-render" "$wsp" --out "$out")")
    done
    newWall=$(median "${newTimes[@]}")
    ratio=-
    if [ -n "$OLD" ]; then
        oldWall=$(median "${oldTimes[@]}")
        ratio=$(python3 -c "print(round($oldWall / $newWall, 2))")
    fi
    # One thread against all cores: rays per second and the trace's speed-up.
    "$NEW/veltrax-render" "$wsp" --out "$out" --stats --json --threads 1 >"$WORK/one.json" 2>/dev/null
    rays1=$(python3 -c "import json; d=json.load(open('$WORK/one.json')); print(round(d['rays_per_second']/1e6, 2))")
    speedup=$(python3 -c "import json; a=json.load(open('$WORK/one.json')); b=json.load(open('$stats')); print(round(a['trace_seconds']/b['trace_seconds'], 1))")
    # The forecast against the real whole-process time.
    ests=()
    for _ in $(seq "$RUNS"); do
        ests+=("$("$NEW/veltrax-render" "$wsp" --estimate 2>/dev/null | tail -1 | awk '{print $2}')")
    done
    est=$(median "${ests[@]}")
    estRatio=$(python3 -c "print(round($est / $newWall, 2))")
    printf '%-28s %9s %8.3f %8s %6s %11s %8s %8.3f %8.3f %8s\n' "$(basename "$(dirname "$(dirname "$wsp")")")/$(basename "$wsp")" \
        "$polygons" "$newWall" "$ratio" "$bytes" "$rays1" "$speedup" "$est" "$newWall" "$estRatio"
done
echo "cores: $(nproc); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
