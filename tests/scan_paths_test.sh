#!/usr/bin/env bash
# A scan writes the same bytes on every path of the sweep engine and for any
# number of jobs: one point at a time, the portable lanes, the four-double
# and eight-double lanes where the processor has them, and the fastest it
# has, over reseeded, heat-then-cool and memory sweeps, left-out
# combinations and sweeps that leave the model's domain.
#   scan_paths_test.sh path/to/daisyworld-scan
set -euo pipefail
scan=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

args=(--species 0..5 --white 0.2..1:0.2 --black 0..0.6:0.3 --heat-then-cool both
      --memory both --insulation 2.06425e9,2.5e10 --seed-cover 0.01,0.04 --quiet)
run() {  # name, path, jobs
    env DAISY_SWEEP_PATH="${2#fastest}" "$scan" "${args[@]}" --jobs "$3" \
        --summary "$1.summary" --curves "$1.curves"
}
run reference onepoint 1
grep -q 'invalid floating point operation' reference.summary
paths=(onepoint portable)
grep -qw avx2 /proc/cpuinfo 2>/dev/null && paths+=(avx2)
grep -qw avx512f /proc/cpuinfo 2>/dev/null && paths+=(avx512)
for path in "${paths[@]}" fastest; do
    for jobs in 1 2 3; do
        run "$path-$jobs" "$path" "$jobs"
        for part in summary curves; do
            if ! cmp "reference.$part" "$path-$jobs.$part"; then
                diff "reference.$part" "$path-$jobs.$part" | head -5
                exit 1
            fi
        done
    done
done
echo "$(($(wc -l <reference.summary) - 1)) rows, the same on every path for 1 to 3 jobs"
