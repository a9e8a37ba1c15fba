# Sourced by tests/slurm_test.sh and bench/cluster_bench.sh: a one-node
# Slurm cluster of this machine alone (munged, slurmctld and slurmd, started
# with a configuration, key, state and logs of their own in one folder and
# on ports of their own), so that neither touches a Slurm or munge already
# installed here, nor the other when both run at once. The caller stops what
# it started with slurmcluster_stop, from its EXIT trap, so that the daemons
# are gone whatever the outcome.
#   if why=$(slurmcluster_why_not); then skip "$why"; fi
#   slurmcluster_start DIR PORT || fail ...   # then sbatch, with SLURM_CONF set
#   slurmcluster_stop                         # in the caller's EXIT trap

# The daemons started, in the order started: only these are ever stopped.
SLURMCLUSTER_PIDS=()

# Prints why no cluster can start here and succeeds; fails when one can.
slurmcluster_why_not() {
    local program
    if [ "$(id -u)" -ne 0 ]; then
        echo "the daemons need root"
        return 0
    fi
    for program in munged slurmctld slurmd sbatch squeue sinfo scontrol setpriv; do
        if ! command -v "$program" >/dev/null; then
            echo "$program is not installed (Debian packages slurm-wlm and munge)"
            return 0
        fi
    done
    if ! getent passwd munge >/dev/null; then
        echo "there is no munge user (Debian package munge)"
        return 0
    fi
    return 1
}

# slurmcluster_wait SECONDS WHAT COMMAND...: runs the command until it
# succeeds; after SECONDS, says WHAT did not happen and fails.
slurmcluster_wait() {
    local seconds=$1 what=$2
    shift 2
    for _ in $(seq $((seconds * 5))); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    echo "$what did not happen within $seconds s" >&2
    return 1
}

# slurmcluster_start DIR PORT: starts the cluster in DIR, an empty folder
# that munged (as the munge user) must be able to reach, slurmctld on PORT
# and slurmd on PORT+1, with one partition of this machine's processors;
# exports SLURM_CONF for sbatch and the others, and returns when the node is
# ready for jobs. Every step is checked here, as callers call it in a test
# (where errexit does not apply).
slurmcluster_start() {
    local dir=$1 port=$2 host cpus socket
    host=$(hostname -s) || return 1
    cpus=$(nproc) || return 1
    chmod 755 "$dir" || return 1

    mkdir -m 755 "$dir/munge" || return 1
    dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 status=none || return 1
    chmod 400 "$dir/munge/munge.key" || return 1
    chown -R munge:munge "$dir/munge" || return 1
    socket=$dir/munge/munge.socket
    setpriv --reuid=munge --regid=munge --init-groups munged --foreground \
        --socket="$socket" --key-file="$dir/munge/munge.key" --log-file="$dir/munge/munged.log" \
        --pid-file="$dir/munge/munged.pid" --seed-file="$dir/munge/munged.seed" &
    SLURMCLUSTER_PIDS+=($!)
    slurmcluster_wait 10 "munged's socket" test -S "$socket" || return 1

    mkdir "$dir/state" "$dir/spool" || return 1
    cat >"$dir/slurm.conf" <<CONF || return 1
ClusterName=daisyworld-$port
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
SlurmctldDebug=info
SlurmdDebug=info
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SwitchType=switch/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=local Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
    export SLURM_CONF=$dir/slurm.conf

    slurmctld -D -i -f "$SLURM_CONF" &
    SLURMCLUSTER_PIDS+=($!)
    slurmd -D -f "$SLURM_CONF" &
    SLURMCLUSTER_PIDS+=($!)
    slurmcluster_wait 60 "the node's registration as idle" _slurmcluster_node_ready "$host"
}

_slurmcluster_node_ready() {
    sinfo -h -n "$1" -o '%t' | grep -qE '^(idle|mix|alloc)'
}

# Prints the end of each daemon's log in DIR, for a run that went wrong.
slurmcluster_logs() {
    local log
    for log in "$1"/munge/munged.log "$1"/slurmctld.log "$1"/slurmd.log; do
        [ -f "$log" ] || continue
        echo "---- $log (last 40 lines)"
        tail -n 40 "$log"
    done
}

# Stops the daemons slurmcluster_start started, and only those, newest
# first, by their process ids; one that has not stopped in 5 s is killed.
slurmcluster_stop() {
    local i pid
    for ((i = ${#SLURMCLUSTER_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${SLURMCLUSTER_PIDS[i]}
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        if kill -0 "$pid" 2>/dev/null; then
            echo "process $pid did not stop in 5 s; killed"
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
    SLURMCLUSTER_PIDS=()
}
