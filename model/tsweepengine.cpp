#include "tsweepengine.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "physics.h"

namespace {

// GCC's and clang's vector extensions: element-wise arithmetic, rounded as
// the scalar operations are, in whatever vector registers the function is
// compiled for.
using V2 = double __attribute__((vector_size(16)));
using V4 = double __attribute__((vector_size(32)));
using V8 = double __attribute__((vector_size(64)));

constexpr TSweepPath AllPaths[] = {TSweepPath::OnePoint, TSweepPath::Portable, TSweepPath::Avx2,
                                   TSweepPath::Avx512};

}  // namespace

std::string_view SweepPathName(TSweepPath path) {
    switch (path) {
        case TSweepPath::OnePoint:
            return "onepoint";
        case TSweepPath::Portable:
            return "portable";
        case TSweepPath::Avx2:
            return "avx2";
        case TSweepPath::Avx512:
            return "avx512";
    }
    return "?";
}

TSweepProcessor TSweepProcessor::ThisOne() {
    TSweepProcessor cpu;
#if defined(__x86_64__)
    __builtin_cpu_init();
    cpu.Avx2 = __builtin_cpu_supports("avx2");
    cpu.Avx512 = __builtin_cpu_supports("avx512f");
#endif
    return cpu;
}

TSweepPath TSweepEngine::DefaultPath() {
    static const TSweepPath path = [] {
        const char* forced = std::getenv("DAISY_SWEEP_PATH");
        const TSweepChoice choice = ChoosePath(forced ? forced : "", TSweepProcessor::ThisOne(),
                                               [] { return RootTimes().EightPay(); });
        if (!choice.Refused.empty()) std::fprintf(stderr, "%s\n", choice.Refused.c_str());
        return choice.Path;
    }();
    return path;
}

TSweepChoice TSweepEngine::ChoosePath(std::string_view forced, const TSweepProcessor& cpu,
                                      bool (*eightPay)()) {
    const auto has = [&cpu](TSweepPath path) {
        return path == TSweepPath::Avx512 ? cpu.Avx512 : path != TSweepPath::Avx2 || cpu.Avx2;
    };
    TSweepChoice choice;
    for (const TSweepPath path : AllPaths) {
        if (forced != SweepPathName(path)) continue;
        if (has(path)) {
            choice.Path = path;
            return choice;
        }
        choice.Refused = "DAISY_SWEEP_PATH=" + std::string(forced) + ": this processor has no " +
                         (path == TSweepPath::Avx512 ? "AVX-512F" : "AVX2") +
                         "; taking the fastest path it has";
    }
    // Any other value leaves the choice to the processor, as none does.
    if (cpu.Avx512 && eightPay())
        choice.Path = TSweepPath::Avx512;
    else if (cpu.Avx2)
        choice.Path = TSweepPath::Avx2;
    return choice;
}

bool TSweepEngine::Available(TSweepPath path) {
    const TSweepProcessor cpu = TSweepProcessor::ThisOne();
    if (path == TSweepPath::Avx2) return cpu.Avx2;
    if (path == TSweepPath::Avx512) return cpu.Avx512;
    return true;
}

std::int32_t TSweepEngine::DefaultLanes(TSweepPath path) {
    return path == TSweepPath::Avx2 || path == TSweepPath::Avx512 ? 24 : 16;
}

#if defined(__x86_64__)
namespace {

// Square roots of operands spread evenly in magnitude over the model's
// range, 1e4 (a local temperature's square) to 1e11 (its fourth power), since
// a root's time depends on its operand; the roots go to memory so that none
// is left out. The fastest of many short rounds, so that a round the thread
// lost the processor in, or that waited for the wider vectors' clock, does
// not count.
constexpr std::size_t RootOperands = 512;
constexpr int RootSweeps = 32;
constexpr int RootRounds = 12;

template <class V>
[[gnu::always_inline]] inline double NanosecondsARoot(const double* operands, double* roots) {
    constexpr std::size_t Width = sizeof(V) / sizeof(double);
    auto best = std::chrono::steady_clock::duration::max();
    for (int round = 0; round < RootRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int sweep = 0; sweep < RootSweeps; ++sweep)
            for (std::size_t at = 0; at < RootOperands; at += Width) {
                V x, root;
                std::memcpy(&x, operands + at, sizeof x);
                for (std::size_t k = 0; k < Width; ++k) root[k] = std::sqrt(x[k]);
                std::memcpy(roots + at, &root, sizeof root);
            }
        best = std::min(best, std::chrono::steady_clock::now() - start);
    }
    return std::chrono::duration<double, std::nano>(best).count() / (RootSweeps * RootOperands);
}

