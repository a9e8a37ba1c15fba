#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the median of five repetitions
# of each, then how long each model run takes on each path of the sweep
# engine against its baseline, the path the programs take here, the square
# roots' rate at each vector width, and a scan's time over the floor those
# roots set. Extra arguments go to the benchmark program
# (e.g. --benchmark_filter=Request); DAISY_SWEEP_PATH=portable makes the
# window's requests take the portable path.
#   ./bench.sh --cluster [RUNS]
# instead builds daisyworld-scan and the Python module in build/ and times
# one scan on 1 and 2 threads, as a Slurm job array and on a Dask cluster
# (bench/cluster_bench.sh; its Slurm part needs root).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

if [ "${1:-}" = --cluster ]; then
    shift
    daisy_install
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build --parallel "$(nproc)" --target daisyworld-scan daisyworld_python
    exec bench/cluster_bench.sh build "$@"
fi

daisy_install
daisy_build build-bench -DDAISY_BENCH=ON

# JSON, whose runs need not share their counters, as the CSV output's must.
results=build-bench/bench-results.json
QT_QPA_PLATFORM=offscreen build-bench/bench/daisy_bench \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=json "$@" |
    grep -Ev '_(mean|stddev|cv) '

python3 bench/ratios.py "$results"
