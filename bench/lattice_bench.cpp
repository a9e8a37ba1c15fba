#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <optional>

#include "lattice.h"
#include "physics.h"
#include "tdaisywld.h"

namespace {

constexpr std::int32_t Side = 256;
// Steps taken before the timing, so that the covers have reached their level
// at factor 1 rather than being timed while they grow from the seed.
constexpr std::int32_t Warmup = 300;

// Steps of a 256 x 256 lattice at factor 1, species between 0.2 and 0.8:
// the arguments are the species, the radius (-1 for global), the threads
// and the diffusion (0: none). Wall time, since the work is on other threads too, and the
// processor time of all of them; cell_steps_per_second counts every cell of
// every step in wall time.
void BM_Lattice(benchmark::State& state) {
    const auto species = std::int32_t(state.range(0));
    const auto radius = std::int32_t(state.range(1));
    TDaisyWld world(nullptr);
    world.Setup(species, 0.8, 0.2);
    std::array<double, Lattice::MaxSpecies + 1> albedos{};
    albedos[0] = world.GetConstants().BareAlbedo;
    std::array<double, Lattice::MaxSpecies> areas{};
    for (std::int32_t k = 1; k <= species; ++k) {
        albedos[std::size_t(k)] = world.GetCover(k).Albedo;
        areas[std::size_t(k - 1)] = world.GetConstants().SeedCover;
    }
    Lattice::Shape shape{.width = Side,
                         .height = Side,
                         .radius = radius < 0 ? std::nullopt : std::optional(radius),
                         .seed = 1,
                         .threads = std::int32_t(state.range(2)),
                         .diffusion = double(state.range(3))};
    Lattice lattice(shape, world.GetConstants(), species, albedos);
    lattice.Sow(areas);
    const double lum = physics::LumPerFactor;
    for (std::int32_t step = 0; step < Warmup; ++step) lattice.Step(lum);

    for (auto _ : state) lattice.Step(lum);
    std::int64_t daisies = 0;
    for (std::int32_t k = 1; k <= species; ++k) daisies += lattice.Count(k);
    state.counters["cell_steps_per_second"] =
        benchmark::Counter(double(Side) * Side, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cover"] = double(daisies) / (double(Side) * Side);
    if (lattice.Diffuses()) state.counters["cycles"] = lattice.FieldCycles();
}

}  // namespace

BENCHMARK(BM_Lattice)
    ->Name("Lattice")
    ->ArgNames({"species", "radius", "threads", "diffusion"})
    ->ArgsProduct({{2, 10}, {1, -1}, {1, 2}, {0}})
    // Far more threads than processors: the barrier must not spin then.
    ->Args({2, 1, 64, 0})
    // The temperature field: near the cells' own balance, about the window
    // rule's insulation, and near the planet's.
    ->ArgsProduct({{2}, {1}, {1, 2}, {1, 10, 1000}})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