[[gnu::target("avx2")]] double FourDoubleRoots(const double* operands, double* roots) {
    return NanosecondsARoot<V4>(operands, roots);
}

[[gnu::target("avx512f")]] double EightDoubleRoots(const double* operands, double* roots) {
    return NanosecondsARoot<V8>(operands, roots);
}

}  // namespace
#endif

const TRootTimes& TSweepEngine::RootTimes() {
    static const TRootTimes times = [] {
        TRootTimes measured;
#if defined(__x86_64__)
        const TSweepProcessor cpu = TSweepProcessor::ThisOne();
        std::vector<double> operands(RootOperands);
        std::vector<double> roots(RootOperands);
        for (std::size_t k = 0; k < RootOperands; ++k)
            operands[k] = 1e4 * std::pow(1e7, double(k) / double(RootOperands - 1));
        // In turn, twice, so that both widths meet the same conditions.
        for (int turn = 0; turn < 2; ++turn) {
            const auto least = [](double& time, double now) {
                time = time == 0 ? now : std::min(time, now);
            };
            if (cpu.Avx2) least(measured.Four, FourDoubleRoots(operands.data(), roots.data()));
            if (cpu.Avx512) least(measured.Eight, EightDoubleRoots(operands.data(), roots.data()));
        }
#endif
        return measured;
    }();
    return times;
}

void TSweepEngine::SetLanes(std::int32_t lanes) {
    if (lanes != 0 && std::find(LaneCounts.begin(), LaneCounts.end(), lanes) == LaneCounts.end())
        throw std::invalid_argument("no such lane count");
    ChosenLanes = lanes;
}

void TSweepEngine::Settle(std::span<const TSweepWork> sweeps, TSweepPath path) {
    Sweeps = sweeps;
    Order.clear();
    for (std::int32_t species = 0; species <= TSweep::MaxSpecies; ++species)
        for (std::size_t s = 0; s < sweeps.size(); ++s)
            if (sweeps[s].NumSpecies == species) Order.push_back(std::int32_t(s));
    SourceAt.resize(sweeps.size() + 1);
    SourceAt[0] = 0;
    for (std::size_t s = 0; s < sweeps.size(); ++s)
        SourceAt[s + 1] = SourceAt[s] + (sweeps[s].Memory ? 0 : std::size_t(sweeps[s].Count));
    Source.resize(SourceAt.back());
    std::int64_t units = 0;  // points to settle, and sweeps with memory
    for (std::size_t s = 0; s < sweeps.size(); ++s)
        units += sweeps[s].Memory ? 1 : FindRepeats(std::int32_t(s));
    // A few points a lane at least: the lanes idle while the last points
    // settle, and a sweep's slowest point takes many times the passes of
    // most, so a short sweep does better with fewer lanes.
    LaneCount = ChosenLanes;
    if (LaneCount == 0) {
        LaneCount = LaneCounts.front();
        for (const std::int32_t lanes : LaneCounts)
            if (lanes <= DefaultLanes(path) && std::int64_t(lanes) * PointsPerLane <= units)
                LaneCount = lanes;
    }

    Pass = 0;
    Deadline = std::numeric_limits<std::int64_t>::max();
    NextSweep = 0;
    NextPoint = 0;
    LiveBits = 0;
    for (std::int32_t lane = 0; lane < MaxLanes; ++lane) Retire(lane);
    for (std::int32_t lane = 0; lane < LaneCount; ++lane) Begin(lane);
    CountSpecies();
#if defined(__x86_64__)
    if (path == TSweepPath::Avx512 && Available(path))
        RunAvx512();
    else if ((path == TSweepPath::Avx2 || path == TSweepPath::Avx512) &&
             Available(TSweepPath::Avx2))
        RunAvx2();
    else
#endif
        RunPortable();
    Temperatures();
    CopyRepeats();
}

