#!/usr/bin/env python3
"""The ratios bench.sh prints after the benchmarks, from their JSON results.

For each sweep, the median wall time of RunWorld on each lane path over the
same sweep's baseline (names RunWorld/<path>/<sweep> and Baseline/<sweep>),
and the same for processor time, which other work on a shared machine
disturbs less; then the sweep path the programs take on this processor, the
square roots' rate at each vector width, a scan's time over its floor (the
square roots it takes at the fastest of those rates), a memory scan in the lanes against
one point at a time, and how much faster the scan runs on 2 jobs than on 1.
Exits 1 when a benchmark reported an error, such as a baseline that no
longer matches the model.
"""

import json
import sys


def main(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    runs, context = data["benchmarks"], data.get("context", {})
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

    path = context.get("sweep_path")
    if path:
        print(f"\nSweep path taken here: {path}")
    floor(medians)
    memory = medians.get("MemoryScan/onepoint"), medians.get("MemoryScan/lanes")
    if all(memory):
        print(f"\n{'Memory scan: one point at a time / lanes':<44}"
              f" {memory[0]['real_time'] / memory[1]['real_time']:.2f}"
              f" ({memory[0]['cpu_time'] / memory[1]['cpu_time']:.2f})")
    one, two = medians.get("Scan/1/real_time"), medians.get("Scan/2/real_time")
    if one and two:
        print(f"{'Scan: 2 jobs / 1 job (wall time)':<44} {one['real_time'] / two['real_time']:.2f}")

    if any(r.get("error_occurred") for r in runs):
        print("A benchmark failed; see its ERROR above.", file=sys.stderr)
        return 1
    return 0


def seconds(run, key):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run.get("time_unit", "ns")]
    return run[key] * scale


def floor(medians):
    """The square roots' rate at each vector width, then the scan's time over
    its floor: the square roots it takes, each at the rate of the width that
    takes them fastest on this processor."""
    widths = [(name.split("/")[1].split("_")[0], run) for name, run in medians.items()
              if name.startswith("SquareRoots/")]
    if widths:
        print(f"\n{'Square roots (doubles a vector)':<44}" +
              "".join(f" {width:>7}" for width, _ in widths))
        print(f"{'  ns a double':<44}" +
              "".join(f" {1e9 / run['items_per_second']:7.3f}" for _, run in widths))
    scan = medians.get("Scan/1/real_time")
    if not scan or not widths:
        return
    width, roots = max(widths, key=lambda w: w[1]["items_per_second"])
    rate = roots["items_per_second"]
    seconds_floor = scan["square_roots"] / rate
    print(f"\nFloor: {scan['square_roots'] / 1e6:.0f} million square roots"
          f" at {1e9 / rate:.3f} ns ({width} doubles a vector) = {seconds_floor:.3f} s")
    print(f"{'Scan, 1 job (wall time) / floor':<44}"
          f" {seconds(scan, 'real_time') / seconds_floor:.2f}")
    for name, run in medians.items():
        if name.startswith("Lanes/"):
            print(f"{'Engine alone, ' + name + ' (processor time)':<44}"
                  f" {seconds(run, 'cpu_time') / seconds_floor:.2f}")

if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
