#!/usr/bin/env bash
# What spreading one scan costs on each engine: a scan of some 100,000
# sweeps (about 25 s on one thread of a quiet 2-core machine) timed as
#   1. daisyworld-scan --jobs 1,
#   2. daisyworld-scan --jobs 2,
#   3. a 2-task Slurm job array of docs/scan-slurm.sh (one processor a task)
#      on a one-node cluster of this machine, from sbatch --wait to the end
#      of --join, the cluster's start reported apart (root only; skipped
#      with a message otherwise),
#   4. daisyworld.scan(..., client=) on a 2-worker Dask LocalCluster (one
#      process and one thread a worker, jobs=1), the cluster's start
#      reported apart (skipped with a message without python3-distributed).
# Every result is held against the one-thread scan's file: byte for byte for
# the files, column for column for Python's table. Each case runs RUNS
# times (default 3), the cases taking turns so that a change in the
# machine's load falls on all of them; the table gives the best and every
# run, and each engine's best against the best on 2 threads. The load
# average is printed before and after each round, as the figures mean little
# without it.
#   bench/cluster_bench.sh [BUILD_DIR [RUNS]]
# BUILD_DIR (default build) holds tools/daisyworld-scan and the python
# module; ./bench.sh --cluster builds both and runs this.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build}")
runs=${2:-3}
tool=$build/tools/daisyworld-scan
python=${DAISY_PYTHON:-/usr/bin/python3}
[ -x "$tool" ] || { echo "cluster_bench: no $tool; build it first (./bench.sh --cluster)"; exit 1; }

# 10 x 101 x 101 combinations, every one a live sweep (black never above
# white), and the same in Python's words.
scan=(--species 1..10 --white 0.5..1:0.005 --black 0..0.5:0.005)
pyscan='species=Range(1, 10, 1), white=Range(0.5, 1, 0.005), black=Range(0, 0.5, 0.005)'

source "$here/../scripts/slurmcluster.sh"
work=$(mktemp -d /tmp/daisyworld-clusterbench.XXXXXX)
# munged, as the munge user, must reach its folder inside.
chmod 755 "$work"
finish() {
    local status=$?
    slurmcluster_stop
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT
trap 'exit 1' INT TERM

load() { cut -d' ' -f1-3 /proc/loadavg; }
# seconds START: the wall time since START, an $EPOCHREALTIME.
seconds() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }'; }
same() {
    cmp -s "$work/one.csv" "$1" || { echo "cluster_bench: $1 differs from the one-thread scan"; exit 1; }
}

echo "scan: daisyworld-scan ${scan[*]}; $runs runs a case; $(nproc) processors"
echo "load average (1, 5, 15 min) at the start: $(load)"

slurm=yes
if why=$(slurmcluster_why_not); then
    echo "Slurm skipped: $why"
    slurm=
else
    mkdir "$work/slurm"
    start=$EPOCHREALTIME
    slurmcluster_start "$work/slurm" 16827 >"$work/slurm-daemons.log" 2>&1 || {
        slurmcluster_logs "$work/slurm"
        echo "cluster_bench: the one-node Slurm cluster did not start"
        exit 1
    }
    echo "Slurm: one-node cluster started in $(seconds "$start") s"
    # The script as it stands, with this scan, and this build's tool first
    # on the tasks' PATH (sbatch passes the environment on).
    sed "s/^scan=(.*/scan=(${scan[*]})/" "$here/../docs/scan-slurm.sh" >"$work/scan-slurm.sh"
    mkdir "$work/bin"
    ln -s "$tool" "$work/bin/daisyworld-scan"
fi

dask=yes
if ! "$python" -c 'import distributed' 2>/dev/null; then
    echo "Dask skipped: $python cannot import distributed (Debian package python3-distributed)"
    dask=
fi

# The Dask case, one process a run: prints the cluster's start and the
# scan's wall seconds, and checks the table against the one-thread file.
cat >"$work/dask_run.py" <<PY
import csv, math, sys, time
import numpy as np
import daisyworld
from daisyworld import Range
from distributed import Client, LocalCluster