// Of the points settled: a repeat's temperatures come with its values.
void TSweepEngine::Temperatures() const {
    for (std::size_t s = 0; s < Sweeps.size(); ++s) {
        const TSweepWork& work = Sweeps[s];
        TSweep& sweep = *work.Result;
        const std::int32_t* source = Source.data() + SourceAt[s];
        for (std::size_t p = 0; p < std::size_t(work.Count); ++p) {
            if (!work.Memory && source[p] != std::int32_t(p)) continue;
            sweep.IfNoLifeTemp[p] = physics::LifelessTemp(physics::FluxPerLum * (*work.Lum)[p],
                                                          work.Constants.BareAlbedo);
            sweep.PlanetTemp[p] = physics::FourthRoot(sweep.PlanetTemp[p]) - physics::Kelvin;
        }
    }
}

// Bit patterns, not ==, so that the two zeros stay apart and a NaN matches
// only the same NaN. A small open-addressed table of the first point of each
// pattern, so that a sweep without repeats costs a lookup a point rather
// than a comparison with every point before. At least twice as many slots as
// points: never full, and short probes.
std::int32_t TSweepEngine::FindRepeats(std::int32_t sweep) {
    const TSweepWork& work = Sweeps[std::size_t(sweep)];
    const std::int32_t count = work.Count;
    int shift = 56;  // 256 slots, enough for the window's sweep
    while ((std::size_t(1) << (64 - shift)) < 2 * std::size_t(count)) --shift;
    const std::size_t slots = std::size_t(1) << (64 - shift);
    FirstOf.assign(slots, -1);
    const auto bits = [&work](std::int32_t p) {
        std::uint64_t b;
        std::memcpy(&b, &(*work.Lum)[std::size_t(p)], sizeof b);
        return b;
    };
    std::int32_t* source = Source.data() + SourceAt[std::size_t(sweep)];
    std::int32_t distinct = 0;
    for (std::int32_t p = 0; p < count; ++p) {
        const std::uint64_t b = bits(p);
        auto slot = std::size_t((b * 0x9E3779B97F4A7C15u) >> shift);
        while (FirstOf[slot] >= 0 && bits(FirstOf[slot]) != b) slot = (slot + 1) % slots;
        if (FirstOf[slot] < 0) {
            FirstOf[slot] = p;
            ++distinct;
        }
        source[p] = FirstOf[slot];
    }
    return distinct;
}

void TSweepEngine::CopyRepeats() const {
    for (std::size_t s = 0; s < Sweeps.size(); ++s) {
        const TSweepWork& work = Sweeps[s];
        if (work.Memory) continue;
        TSweep& sweep = *work.Result;
        const std::int32_t* source = Source.data() + SourceAt[s];
        for (std::int32_t p = 0; p < work.Count; ++p) {
            const auto to = std::size_t(p);
            const auto from = std::size_t(source[p]);
            if (from == to) continue;
            sweep.Passes[to] = sweep.Passes[from];
            sweep.IfNoLifeTemp[to] = sweep.IfNoLifeTemp[from];
            sweep.PlanetTemp[to] = sweep.PlanetTemp[from];
            for (std::int32_t i = 0; i < work.NumSpecies; ++i)
                sweep.DaisyCover[std::size_t(i)][to] = sweep.DaisyCover[std::size_t(i)][from];
            sweep.AllDaisyCover[to] = sweep.AllDaisyCover[from];
        }
    }
}

