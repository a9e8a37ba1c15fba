#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the median of five repetitions
# of each, then how long each model run takes on each path of the sweep
# engine against its baseline. Extra arguments go to the benchmark program
# (e.g. --benchmark_filter=Request); DAISY_SWEEP_PATH=portable makes the
# window's requests take the portable path.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

daisy_install
daisy_build build-bench -DDAISY_BENCH=ON

results=build-bench/bench-results.csv
QT_QPA_PLATFORM=offscreen build-bench/bench/daisy_bench \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=csv "$@" |
    grep -Ev '_(mean|stddev|cv) '

# Median wall time of RunWorld on each lane path over the same sweep's
# baseline (names RunWorld/<path>/<sweep> and Baseline/<sweep>), and the same
# for processor time, which other work on a shared machine disturbs less.
awk -F, '
    { gsub(/"/, "", $1) }
    $1 ~ /^(RunWorld|Baseline)\/.*_median$/ {
        name = $1; sub(/_median$/, "", name)
        split(name, part, "/")
        if (part[1] == "Baseline") {
            sweep = substr(name, 10)
            baseWall[sweep] = $3; baseCpu[sweep] = $4
        } else {
            path = part[2]; sweep = substr(name, length(path) + 11)
            wall[path, sweep] = $3; cpu[path, sweep] = $4
            if (!(path in seenPath)) { seenPath[path] = 1; paths[++np] = path }
            if (!(sweep in seenSweep)) { seenSweep[sweep] = 1; sweeps[++ns] = sweep }
        }
    }
    END {
        if (!ns) exit
        printf "\n%-24s", "RunWorld / Baseline"
        for (j = 1; j <= np; ++j) printf " %9s", paths[j]
        printf "   (median wall time; processor time)\n"
        for (i = 1; i <= ns; ++i) {
            s = sweeps[i]
            printf "%-24s", s
            for (j = 1; j <= np; ++j)
                if (baseWall[s] > 0 && ((paths[j], s) in wall))
                    printf " %9.3f", wall[paths[j], s] / baseWall[s]
                else
                    printf " %9s", "-"
            printf "  "
            for (j = 1; j <= np; ++j)
                if (baseCpu[s] > 0 && ((paths[j], s) in cpu))
                    printf " %9.3f", cpu[paths[j], s] / baseCpu[s]
                else
                    printf " %9s", "-"
            printf "\n"
        }
    }' "$results"

# How much faster daisyworld-scan runs on 2 threads than on 1.
awk -F, '
    { gsub(/"/, "", $1) }
    $1 ~ /^Scan\/[12]\/real_time_median$/ { split($1, part, "/"); time[part[2]] = $3 }
    END {
        if (time[1] > 0 && time[2] > 0)
            printf "\n%-24s %.2f\n", "Scan: 2 jobs / 1 job", time[1] / time[2]
    }' "$results"

# A baseline that no longer matches the model reports an error instead of a time.
if grep -q ',true,' "$results"; then
    echo "A benchmark failed; see its ERROR above." >&2
    exit 1
fi
