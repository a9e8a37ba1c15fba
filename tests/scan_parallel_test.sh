#!/usr/bin/env bash
# The GNU Parallel line of docs/cluster.md for one machine, and its join of the
# shards, give exactly the rows of the same scan run whole.
#   scan_parallel_test.sh path/to/daisyworld-scan
set -euo pipefail
scan=$(realpath "$1")
page=$(dirname "$(realpath "$0")")/../docs/cluster.md

if ! command -v parallel >/dev/null; then
    echo "GNU parallel is not installed (Debian package 'parallel')"
    exit 77
fi

run_line='parallel daisyworld-scan --species 1..10 --white 0.6..1:0.1 --black 0..0.4:0.1 --death-rate 0.2..0.4:0.05 --jobs 1 --quiet --shard {}/8 --summary part-{}.csv ::: {1..8}'
join_line='daisyworld-scan --species 1..10 --white 0.6..1:0.1 --black 0..0.4:0.1 --death-rate 0.2..0.4:0.05 --join scan.csv part-{1..8}.csv'
whole_line='daisyworld-scan --species 1..10 --white 0.6..1:0.1 --black 0..0.4:0.1 --death-rate 0.2..0.4:0.05 --quiet --summary whole.csv'
for line in "$run_line" "$join_line"; do
    if ! grep -qxF "$line" "$page"; then
        echo "docs/cluster.md no longer shows this line as it stands here: $line"
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$scan" "$work/bin/daisyworld-scan"
cd "$work"
# GNU Parallel keeps its state under $HOME; the test leaves the real one alone.
export PATH="$work/bin:$PATH" HOME="$work"

bash -c "$run_line"
bash -c "$join_line"
bash -c "$whole_line"
if ! cmp scan.csv whole.csv; then
    diff scan.csv whole.csv | head -20
    exit 1
fi
echo "8 shards joined: $(($(wc -l <scan.csv) - 1)) rows, the same as the whole scan"