// The lane takes the next point no earlier point of its sweep shares a
// luminosity with, or the whole of the next sweep with memory.
[[gnu::always_inline]] inline void TSweepEngine::Begin(std::int32_t lane) {
    const auto l = std::size_t(lane);
    for (;; ++NextSweep, NextPoint = 0) {
        if (NextSweep == Order.size() || Stopping()) {
            Retire(lane);
            return;
        }
        const std::int32_t sweep = Order[NextSweep];
        const TSweepWork& work = Sweeps[std::size_t(sweep)];
        if (work.Memory) {
            if (work.Count == 0) continue;
            ++NextSweep;
            NextPoint = 0;
            Point[l] = 0;
        } else {
            const std::int32_t* source = Source.data() + SourceAt[std::size_t(sweep)];
            while (NextPoint < work.Count && source[NextPoint] != NextPoint) ++NextPoint;
            if (NextPoint == work.Count) continue;
            Point[l] = NextPoint++;
        }
        Load(lane, sweep);
        break;
    }
    const TSweepWork& work = Sweeps[std::size_t(SweepOf[l])];
    for (std::int32_t i = 0; i < work.NumSpecies; ++i)
        Area[std::size_t(i)][l] = work.Constants.SeedCover;
    Flux[l] = physics::FluxPerLum * (*work.Lum)[std::size_t(Point[l])];
    Start[l] = Pass;
    Deadline = std::min(Deadline, Pass + MaxPasses[l]);
    Live[l] = -1;
    LiveBits |= 1u << lane;
}

[[gnu::always_inline]] inline void TSweepEngine::Load(std::int32_t lane, std::int32_t sweep) {
    const auto l = std::size_t(lane);
    const TSweepWork& work = Sweeps[std::size_t(sweep)];
    SweepOf[l] = sweep;
    Species[l] = work.NumSpecies;
    for (std::int32_t i = 0; i < TSweep::MaxSpecies; ++i) {
        const bool has = i < work.NumSpecies;
        SpeciesAlbedo[std::size_t(i)][l] = has ? work.Albedo[std::size_t(i) + 1] : 0;
        Active[std::size_t(i)][l] = has ? -1 : 0;
        Area[std::size_t(i)][l] = 0;
    }
    const TModelConstants& constants = work.Constants;
    BareAlbedo[l] = work.Albedo[0];
    Insulation[l] = constants.Insulation;
    DeathRate[l] = constants.DeathRate;
    OptimumTemp[l] = constants.OptimumTemp;
    GrowthCoefficient[l] = constants.GrowthCoefficient;
    Floor[l] = constants.FloorCover();
    MaxPasses[l] = constants.MaxPasses;
}

// A lane without a point computes on with what it holds, all numbers the
// model gave it, and its species count no more.
[[gnu::always_inline]] inline void TSweepEngine::Retire(std::int32_t lane) {
    const auto l = std::size_t(lane);
    Live[l] = 0;
    Species[l] = 0;
    LiveBits &= ~(1u << lane);
}

[[gnu::always_inline]] inline void TSweepEngine::CountSpecies() {
    std::int32_t most = 0;
    std::int32_t fewest = TSweep::MaxSpecies;
    for (std::int32_t lane = 0; lane < LaneCount; ++lane)
        if (Live[std::size_t(lane)]) {
            most = std::max(most, Species[std::size_t(lane)]);
            fewest = std::min(fewest, Species[std::size_t(lane)]);
        }
    MostSpecies = most;
    Mixed = fewest < most;
}

// Once no point is left to take, the lanes still settling are moved to the
// first lanes and the rest are no longer computed: the last sweeps with
// memory, one lane each, would otherwise leave most lanes idle for as long
// as they run. True when the lane count went down.
bool TSweepEngine::Narrow() {
    const auto live = std::popcount(LiveBits);
    std::int32_t lanes = LaneCount;
    for (const std::int32_t count : LaneCounts)
        if (count >= live) {
            lanes = std::min(lanes, count);
            break;
        }
    if (lanes == LaneCount) return false;
    std::int32_t to = 0;
    for (std::int32_t from = 0; from < LaneCount; ++from) {
        if (!Live[std::size_t(from)]) continue;
        while (to < from && Live[std::size_t(to)]) ++to;
        if (to < from) Move(from, to);
    }
    LaneCount = lanes;
    return true;
}

void TSweepEngine::Move(std::int32_t from, std::int32_t to) {
    const auto f = std::size_t(from);
    const auto t = std::size_t(to);
    for (std::size_t i = 0; i < TSweep::MaxSpecies; ++i) {
        Area[i][t] = Area[i][f];
        SpeciesAlbedo[i][t] = SpeciesAlbedo[i][f];
        Active[i][t] = Active[i][f];
    }
    for (Row* row : {&BareAlbedo, &Insulation, &DeathRate, &OptimumTemp, &GrowthCoefficient, &Floor,
                     &Flux, &PlanetT4})
        (*row)[t] = (*row)[f];
    Start[t] = Start[f];
    MaxPasses[t] = MaxPasses[f];
    Species[t] = Species[f];
    SweepOf[t] = SweepOf[f];
    Point[t] = Point[f];
    Live[t] = -1;
    LiveBits |= 1u << to;
    Retire(from);
}

