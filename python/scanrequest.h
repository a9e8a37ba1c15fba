#pragma once

#include <pybind11/pybind11.h>

// The arguments of daisyworld.scan that say which sweeps it runs, as Python
// gave them: each parameter of the grid, then the luminosity range that
// every sweep shares.
struct ScanArguments {
    pybind11::object species, white, black, heatThenCool, deathRate, insulation, memory,
        optimumTemperature, growthCoefficient, seedCover, bareAlbedo, floor, settle, luminosity,
        points, albedos;
};

// daisyworld.scan: reads the Python arguments into the scan tool's grid,
// runs its sweeps on the tool's pool of threads without the GIL, or in
// shards on a Dask cluster, and returns the summary's columns.
pybind11::dict Scan(const ScanArguments& arguments, const pybind11::object& jobs,
                    const pybind11::object& client, const pybind11::object& shards);

// One shard of a scan, as a cluster's worker runs it: block `shard` (from
// 0) of `shards` contiguous blocks of the scan order, on `jobs` threads.
// Returns its columns, empty when the block's every combination is left out.
pybind11::dict ScanShard(const pybind11::object& shard, const pybind11::object& shards,
                         const ScanArguments& arguments, const pybind11::object& jobs);
