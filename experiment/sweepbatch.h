#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "scangrid.h"
#include "sweepparameters.h"
#include "tdaisywld.h"

// Runs many sweeps together, their points sharing the lanes of one engine,
// so that the lanes stay full to the end of the last sweep and sweeps with
// memory run side by side: how a scan settles its sweeps. Every value is the
// one each sweep run on its own gives, bit for bit. With
// DAISY_SWEEP_PATH=onepoint each sweep runs on its own, one point at a time.
class SweepBatch {
public:
    // How many of a scan's sweeps one batch takes: enough to keep every lane
    // busy, memory sweeps included, few enough that the workers get several
    // batches each and finish together.
    static std::uint64_t Size(std::uint64_t sweeps, std::size_t workers);

    // Runs the sweep of each of parameters that is Kept; Result(i) is then
    // the i-th's. Each value must lie in its domain (CheckValue), as a
    // scan's grid holds them.
    void Run(std::span<const SweepParameters> parameters);
    const TSweep& Result(std::size_t i) const { return Worlds[i].GetSweep(); }

    // Runs the grid's combinations first to end - 1, as a scan's worker
    // takes them; Parameters(i) and Result(i) are then combination first + i's.
    void Run(const ScanGrid& grid, std::uint64_t first, std::uint64_t end);
    std::size_t Count() const { return Points.size(); }
    const SweepParameters& Parameters(std::size_t i) const { return Points[i]; }

    // Once *stop is set, Run starts no further sweep, settles no further
    // point and returns, the rest left as they were (see
    // TSweepEngine::SetStop).
    void SetStop(const std::atomic<bool>* stop) {
        Stop = stop;
        Engine.SetStop(stop);
    }

    // For comparing paths and lane counts; see TSweepEngine.
    void SetPath(TSweepPath path) { Path = path; }
    void SetLanes(std::int32_t lanes) { Engine.SetLanes(lanes); }

private:
    std::vector<SweepParameters> Points;  // the grid's, when run from one
    std::vector<TDaisyWld> Worlds;
    std::vector<TSweepWork> Work;
    TSweepEngine Engine;
    TSweepPath Path = TSweepEngine::DefaultPath();
    const std::atomic<bool>* Stop = nullptr;
};
