#include <benchmark/benchmark.h>

#include <cstdint>

#include "steadystates.h"
#include "sweepparameters.h"
#include "tdaisywld.h"

namespace {

// The whole diagram of 10 species spread as the window spreads them, from
// factor 0.4 to 2.4 at the default resolution: the cheap way to the model's
// answer that a sweep of settled points approximates.
void StatesDiagram(benchmark::State& state) {
    TStatePlanet planet;
    const auto species = std::int32_t(state.range(0));
    for (std::int32_t i = 0; i < species; ++i)
        planet.Albedos.push_back(species == 1 ? 0.2 : 0.2 + 0.6 * i / (species - 1));
    planet.Floor = 0.01;
    std::int64_t rows = 0;
    for (auto _ : state) {
        const TStateDiagram d = TraceStates(planet, 0.4, 2.4, 0.001);
        for (const TStateBranch& b : d.Branches) rows += std::int64_t(b.States.size());
        benchmark::DoNotOptimize(d);
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(StatesDiagram)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

// A sweep of 2,001 points by each settling rule, the same points: the
// window's rule on its default path (the lanes), the equilibrium rule; with
// memory, heating then cooling, each point from the one before (the
// window's rule then settles one point at a time).
void SettledSweep(benchmark::State& state) {
    SweepParameters parameters;
    parameters.species = std::int32_t(state.range(1));
    parameters.luminosity = TLumRange{0.4, 2.4, 2001};
    parameters.settle = state.range(0) != 0 ? TSettleRule::Equilibrium : TSettleRule::Window;
    parameters.memory = parameters.heatThenCool = state.range(2) != 0;
    TDaisyWld world(nullptr);
    for (auto _ : state) {
        RunSweep(parameters, world);
        benchmark::DoNotOptimize(world.GetSweep());
    }
    state.SetLabel(state.range(0) != 0 ? "equilibrium" : "window");
}
BENCHMARK(SettledSweep)
    ->ArgsProduct({{0, 1}, {2, 10}, {0, 1}})
    ->ArgNames({"equilibrium", "species", "memory"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
