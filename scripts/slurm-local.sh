#!/usr/bin/env bash
# A one-machine Slurm cluster in a directory of its own, for tests and benchmarks: its own
# munge key and socket, a configuration for one node (this machine, CPUS slots) and one
# partition, slurmctld and slurmd on ports nobody else uses. Needs root (slurmd starts jobs
# as their user) and Debian's slurm-wlm and munge.
#
#   scripts/slurm-local.sh start DIR [CPUS]   start it; prints "export SLURM_CONF=DIR/slurm.conf"
#   scripts/slurm-local.sh stop DIR           stop its daemons (safe to call twice)
#
# The client commands (sbatch, squeue, scancel) reach it with SLURM_CONF=DIR/slurm.conf.
set -euo pipefail

usage() {
    sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

# A TCP port on localhost that is free now.
free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Whether process $1 runs (a zombie, which a parent has yet to reap, has ended).
running() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [ "${state:0:1}" != Z ]
}

# Stops the daemon whose pid file is $1, waiting up to ten seconds before it is killed.
stop_daemon() {
    local pidfile=$1 pid
    [ -s "$pidfile" ] || return 0
    pid=$(cat "$pidfile")
    if running "$pid"; then
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 100); do
            running "$pid" || break
            sleep 0.1
        done
        running "$pid" && kill -9 "$pid" 2>/dev/null
    fi
    rm -f "$pidfile"
}

# The processes of this cluster's jobs (and their job step daemons): they carry its
# SLURM_CONF, and a job's processes their job id.
job_processes() {
    local p env
    for p in /proc/[0-9]*; do
        env=$({ tr '\0' '\n' <"$p/environ"; } 2>/dev/null) || continue
        grep -qxF "SLURM_CONF=$1/slurm.conf" <<<"$env" || continue
        if grep -q '^SLURM_JOB_ID=' <<<"$env" ||
            [ "$(cat "$p/comm" 2>/dev/null)" = slurmstepd ]; then
            echo "${p#/proc/}"
        fi
    done
    return 0
}

stop() {
    local dir
    dir=$(cd "$1" 2>/dev/null && pwd) || return 0
    # Jobs still running are cancelled and given a moment to end.
    if [ -f "$dir/slurm.conf" ] && [ -s "$dir/slurmctld.pid" ]; then
        SLURM_CONF=$dir/slurm.conf timeout 10 scancel --quiet --user="$(id -un)" 2>/dev/null ||
            true
        for _ in $(seq 50); do
            [ -z "$(SLURM_CONF=$dir/slurm.conf timeout 5 squeue --noheader 2>/dev/null)" ] && break
            sleep 0.2
        done
    fi
    stop_daemon "$dir/slurmd.pid"
    stop_daemon "$dir/slurmctld.pid"
    stop_daemon "$dir/munged.pid"
    # Whatever a job left running (slurmd is gone, its steps are not) is ended too.
    local pids
    pids=$(job_processes "$dir")
    # shellcheck disable=SC2086 # one word per process
    [ -z "$pids" ] || kill -9 $pids 2>/dev/null || true
}

start() {
    local dir cpus node
    mkdir -p "$1"
    dir=$(cd "$1" && pwd)
    cpus=${2:-$(nproc)}
    node=$(hostname -s)
    for tool in munged slurmctld slurmd sbatch; do
        command -v "$tool" >/dev/null || {
            echo "slurm-local: $tool is missing (apt-get install slurm-wlm munge)" >&2
            exit 3
        }
    done
    mkdir -p "$dir/state" "$dir/spool" "$dir/log"
    chmod 0700 "$dir"

    # munge: a fresh key and a socket of this cluster's own.
    [ -s "$dir/munge.key" ] || {
        dd if=/dev/urandom of="$dir/munge.key" bs=1024 count=1 status=none
        chmod 0400 "$dir/munge.key"
    }
    munged --key-file="$dir/munge.key" --socket="$dir/munge.socket" \
        --pid-file="$dir/munged.pid" --log-file="$dir/log/munged.log" \
        --seed-file="$dir/munged.seed" --force

    cat >"$dir/slurm.conf" <<CONF
ClusterName=veltrax-local
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=$(id -un)
SlurmdUser=root
SlurmdParameters=config_overrides
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/backfill
MpiDefault=none
ReturnToService=2
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SlurmctldTimeout=30
SlurmdTimeout=30
InactiveLimit=0
KillWait=5
MinJobAge=300
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=local Nodes=$node Default=YES MaxTime=INFINITE State=UP OverSubscribe=NO
CONF
    export SLURM_CONF="$dir/slurm.conf"
    slurmctld -f "$dir/slurm.conf"
    slurmd -f "$dir/slurm.conf"
    # Ready once the node takes jobs.
    local state=
    for _ in $(seq 150); do
        state=$(sinfo --noheader --format=%t 2>/dev/null | head -n1 || true)
        case "$state" in idle | mix | alloc) break ;; esac
        sleep 0.2
    done
    case "$state" in
    idle | mix | alloc) ;;
    *)
        echo "slurm-local: the node did not come up (state '${state:-none}'); logs in $dir/log" >&2
        tail -n 20 "$dir/log/slurmctld.log" "$dir/log/slurmd.log" >&2 || true
        stop "$dir"
        exit 1
        ;;
    esac
    echo "export SLURM_CONF=$dir/slurm.conf"
}

case "${1:-}" in
start) [ $# -ge 2 ] || usage; start "$2" "${3:-}" ;;
stop) [ $# -eq 2 ] || usage; stop "$2" ;;
*) usage ;;
esac