[[gnu::always_inline]] inline void TSweepEngine::Finish(std::int32_t lane) {
    const auto l = std::size_t(lane);
    const TSweepWork& work = Sweeps[std::size_t(SweepOf[l])];
    TSweep& sweep = *work.Result;
    const auto p = std::size_t(Point[l]);
    sweep.Passes[p] = std::int32_t(Pass - Start[l]);
    // Its fourth root waits for Temperatures, which takes every point's
    // roots side by side rather than one chain of them at a time.
    sweep.PlanetTemp[p] = PlanetT4[l];
    double total = 0;
    for (std::int32_t i = 0; i < work.NumSpecies; ++i) {
        const double area = Area[std::size_t(i)][l];
        sweep.DaisyCover[std::size_t(i)][p] = 100 * area;
        total = total + area;
    }
    sweep.AllDaisyCover[p] = 100 * total;

    if (work.Memory && Point[l] + 1 < work.Count && !Stopping()) {
        // The next point starts from the areas this one left.
        ++Point[l];
        Flux[l] = physics::FluxPerLum * (*work.Lum)[std::size_t(Point[l])];
        Start[l] = Pass;
        Deadline = std::min(Deadline, Pass + MaxPasses[l]);
    } else {
        Begin(lane);
    }
}

namespace {

// The lanes g * Width onwards of a row as one vector.
template <class T, class Row>
[[gnu::always_inline]] inline T Lanes(const Row& row, std::size_t g) {
    T v;
    std::memcpy(&v, &row[g * (sizeof(T) / sizeof(row[0]))], sizeof v);
    return v;
}

template <class T, class Row>
[[gnu::always_inline]] inline void StoreLanes(Row& row, std::size_t g, const T& v) {
    std::memcpy(&row[g * (sizeof(T) / sizeof(row[0]))], &v, sizeof v);
}

}  // namespace

// One pass for every vector of lanes; the result has bit l set when lane l
// holds a point that the pass settled.
// Mixed when some live lane has fewer species than others: their missing
// species are then held at 0.
template <class V, std::size_t Groups, bool Mixed>
[[gnu::always_inline]] inline std::uint32_t TSweepEngine::PassLanes() {
    using M = decltype(V{} < V{});
    const auto n = std::size_t(MostSpecies);
    V bare[Groups], albedo[Groups], t4[Groups];
    M open[Groups]{};
    for (std::size_t g = 0; g < Groups; ++g) bare[g] = V{} + 1.0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t g = 0; g < Groups; ++g) bare[g] = bare[g] - Lanes<V>(Area[i], g);
    for (std::size_t g = 0; g < Groups; ++g) albedo[g] = 0.0 + bare[g] * Lanes<V>(BareAlbedo, g);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t g = 0; g < Groups; ++g)
            albedo[g] = albedo[g] + Lanes<V>(Area[i], g) * Lanes<V>(SpeciesAlbedo[i], g);
    for (std::size_t g = 0; g < Groups; ++g) {
        t4[g] = Lanes<V>(Flux, g) * (1.0 - albedo[g]) / physics::StefanBoltzmann;
        StoreLanes(PlanetT4, g, t4[g]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t g = 0; g < Groups; ++g) {
            const V area = Lanes<V>(Area[i], g);
            const V x =
                (albedo[g] - Lanes<V>(SpeciesAlbedo[i], g)) * Lanes<V>(Insulation, g) + t4[g];
            V root;
#if defined(__wasm_simd128__)
            // WebAssembly's compiler does not make its vector square root
            // out of the loops below, and the loops it leaves go through
            // memory lane by lane, slower than no vectors at all. Only the
            // portable path's pairs run there.
            root = __builtin_wasm_sqrt_f64x2(__builtin_wasm_sqrt_f64x2(x));
#else
            for (std::size_t k = 0; k < sizeof(V) / sizeof(double); ++k) root[k] = std::sqrt(x[k]);
            for (std::size_t k = 0; k < sizeof(V) / sizeof(double); ++k)
                root[k] = std::sqrt(root[k]);
#endif
            const V temp = root - physics::Kelvin;
            const V distance = Lanes<V>(OptimumTemp, g) - temp;
            const V growth = 1 - distance * distance * Lanes<V>(GrowthCoefficient, g);
            const V change = (bare[g] * growth - Lanes<V>(DeathRate, g)) * area;
            V next = area + physics::TimeStep * change;
            const V floor = Lanes<V>(Floor, g);
            next = next < floor ? floor : next;
            M grows = change > physics::SettledChange;
            if constexpr (Mixed) {
                const M active = Lanes<M>(Active[i], g);
                next = active != 0 ? next : V{};
                grows &= active;
            }
            StoreLanes(Area[i], g, next);
            open[g] |= grows;
        }
    }
    // A bit a lane, without a branch: in a stream of short points some lane
    // settles in nearly every pass, and which one no processor can foresee.
    std::uint32_t done = 0;
    for (std::size_t g = 0; g < Groups; ++g) {
        const M settled = ~open[g] & Lanes<M>(Live, g);
        for (std::size_t k = 0; k < sizeof(V) / sizeof(double); ++k)
            done |= std::uint32_t(settled[k] & 1) << (g * (sizeof(V) / sizeof(double)) + k);
    }
    return done;
}

