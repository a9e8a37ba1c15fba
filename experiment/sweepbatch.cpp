#include "sweepbatch.h"

#include <algorithm>

std::uint64_t SweepBatch::Size(std::uint64_t sweeps, std::size_t workers) {
    constexpr std::uint64_t Most = 2 * std::uint64_t(TSweepEngine::MaxLanes);
    constexpr std::uint64_t PerWorker = 8;
    const std::uint64_t share = PerWorker * std::max<std::uint64_t>(workers, 1);
    return std::clamp<std::uint64_t>((sweeps + share - 1) / share, 1, Most);
}

void SweepBatch::Run(std::span<const SweepParameters> parameters) {
    if (Worlds.size() < parameters.size()) Worlds.resize(parameters.size(), TDaisyWld(nullptr));
    Work.clear();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (Stop != nullptr && Stop->load(std::memory_order_relaxed)) return;
        const SweepParameters& p = parameters[i];
        if (!p.Kept()) continue;
        TDaisyWld& world = Worlds[i];
        world.SetSweepPath(Path);
        world.SetStop(Stop);
        if (Path == TSweepPath::OnePoint) {
            RunSweep(p, world);
            continue;
        }
        Apply(p, world);
        SetUp(p, world);
        Work.push_back(world.PlanSweep(p.heatThenCool));
    }
    if (!Work.empty()) Engine.Settle(Work, Path);
}

void SweepBatch::Run(const ScanGrid& grid, std::uint64_t first, std::uint64_t end) {
    Points.clear();
    for (std::uint64_t i = first; i < end; ++i) Points.push_back(grid.At(i));
    Run(Points);
}
