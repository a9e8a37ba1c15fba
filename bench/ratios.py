#!/usr/bin/env python3
"""The ratios bench.sh prints after the benchmarks, from their JSON results.

For each sweep, the median wall time of RunWorld on each lane path over the
same sweep's baseline (names RunWorld/<path>/<sweep> and Baseline/<sweep>),
and the same for processor time, which other work on a shared machine
disturbs less; then how much faster the scan runs on 2 jobs than on 1.
Exits 1 when a benchmark reported an error, such as a baseline that no
longer matches the model.
"""

import json
import sys


def main(path):
    with open(path, encoding="utf-8") as f:
        runs = json.load(f)["benchmarks"]
    medians = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}

    base, lanes, paths = {}, {}, []
    for name, r in medians.items():
        part = name.split("/")
        if part[0] == "Baseline":
            base["/".join(part[1:])] = r
        elif part[0] == "RunWorld":
            lanes[part[1], "/".join(part[2:])] = r
            if part[1] not in paths:
                paths.append(part[1])
    sweeps = list(dict.fromkeys(sweep for _, sweep in lanes))
    if sweeps:
        print(f"\n{'RunWorld / Baseline':<24}" + "".join(f" {p:>9}" for p in paths) +
              "   (median wall time; processor time)")
        for sweep in sweeps:
            def ratios(key):
                return "".join(
                    f" {lanes[p, sweep][key] / base[sweep][key]:9.3f}"
                    if sweep in base and (p, sweep) in lanes else f" {'-':>9}"
                    for p in paths)
            print(f"{sweep:<24}{ratios('real_time')}  {ratios('cpu_time')}")

    one, two = medians.get("Scan/1/real_time"), medians.get("Scan/2/real_time")
    if one and two:
        print(f"\n{'Scan: 2 jobs / 1 job':<24} {one['real_time'] / two['real_time']:.2f}")

    if any(r.get("error_occurred") for r in runs):
        print("A benchmark failed; see its ERROR above.", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