// Passes until no lane holds a point; after a pass, the lanes whose points
// settled (or reached the pass limit) write them and take the next. Each step
// of a pass is taken for every vector before the next step, so that the
// processor always has independent work beside the square roots it waits on;
// a vector with no live lane computes on harmlessly. Always inlined, so that
// each path compiles it for its own registers.
template <class V, std::size_t Groups>
[[gnu::always_inline]] inline void TSweepEngine::RunLanes() {
    while (LiveBits != 0) {
        std::uint32_t done = Mixed ? PassLanes<V, Groups, true>() : PassLanes<V, Groups, false>();
        ++Pass;
        if (done == 0 && Pass < Deadline) continue;
        const bool limited = Pass >= Deadline;
        if (limited)
            for (std::int32_t lane = 0; lane < LaneCount; ++lane) {
                const auto l = std::size_t(lane);
                if (Live[l] && Pass - Start[l] >= MaxPasses[l]) done |= 1u << lane;
            }
        for (; done != 0; done &= done - 1) Finish(std::countr_zero(done));
        if (limited) {
            Deadline = std::numeric_limits<std::int64_t>::max();
            for (std::int32_t lane = 0; lane < LaneCount; ++lane)
                if (Live[std::size_t(lane)])
                    Deadline =
                        std::min(Deadline, Start[std::size_t(lane)] + MaxPasses[std::size_t(lane)]);
        }
        CountSpecies();
        if (NextSweep == Order.size() && Narrow()) return;
    }
}

// Instantiated for every lane count, so that each keeps as many of its
// vectors in registers as go.
template <class V>
[[gnu::always_inline]] inline void TSweepEngine::RunVectors() {
    constexpr std::int32_t Width = sizeof(V) / sizeof(double);
    while (LiveBits != 0) {
        switch (LaneCount) {
            case 8:
                RunLanes<V, 8 / Width>();
                break;
            case 16:
                RunLanes<V, 16 / Width>();
                break;
            case 24:
                RunLanes<V, 24 / Width>();
                break;
            default:
                RunLanes<V, 32 / Width>();
                break;
        }
    }
}

void TSweepEngine::RunPortable() {
    RunVectors<V2>();
}

#if defined(__x86_64__)
// AVX2 without FMA: a fused multiply-add rounds once where Settle rounds twice.
[[gnu::target("avx2")]] void TSweepEngine::RunAvx2() {
    RunVectors<V4>();
}

// AVX-512F brings fused multiply-add with it, but the build never fuses a
// multiplication and an addition the source writes apart (-ffp-contract=off).
[[gnu::target("avx512f")]] void TSweepEngine::RunAvx512() {
    RunVectors<V8>();
}
#endif
