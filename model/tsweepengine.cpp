#include "tsweepengine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "physics.h"
#include "tdaisywld.h"

namespace {

// GCC's and clang's vector extensions: element-wise arithmetic, rounded as
// the scalar operations are, in whatever vector registers the function is
// compiled for.
using V2 = double __attribute__((vector_size(16)));
using V4 = double __attribute__((vector_size(32)));

}  // namespace

TSweepPath TSweepEngine::DefaultPath() {
    static const TSweepPath path = [] {
        const char* forced = std::getenv("DAISY_SWEEP_PATH");
        if (forced && std::string_view(forced) == "portable") return TSweepPath::Portable;
        return Available(TSweepPath::Avx2) ? TSweepPath::Avx2 : TSweepPath::Portable;
    }();
    return path;
}

bool TSweepEngine::Available(TSweepPath path) {
    if (path != TSweepPath::Avx2) return true;
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void TSweepEngine::Settle(const TDaisyWld& world, const TSweep::Points& lum, std::int32_t count,
                          TSweepPath path, TSweep& sweep) {
    Lum = &lum;
    Count = count;
    NumSpecies = world.GetNumSpecies();
    for (std::int32_t i = 0; i <= NumSpecies; ++i)
        Albedo[std::size_t(i)] = world.GetCover(i).Albedo;
    const TModelConstants& constants = world.GetConstants();
    DeathRate = constants.DeathRate;
    Insulation = constants.Insulation;
    OptimumTemp = constants.OptimumTemp;
    GrowthCoefficient = constants.GrowthCoefficient;
    SeedCover = constants.SeedCover;
    LifelessAbsorbed = 1 - constants.BareAlbedo;
    MaxPasses = constants.MaxPasses;

    FindRepeats();
    Pass = 0;
    Deadline = MaxPasses;
    NextPoint = 0;
    LiveBits = 0;
    for (std::int32_t lane = 0; lane < Lanes; ++lane) Begin(lane);
    Run(path, sweep);
    CopyRepeats(sweep);
}

void TSweepEngine::Run([[maybe_unused]] TSweepPath path, TSweep& sweep) {
#if defined(__x86_64__)
    if (path == TSweepPath::Avx2 && Available(path)) {
        RunAvx2(sweep);
        return;
    }
#endif
    RunPortable(sweep);
}

// Bit patterns, not ==, so that the two zeros stay apart and a NaN matches
// only the same NaN. A small open-addressed table of the first point of each
// pattern, so that a sweep without repeats costs a lookup a point rather
// than a comparison with every point before. At least twice as many slots as
// points: never full, and short probes.
void TSweepEngine::FindRepeats() {
    int shift = 56;  // 256 slots, enough for the window's sweep
    while ((std::size_t(1) << (64 - shift)) < 2 * std::size_t(Count)) --shift;
    const std::size_t slots = std::size_t(1) << (64 - shift);
    FirstOf.assign(slots, -1);
    Source.resize(std::size_t(Count));
    const auto bits = [this](std::int32_t p) {
        std::uint64_t b;
        std::memcpy(&b, &(*Lum)[std::size_t(p)], sizeof b);
        return b;
    };
    for (std::int32_t p = 0; p < Count; ++p) {
        const std::uint64_t b = bits(p);
        auto slot = std::size_t((b * 0x9E3779B97F4A7C15u) >> shift);
        while (FirstOf[slot] >= 0 && bits(FirstOf[slot]) != b) slot = (slot + 1) % slots;
        if (FirstOf[slot] < 0) FirstOf[slot] = p;
        Source[std::size_t(p)] = FirstOf[slot];
    }
}

void TSweepEngine::CopyRepeats(TSweep& sweep) const {
    for (std::int32_t p = 0; p < Count; ++p) {
        const auto to = std::size_t(p);
        const auto from = std::size_t(Source[to]);
        if (from == to) continue;
        sweep.Passes[to] = sweep.Passes[from];
        sweep.IfNoLifeTemp[to] = sweep.IfNoLifeTemp[from];
        sweep.PlanetTemp[to] = sweep.PlanetTemp[from];
        for (std::int32_t i = 0; i < NumSpecies; ++i)
            sweep.DaisyCover[std::size_t(i)][to] = sweep.DaisyCover[std::size_t(i)][from];
        sweep.AllDaisyCover[to] = sweep.AllDaisyCover[from];
    }
}

void TSweepEngine::Begin(std::int32_t lane) {
    const auto l = std::size_t(lane);
    while (NextPoint < Count && Source[std::size_t(NextPoint)] != NextPoint) ++NextPoint;
    if (NextPoint == Count) {
        Live[l] = 0;
        LiveBits &= ~(1u << lane);
        return;
    }
    Point[l] = NextPoint++;
    for (std::int32_t i = 0; i < NumSpecies; ++i) Area[std::size_t(i)][l] = SeedCover;
    Flux[l] = physics::FluxPerLum * (*Lum)[std::size_t(Point[l])];
    Start[l] = Pass;
    Live[l] = -1;
    LiveBits |= 1u << lane;
}

void TSweepEngine::Finish(std::int32_t lane, TSweep& sweep) {
    const auto l = std::size_t(lane);
    const auto p = std::size_t(Point[l]);
    sweep.Passes[p] = std::int32_t(Pass - Start[l]);
    sweep.IfNoLifeTemp[p] =
        physics::FourthRoot(Flux[l] * LifelessAbsorbed / physics::StefanBoltzmann) -
        physics::Kelvin;
    sweep.PlanetTemp[p] = physics::FourthRoot(PlanetT4[l]) - physics::Kelvin;
    double total = 0;
    for (std::int32_t i = 0; i < NumSpecies; ++i) {
        const double area = Area[std::size_t(i)][l];
        sweep.DaisyCover[std::size_t(i)][p] = 100 * area;
        total = total + area;
    }
    sweep.AllDaisyCover[p] = 100 * total;
}

// One pass of Settle for each vector of lanes, in Settle's order of
// operations; then the lanes whose points settled (or reached the pass limit)
// write them and take the next. Each step is taken for every vector before
// the next step, so that the processor always has independent work beside
// the square roots it waits on; a vector with no live lane computes on
// harmlessly. Always inlined, so that each path compiles it for its own
// registers.
template <class V>
[[gnu::always_inline]] inline void TSweepEngine::RunLanes(TSweep& sweep) {
    using M = decltype(V{} < V{});
    constexpr std::size_t Width = sizeof(V) / sizeof(double);
    constexpr std::size_t Groups = Lanes / Width;
    const auto n = std::size_t(NumSpecies);
    const double insulation = Insulation;
    const double deathRate = DeathRate;
    const double optimumTemp = OptimumTemp;
    const double growthCoefficient = GrowthCoefficient;
    const double seedCover = SeedCover;
    const V seed = V{} + seedCover;
    while (LiveBits != 0) {
        V bare[Groups], albedo[Groups], t4[Groups];
        M open[Groups]{};
        for (std::size_t g = 0; g < Groups; ++g) bare[g] = V{} + 1.0;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t g = 0; g < Groups; ++g) {
                V area;
                std::memcpy(&area, &Area[i][g * Width], sizeof area);
                bare[g] = bare[g] - area;
            }
        for (std::size_t g = 0; g < Groups; ++g) albedo[g] = 0.0 + bare[g] * Albedo[0];
        for (std::size_t i = 0; i < n; ++i) {
            const double speciesAlbedo = Albedo[i + 1];
            for (std::size_t g = 0; g < Groups; ++g) {
                V area;
                std::memcpy(&area, &Area[i][g * Width], sizeof area);
                albedo[g] = albedo[g] + area * speciesAlbedo;
            }
        }
        for (std::size_t g = 0; g < Groups; ++g) {
            V flux;
            std::memcpy(&flux, &Flux[g * Width], sizeof flux);
            t4[g] = flux * (1.0 - albedo[g]) / physics::StefanBoltzmann;
            std::memcpy(&PlanetT4[g * Width], &t4[g], sizeof t4[g]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const double speciesAlbedo = Albedo[i + 1];
            for (std::size_t g = 0; g < Groups; ++g) {
                double* slot = &Area[i][g * Width];
                V area;
                std::memcpy(&area, slot, sizeof area);
                const V x = (albedo[g] - speciesAlbedo) * insulation + t4[g];
                V root;
#if defined(__wasm_simd128__)
                // WebAssembly's compiler does not make its vector square root
                // out of the loops below, and the loops it leaves go through
                // memory lane by lane, slower than no vectors at all. Only
                // the portable path's pairs run there.
                root = __builtin_wasm_sqrt_f64x2(__builtin_wasm_sqrt_f64x2(x));
#else
                for (std::size_t k = 0; k < Width; ++k) root[k] = std::sqrt(x[k]);
                for (std::size_t k = 0; k < Width; ++k) root[k] = std::sqrt(root[k]);
#endif
                const V temp = root - physics::Kelvin;
                const V distance = optimumTemp - temp;
                const V growth = 1 - distance * distance * growthCoefficient;
                const V change = (bare[g] * growth - deathRate) * area;
                V next = area + physics::TimeStep * change;
                next = next < seedCover ? seed : next;
                std::memcpy(slot, &next, sizeof next);
                open[g] |= change > physics::SettledChange;
            }
        }
        M anyDone{};
        for (std::size_t g = 0; g < Groups; ++g) {
            M live;
            std::memcpy(&live, &Live[g * Width], sizeof live);
            const M done = ~open[g] & live;
            std::memcpy(&Done[g * Width], &done, sizeof done);
            anyDone |= done;
        }
        ++Pass;

        bool settled = false;
        for (std::size_t k = 0; k < Width; ++k) settled = settled || anyDone[k] != 0;
        if (!settled && Pass < Deadline) continue;
        for (std::int32_t lane = 0; lane < Lanes; ++lane) {
            const auto l = std::size_t(lane);
            if (Live[l] && (Done[l] || Pass - Start[l] >= MaxPasses)) {
                Finish(lane, sweep);
                Begin(lane);
            }
        }
        if (Pass >= Deadline) {
            Deadline = Pass + MaxPasses;
            for (std::int32_t lane = 0; lane < Lanes; ++lane)
                if (Live[std::size_t(lane)])
                    Deadline = std::min(Deadline, Start[std::size_t(lane)] + MaxPasses);
        }
    }
}

void TSweepEngine::RunPortable(TSweep& sweep) {
    RunLanes<V2>(sweep);
}

#if defined(__x86_64__)
// AVX2 without FMA: a fused multiply-add rounds once where Settle rounds twice.
[[gnu::target("avx2")]] void TSweepEngine::RunAvx2(TSweep& sweep) {
    RunLanes<V4>(sweep);
}
#endif
