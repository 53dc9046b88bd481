#!/usr/bin/env bash
# Renders a workspace on a Slurm cluster: the picture's bands as one job array (each band
# renders its rows into a partial result beside the picture) and a merge job that waits for
# all of them and puts the picture together, byte for byte the picture one machine makes.
# The installation (workspace, settings, forms, materials), the program and the picture's
# directory must be on a directory every node sees under the same path.
#
#   scripts/render-farm.sh WORKSPACE.WSP [options]
#     --bands N        split the picture into N bands of about equal cost (default 8)
#     --threads T      CPUs (trace threads) per band and for the merge (default 1)
#     --out FILE.JPG   the picture (default: IMAGE/<workspace name>.JPG of its installation)
#     --size WxH       picture size, overriding the render settings
#     --camera NAME    render this camera
#     --only LIST      submit only these bands (e.g. 3 or 2,5) and a merge of the whole set:
#                      to redo bands whose jobs failed, the other partial results kept
#     --partition P    submit to this partition
#     --time LIMIT     time limit of each job (sbatch --time)
#     --sbatch ARG     pass ARG to every sbatch (repeatable, e.g. --sbatch --account=x)
#     --render PATH    the veltrax-render the nodes run (default: $VELTRAX_RENDER, else the
#                      one of the installation, else the one on PATH)
#     --stats          each band's log and the merge's end with the render statistics
#     --keep-parts     keep the partial results after the merge
#     --wait           wait for the merge; exit 0 once the picture is written
#
# Prints the job ids ("bands: JOB", "merge: JOB") and the picture's path. Logs and the merge's
# exit status go to <picture without extension>.farm/ beside the picture.
# shellcheck disable=SC2016 # the job scripts' own variables expand when the jobs run
set -euo pipefail

die() {
    echo "render-farm: $*" >&2
    exit 2
}
usage() {
    sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'
    exit "${1:-2}"
}

arguments=("$@")
bands=8 threads=1 out='' size='' camera='' only='' partition='' timelimit=''
render=${VELTRAX_RENDER:-} stats='' keep='' wait='' workspace=
sbatch_args=()
while [ $# -gt 0 ]; do
    case "$1" in
    --bands | --threads | --out | --size | --camera | --only | --partition | --time | --sbatch | --render)
        [ $# -ge 2 ] || die "$1 needs a value"
        case "$1" in
        --bands) bands=$2 ;;
        --threads) threads=$2 ;;
        --out) out=$2 ;;
        --size) size=$2 ;;
        --camera) camera=$2 ;;
        --only) only=$2 ;;
        --partition) partition=$2 ;;
        --time) timelimit=$2 ;;
        --sbatch) sbatch_args+=("$2") ;;
        --render) render=$2 ;;
        esac
        shift 2
        ;;
    --stats) stats=1 && shift ;;
    --keep-parts) keep=1 && shift ;;
    --wait) wait=1 && shift ;;
    -h | --help) usage 0 ;;
    -*) die "unknown option $1" ;;
    *)
        [ -z "$workspace" ] || die "one workspace only ($workspace, $1)"
        workspace=$1 && shift
        ;;
    esac
done
[ -n "$workspace" ] || usage >&2
[ -f "$workspace" ] || die "$workspace: no such workspace"
if ! [[ $bands =~ ^[1-9][0-9]*$ ]] || [ "$bands" -gt 10000 ]; then
    die "--bands needs 1 to 10000"
