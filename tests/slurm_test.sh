#!/usr/bin/env bash
# docs/scan-slurm.sh on a real Slurm: a one-node cluster of this machine
# alone (munged, slurmctld and slurmd, started here with a configuration of
# their own on ports of their own), the script's array of 4 tasks over a
# small scan, the parts joined with --join and held byte for byte against
# the same scan run whole. Every daemon it starts is stopped by its process
# id, whatever the outcome.
#   slurm_test.sh path/to/daisyworld-scan
set -euo pipefail
tool=$(realpath "$1")
script=$(dirname "$(realpath "$0")")/../docs/scan-slurm.sh

skip() {
    echo "slurm_test skipped: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "the daemons need root"
for program in munged slurmctld slurmd sbatch squeue scontrol setpriv; do
    command -v "$program" >/dev/null ||
        skip "$program is not installed (Debian packages slurm-wlm and munge)"
done
getent passwd munge >/dev/null || skip "there is no munge user (Debian package munge)"

# The small scan that replaces the script's own: 4 x 6 x 6 combinations.
small='scan=(--species 1..4 --white 0.5..1:0.1 --black 0..0.5:0.1)'
grep -q '^scan=(' "$script" || { echo "$script no longer sets scan=(...) on one line"; exit 1; }
grep -q -- '--shard slurm' "$script" || { echo "$script does not use --shard slurm"; exit 1; }

work=$(mktemp -d /tmp/daisyworld-slurm.XXXXXX)
chmod 755 "$work"
pids=()
failed=1
logs() {
    local log
    for log in "$work"/munge/munged.log "$work"/slurmctld.log "$work"/slurmd.log "$work"/job/scan-*.log; do
        [ -f "$log" ] || continue
        echo "---- $log (last 40 lines)"
        tail -n 40 "$log"
    done
}
finish() {
    local status=$? pid
    [ "$failed" -eq 0 ] || logs
    # The daemons this test started, and only those, newest first.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        if kill -0 "$pid" 2>/dev/null; then
            echo "process $pid did not stop in 5 s; killed"
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT
trap 'exit 1' INT TERM

fail() {
    echo "slurm_test: $*"
    exit 1
}

# wait_for SECONDS WHAT COMMAND...: runs the command until it succeeds.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    for _ in $(seq $((seconds * 5))); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    fail "$what did not happen within $seconds s"
}

host=$(hostname -s)
cpus=$(nproc)

# munged, as the munge user, with a key, socket and logs of its own.
mkdir -m 755 "$work/munge"
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge/munge.key"
chown -R munge:munge "$work/munge"
socket=$work/munge/munge.socket
setpriv --reuid=munge --regid=munge --init-groups munged --foreground \
    --socket="$socket" --key-file="$work/munge/munge.key" --log-file="$work/munge/munged.log" \
    --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/munged.seed" &
pids+=($!)
wait_for 10 "munged's socket" test -S "$socket"

mkdir "$work/state" "$work/spool" "$work/job"
cat >"$work/slurm.conf" <<CONF
ClusterName=daisyworld-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=16817
SlurmdPort=16818
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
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
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf

slurmctld -D -i -f "$SLURM_CONF" &
pids+=($!)
slurmd -D -f "$SLURM_CONF" &
pids+=($!)
node_idle() { sinfo -h -n "$host" -o '%t' | grep -qE '^(idle|mix|alloc)'; }
wait_for 60 "the node's registration as idle" node_idle

# The script as it stands, with the small scan, submitted as 4 tasks of one
# thread each.
sed "s/^scan=(.*/$small/" "$script" >"$work/job/scan-slurm.sh"
mkdir "$work/bin"
ln -s "$tool" "$work/bin/daisyworld-scan"
cd "$work/job"
start=$SECONDS
if ! PATH="$work/bin:$PATH" timeout 300 sbatch --wait --array=1-4 --cpus-per-task=1 \
    --time=5 --chdir="$work/job" scan-slurm.sh; then
    squeue -a || true
    fail "the job array did not finish well within 300 s"
fi
echo "4 tasks ran in $((SECONDS - start)) s"

eval "$small"
parts=(part-*.csv)
[ "${#parts[@]}" -eq 4 ] || fail "the tasks wrote ${#parts[@]} parts, not 4: ${parts[*]}"
"$tool" "${scan[@]}" --join scan.csv part-4.csv part-2.csv part-1.csv part-3.csv ||
    fail "--join refused the parts"
"$tool" "${scan[@]}" --quiet --summary whole.csv
if ! cmp scan.csv whole.csv; then
    diff scan.csv whole.csv | head -20
    fail "the joined parts are not the whole scan"
fi
failed=0
echo "4 Slurm tasks joined: $(($(wc -l <scan.csv) - 1)) rows, the same as the whole scan"
