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
    DeathRate = world.GetDeathRate();
    Insulation = world.GetInsulation();

    Pass = 0;
    Deadline = TDaisyWld::MaxPasses;
    NextPoint = 0;
    LiveBits = 0;
    for (std::int32_t lane = 0; lane < Lanes; ++lane) Begin(lane);
#if defined(__x86_64__)
    if (path == TSweepPath::Avx2 && Available(path)) {
        RunAvx2(sweep);
        return;
    }
#endif
    RunPortable(sweep);
}

void TSweepEngine::Begin(std::int32_t lane) {
    const auto l = std::size_t(lane);
    if (NextPoint == Count) {
        Live[l] = 0;
        LiveBits &= ~(1u << lane);
        return;
    }
    Point[l] = NextPoint++;
    for (std::int32_t i = 0; i < NumSpecies; ++i) Area[std::size_t(i)][l] = physics::Seed;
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
        physics::FourthRoot(Flux[l] * 0.5 / physics::StefanBoltzmann) - physics::Kelvin;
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
// write them and take the next. Always inlined, so that each path compiles it
// for its own registers.
template <class V>
[[gnu::always_inline]] inline void TSweepEngine::RunLanes(TSweep& sweep) {
    using M = decltype(V{} < V{});
    constexpr std::int32_t Width = sizeof(V) / sizeof(double);
    constexpr std::uint32_t GroupBits = (1u << Width) - 1;
    const std::int32_t n = NumSpecies;
    const V seed = V{} + physics::Seed;
    while (LiveBits != 0) {
        M anyDone{};
        for (std::int32_t first = 0; first < Lanes; first += Width) {
            if (((LiveBits >> first) & GroupBits) == 0) continue;
            const auto f = std::size_t(first);
            V area[TSweep::MaxSpecies];
            for (std::int32_t i = 0; i < n; ++i)
                std::memcpy(&area[i], &Area[std::size_t(i)][f], sizeof(V));
            V bare = V{} + 1.0;
            for (std::int32_t i = 0; i < n; ++i) bare = bare - area[i];
            V albedo = 0.0 + bare * Albedo[0];
            for (std::int32_t i = 0; i < n; ++i)
                albedo = albedo + area[i] * Albedo[std::size_t(i) + 1];
            V flux;
            std::memcpy(&flux, &Flux[f], sizeof flux);
            const V t4 = flux * (1.0 - albedo) / physics::StefanBoltzmann;
            std::memcpy(&PlanetT4[f], &t4, sizeof t4);

            M open{};
            for (std::int32_t i = 0; i < n; ++i) {
                const V x = (albedo - Albedo[std::size_t(i) + 1]) * Insulation + t4;
                V root;
                for (std::int32_t k = 0; k < Width; ++k) root[k] = std::sqrt(x[k]);
                for (std::int32_t k = 0; k < Width; ++k) root[k] = std::sqrt(root[k]);
                const V temp = root - physics::Kelvin;
                const V distance = 22.5 - temp;
                const V growth = 1 - distance * distance * 0.003265;
                const V change = (bare * growth - DeathRate) * area[i];
                V next = area[i] + physics::TimeStep * change;
                next = next < physics::Seed ? seed : next;
                std::memcpy(&Area[std::size_t(i)][f], &next, sizeof next);
                open |= change > physics::SettledChange;
            }
            M live;
            std::memcpy(&live, &Live[f], sizeof live);
            const M done = ~open & live;
            std::memcpy(&Done[f], &done, sizeof done);
            anyDone |= done;
        }
        ++Pass;

        bool settled = false;
        for (std::int32_t k = 0; k < Width; ++k) settled = settled || anyDone[k] != 0;
        if (!settled && Pass < Deadline) continue;
        for (std::int32_t lane = 0; lane < Lanes; ++lane) {
            const auto l = std::size_t(lane);
            if (Live[l] && (Done[l] || Pass - Start[l] >= TDaisyWld::MaxPasses)) {
                Finish(lane, sweep);
                Begin(lane);
            }
        }
        if (Pass >= Deadline) {
            Deadline = Pass + TDaisyWld::MaxPasses;
            for (std::int32_t lane = 0; lane < Lanes; ++lane)
                if (Live[std::size_t(lane)])
                    Deadline = std::min(Deadline, Start[std::size_t(lane)] + TDaisyWld::MaxPasses);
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