fi
[[ $threads =~ ^[1-9][0-9]*$ ]] || die "--threads needs a positive number"
[ -z "$only" ] || [[ $only =~ ^[0-9]+(,[0-9]+)*$ ]] || die "--only needs band numbers like 2,5"
for b in ${only//,/ }; do
    if [ "$b" -lt 1 ] || [ "$b" -gt "$bands" ]; then die "--only: there is no band $b of $bands"; fi
done
command -v sbatch >/dev/null || die "sbatch is missing: this machine is no Slurm submit host"

# Every node sees the same absolute paths.
workspace=$(realpath "$workspace")
installation=$(dirname "$(dirname "$workspace")")
if [ -z "$render" ]; then
    if [ -x "$installation/veltrax-render" ]; then
        render=$installation/veltrax-render
    else
        render=$(command -v veltrax-render) || die "no veltrax-render found: give --render PATH"
    fi
fi
render=$(realpath "$render")
[ -x "$render" ] || die "$render is not a program"
if [ -z "$out" ]; then
    name=$(basename "$workspace")
    out=$installation/IMAGE/${name%.*}.JPG
fi
out=$(realpath -m "$out")
[ -d "$(dirname "$out")" ] || die "$(dirname "$out"): the picture's directory does not exist"
farm=${out%.*}.farm
mkdir -p "$farm"
# A status left by an earlier merge must not be taken for this one's (job ids repeat when a
# cluster starts afresh).
rm -f "$farm"/merge-*.status

# The render options every band and the merge share.
common=(--out "$out" --threads "$threads")
[ -z "$size" ] || common+=(--size "$size")
[ -z "$camera" ] || common+=(--camera "$camera")
sbatch_common=(--parsable --cpus-per-task="$threads" --nodes=1 --ntasks=1 "${sbatch_args[@]}")
[ -z "$partition" ] || sbatch_common+=(--partition="$partition")
[ -z "$timelimit" ] || sbatch_common+=(--time="$timelimit")

parts=()
for ((b = 1; b <= bands; b++)); do
    parts+=("${out%.*}.band-$b-of-$bands.part")
done
# A new set of bands starts clean; a resubmission keeps the others' partial results.
if [ -z "$only" ]; then
    rm -f "${parts[@]}"
    array=1-$bands
else
    array=$only
fi

# The job scripts go to sbatch on its standard input; Slurm keeps a copy of each.
band_script=$(
    printf '#!/bin/bash\n'
    printf 'exec %q %q --band "$SLURM_ARRAY_TASK_ID"/%d' "$render" "$workspace" "$bands"
    printf ' %q' "${common[@]}"
    [ -z "$stats" ] || printf ' --stats'
    printf '\n'
)
band_job=$(sbatch "${sbatch_common[@]}" --job-name=veltrax-band --array="$array" \
    --output="$farm/band-%a.log" <<<"$band_script")
band_job=${band_job%%;*}

merge_command=$(printf '%q ' "$render" --merge "${parts[@]}" "${common[@]}")
[ -z "$stats" ] || merge_command+=" --stats"
merge_script=$(
    printf '#!/bin/bash\n'
    printf '%s\n' "$merge_command"
    printf 'code=$?\n'
    [ -n "$keep" ] || printf '[ $code -ne 0 ] || rm -f%s\n' "$(printf ' %q' "${parts[@]}")"
    printf 'echo $code >%q/merge-"$SLURM_JOB_ID".status\n' "$farm"
    printf 'exit $code\n'
)
merge_job=$(sbatch "${sbatch_common[@]}" --job-name=veltrax-merge \
    --dependency=afterok:"$band_job" --kill-on-invalid-dep=yes \
    --output="$farm/merge-%j.log" <<<"$merge_script")
merge_job=${merge_job%%;*}

echo "bands: $band_job (array $array of $bands)"
echo "merge: $merge_job"
echo "picture: $out"
[ -n "$wait" ] || exit 0

# The merge job leaves the queue when it has run, or when a band failed and its dependency
# can never be met.
unreachable=0
while :; do
    if state=$(squeue --noheader --jobs="$merge_job" --format=%T 2>"$farm/squeue.err"); then
        [ -n "$state" ] || break
        unreachable=0
    elif grep -q "Invalid job id" "$farm/squeue.err"; then
        break # long gone from the controller's memory
    elif [ $((++unreachable)) -ge 60 ]; then
        die "squeue has failed for a minute: $(cat "$farm/squeue.err")"
    fi
    sleep 1
done
rm -f "$farm/squeue.err"
status=$farm/merge-$merge_job.status
if [ -s "$status" ] && [ "$(cat "$status")" = 0 ]; then
    echo "render-farm: wrote $out"
    exit 0
fi
if [ -s "$status" ]; then
    echo "render-farm: the merge failed (exit $(cat "$status")); see $farm/merge-$merge_job.log" >&2
    tail -n 5 "$farm/merge-$merge_job.log" >&2 || true
else
    # The bands still running finish before the missing ones are named.
    while [ -n "$(squeue --noheader --jobs="$band_job" 2>/dev/null)" ]; do sleep 1; done
    missing=()
    for ((b = 1; b <= bands; b++)); do
        [ -f "${parts[b - 1]}" ] || missing+=("$b")
    done
    echo "render-farm: no picture: the merge did not run; bands without a partial result:" \
        "${missing[*]:-none} (logs: $farm/band-N.log)" >&2
    [ ${#missing[@]} -eq 0 ] ||
        echo "render-farm: to redo them:$(printf ' %q' "$0" "${arguments[@]}") --only $(
            IFS=,
            echo "${missing[*]}"
        )" >&2
fi
exit 1
