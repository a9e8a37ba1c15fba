#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the median of five repetitions
# of each, then how long each model run takes against its baseline. Extra
# arguments go to the benchmark program (e.g. --benchmark_filter=Request).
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

# Median wall time of RunWorld over the same sweep's baseline.
awk -F, '
    { gsub(/"/, "", $1) }
    $1 ~ /^(RunWorld|Baseline)\/.*_median$/ {
        name = $1; sub(/_median$/, "", name)
        split(name, part, "/"); sweep = substr(name, length(part[1]) + 2)
        time[part[1], sweep] = $3
        if (part[1] == "RunWorld") order[++n] = sweep
    }
    END {
        if (n) printf "\n%-24s %s\n", "RunWorld / Baseline", "(median wall time)"
        for (i = 1; i <= n; ++i)
            if (time["Baseline", order[i]] > 0)
                printf "%-24s %.3f\n", order[i], time["RunWorld", order[i]] / time["Baseline", order[i]]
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