if __name__ == "__main__":
    start = time.perf_counter()
    with LocalCluster(n_workers=2, processes=True, threads_per_worker=1) as cluster, \
            Client(cluster) as client:
        client.wait_for_workers(2)
        up = time.perf_counter() - start
        start = time.perf_counter()
        table = daisyworld.scan($pyscan, jobs=1, client=client)
        took = time.perf_counter() - start
    with open(sys.argv[1], newline="") as f:
        rows = list(csv.reader(f))
    header, rows = rows[0], rows[1:]
    assert header == list(table), "the columns differ"
    for i, name in enumerate(header):
        column, text = table[name], [row[i] for row in rows]
        if name in ("branch", "note"):
            same = list(column) == text
        elif column.dtype == bool:
            same = np.array_equal(column, np.array([t == "1" for t in text]))
        elif column.dtype.kind == "f":
            same = np.array_equal(column, np.array([float(t) if t else math.nan for t in text]),
                                  equal_nan=True)
        else:
            same = np.array_equal(column, np.array([int(t) if t else -1 for t in text]))
        assert same, f"column {name} differs from the one-thread scan"
    print(f"{up:.2f} {took:.2f}")
PY

declare -A best all
note() {
    all[$1]+="${all[$1]:+ }$2"
    if [ -z "${best[$1]:-}" ] || awk -v a="$2" -v b="${best[$1]}" 'BEGIN { exit !(a < b) }'; then
        best[$1]=$2
    fi
}

for round in $(seq "$runs"); do
    echo "round $round: load average $(load)"

    start=$EPOCHREALTIME
    "$tool" "${scan[@]}" --jobs 1 --quiet --summary "$work/one-$round.csv"
    note jobs1 "$(seconds "$start")"
    if [ "$round" -eq 1 ]; then mv "$work/one-1.csv" "$work/one.csv"; else same "$work/one-$round.csv"; fi

    start=$EPOCHREALTIME
    "$tool" "${scan[@]}" --jobs 2 --quiet --summary "$work/two.csv"
    note jobs2 "$(seconds "$start")"
    same "$work/two.csv"

    if [ -n "$slurm" ]; then
        job=$work/job-$round
        mkdir "$job"
        start=$EPOCHREALTIME
        PATH="$work/bin:$PATH" sbatch --quiet --wait --array=1-2 --cpus-per-task=1 --time=30 \
            --chdir="$job" "$work/scan-slurm.sh" ||
            { tail -n 20 "$job"/*.log; echo "cluster_bench: the job array failed"; exit 1; }
        # When the last part was in place: the array's own time, without
        # the growing pauses of sbatch --wait's polling.
        last=$(stat -c %.9Y "$job"/part-*.csv | sort -n | tail -n 1)
        joining=$EPOCHREALTIME
        "$tool" "${scan[@]}" --join "$job/scan.csv" "$job"/part-*.csv
        note slurm "$(seconds "$start")"
        note slurm_tasks "$(awk -v s="$start" -v l="$last" -v j="$joining" -v e="$EPOCHREALTIME" \
            'BEGIN { printf "%.2f", (l - s) + (e - j) }')"
        same "$job/scan.csv"
    fi

    if [ -n "$dask" ]; then
        read -r up took < <(PYTHONPATH="$build/python${PYTHONPATH:+:$PYTHONPATH}" \
            "$python" "$work/dask_run.py" "$work/one.csv" 2>"$work/dask.log" ||
            { tail -n 20 "$work/dask.log" >&2; echo "failed"; })
        [ "$up" != failed ] || { echo "cluster_bench: the Dask run failed"; exit 1; }
        note dask "$took"
        note dask_start "$up"
    fi
done
echo "load average (1, 5, 15 min) at the end: $(load)"

row() {
    local ratio=-
    [ -z "${3:-}" ] || ratio=$(awk -v a="${best[$1]}" -v b="${best[jobs2]}" 'BEGIN { printf "%.2f", a / b }')
    printf '| %s | %s | %s | %s |\n' "$2" "${best[$1]}" "${all[$1]// /, }" "$ratio"
}
echo
echo "| Case | best s | every run, s | best / --jobs 2 |"
echo "|---|---:|---:|---:|"
row jobs1 '`--jobs 1`' ratio
row jobs2 '`--jobs 2`' ratio
if [ -n "$slurm" ]; then
    row slurm '2-task Slurm array: `sbatch --wait` to the end of `--join`' ratio
    row slurm_tasks '&nbsp;&nbsp;the same to the last part written, plus `--join`' ratio
fi
if [ -n "$dask" ]; then
    row dask '2-worker Dask `LocalCluster`: `scan(client=)`' ratio
    row dask_start '&nbsp;&nbsp;the Dask cluster'"'"'s start, apart'
fi
echo "Every result was the one-thread scan's, byte for byte (Dask: column for column)."
