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
source "$(dirname "$(realpath "$0")")/../scripts/slurmcluster.sh"
if why=$(slurmcluster_why_not); then skip "$why"; fi

# The small scan that replaces the script's own: 4 x 6 x 6 combinations.
small='scan=(--species 1..4 --white 0.5..1:0.1 --black 0..0.5:0.1)'
grep -q '^scan=(' "$script" || { echo "$script no longer sets scan=(...) on one line"; exit 1; }
grep -q -- '--shard slurm' "$script" || { echo "$script does not use --shard slurm"; exit 1; }

work=$(mktemp -d /tmp/daisyworld-slurm.XXXXXX)
failed=1
finish() {
    local status=$? log
    if [ "$failed" -ne 0 ]; then
        slurmcluster_logs "$work"
        for log in "$work"/job/scan-*.log; do
            [ -f "$log" ] || continue
            echo "---- $log (last 40 lines)"
            tail -n 40 "$log"
        done
    fi
    slurmcluster_stop
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT
trap 'exit 1' INT TERM

fail() {
    echo "slurm_test: $*"
    exit 1
}

slurmcluster_start "$work" 16817 || fail "the one-node cluster did not start"
mkdir "$work/job"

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
