#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tmodelconstants.h"
#include "tsweep.h"

// How a sweep settles its points: one after another with TDaisyWld::Settle,
// or side by side in the lanes of a TSweepEngine, with two-lane vectors that
// every processor of the family has, four-lane AVX2 vectors or eight-lane
// AVX-512F vectors.
enum class TSweepPath { OnePoint, Portable, Avx2, Avx512 };

// The name DAISY_SWEEP_PATH gives a path by: onepoint, portable, avx2, avx512.
std::string_view SweepPathName(TSweepPath path);

// The vector widths a processor has, as far as the choice of path goes.
struct TSweepProcessor {
    bool Avx2 = false;
    bool Avx512 = false;  // AVX-512F
    static TSweepProcessor ThisOne();
};

// How long a square root takes at four and at eight doubles a vector, in
// nanoseconds a double, on operands spread over the model's range; zero for
// a width the processor lacks.
struct TRootTimes {
    double Four = 0;
    double Eight = 0;
    // Eight-lane vectors pay only where their roots are clearly faster: on
    // some processors a root costs the same per double at either width, and
    // the wider vectors then bring nothing but a lower clock.
    bool EightPay() const { return Eight > 0 && Four > 0 && Eight <= 0.8 * Four; }
};

// The path a program takes, and why not the one DAISY_SWEEP_PATH asked for.
struct TSweepChoice {
    TSweepPath Path = TSweepPath::Portable;
    std::string Refused;  // empty unless the asked path is not on this processor
};

// One sweep among those an engine settles together: the species and
// constants of the world it belongs to, the luminosity of each point, and
// the sweep its values go to (X and the factors are the caller's).
struct TSweepWork {
    std::int32_t NumSpecies = 0;
    // The bare ground's albedo, then each species'.
    std::array<double, TSweep::MaxSpecies + 1> Albedo{};
    TModelConstants Constants;
    // Each point after the first starts from the areas the point before
    // ended with, as TDaisyWld::SettleAreas does; otherwise from the seeds.
    bool Memory = false;
    const TSweep::Points* Lum = nullptr;
    std::int32_t Count = 0;  // points 0 to Count - 1 are settled
    TSweep* Result = nullptr;
};

// Settles the points of sweeps side by side, in one thread: each lane takes
// the next unsettled point of whichever sweep has one, runs passes until the
// point settles, writes the point's values into its own sweep and takes the
// next. Every lane does exactly what Settle does for its point, operation for
// operation, so every value and pass count is the one Settle gives, bit for
// bit, whatever the lanes' number and whichever sweeps share them. The lanes
// fill the time that one point's chain of sums and square roots would leave
// the processor waiting; taking points from many sweeps, they stay full to
// the end of all of them.
//
// A sweep with memory cannot be settled side by side within itself: its
// points stay in one lane, each starting from the areas the one before left.
// Many such sweeps still fill the lanes together.
//
// A point depends on nothing but its world and its luminosity, so a point of
// a sweep without memory whose luminosity an earlier point of the same sweep
// has, bit for bit, is not settled again but given that point's values: a
// sweep that heats then cools repeats most of its luminosities on the way
// down.
//
// The engine keeps no state between calls beyond its own lanes, so each world
// may own one and worlds may run at once on different threads.
class TSweepEngine {
public:
    // The lane counts there are: a multiple of every vector width, as many as
    // keep the square root unit busy on a pass's chain of sums, a division and
    // two dependent square roots.
    static constexpr std::int32_t MaxLanes = 32;
    static constexpr std::array<std::int32_t, 4> LaneCounts = {8, 16, 24, 32};
    // Fewer lanes than the path's when there are fewer than this many points
    // (or sweeps with memory) a lane.
    static constexpr std::int32_t PointsPerLane = 4;

    // The fastest path this processor has; DAISY_SWEEP_PATH=portable, avx2,
    // avx512 or onepoint takes that one where the processor has it. Decided
    // once, when the first world is made; a refusal goes to stderr then.
    static TSweepPath DefaultPath();
    static bool Available(TSweepPath path);
    // What DefaultPath takes given DAISY_SWEEP_PATH's value (empty when
    // unset) and the processor. eightPay, asked only where the processor has
    // AVX-512F and nothing forces the path, says whether its eight-double
    // vectors beat four-double ones.
    static TSweepChoice ChoosePath(std::string_view forced, const TSweepProcessor& cpu,
                                   bool (*eightPay)());
    // This processor's square roots at four and eight doubles, timed once
    // (well under a millisecond); DefaultPath's measurement when it took one.
    static const TRootTimes& RootTimes();
    // The most lanes a path uses when SetLanes has not been called: those
    // that settled a scan fastest on it.
    static std::int32_t DefaultLanes(TSweepPath path);

    // One of LaneCounts, for comparing them; any other count throws
    // std::invalid_argument. Zero goes back to the path's default.
    void SetLanes(std::int32_t lanes);

    // Settles the sweeps' points. path is Portable, Avx2 or Avx512; a path
    // the processor lacks gives way to the widest one it has.
    void Settle(std::span<const TSweepWork> sweeps, TSweepPath path);
    // Once *stop is set, Settle takes no further point and returns as soon
    // as the lanes' points have settled, the rest left as they were: how a
    // caller abandons sweeps it no longer wants. Null, the default, never
    // stops; stop must outlive the sweeps it is set for.
    void SetStop(const std::atomic<bool>* stop) { Stop = stop; }
    bool Stopping() const { return Stop != nullptr && Stop->load(std::memory_order_relaxed); }

private:
    template <class V, std::size_t Groups, bool Mixed>
    std::uint32_t PassLanes();
    template <class V, std::size_t Groups>
    void RunLanes();
    template <class V>
    void RunVectors();
    void RunPortable();
#if defined(__x86_64__)
    [[gnu::target("avx2")]] void RunAvx2();
    [[gnu::target("avx512f")]] void RunAvx512();
#endif
    // Returns the points of the sweep that are not repeats.
    std::int32_t FindRepeats(std::int32_t sweep);
    void Temperatures() const;
    void CopyRepeats() const;
    void Begin(std::int32_t lane);
    void Load(std::int32_t lane, std::int32_t sweep);
    void Finish(std::int32_t lane);
    void Retire(std::int32_t lane);
    void CountSpecies();
    bool Narrow();
    void Move(std::int32_t from, std::int32_t to);

    std::span<const TSweepWork> Sweeps;
    std::int32_t LaneCount = 8;
    std::int32_t ChosenLanes = 0;  // SetLanes', or 0
    // The sweeps in the order lanes take them: by species, so that lanes
    // side by side mostly hold as many species and few compute a species
    // their point does not have. Each table is sized for the window's one
    // sweep at the start, so that its sweeps allocate nothing.
    std::vector<std::int32_t> Order = std::vector<std::int32_t>(1);
    std::size_t NextSweep = 0;   // in Order
    std::int32_t NextPoint = 0;  // of the sweep Order[NextSweep]
    // For each point of a sweep without memory, the first point with its
    // luminosity: itself, or an earlier point whose values it takes. Each
    // sweep's from its SourceAt.
    std::vector<std::int32_t> Source = std::vector<std::int32_t>(TSweep::WindowPoints);
    std::vector<std::size_t> SourceAt = std::vector<std::size_t>(2);
    // FindRepeats' table of the first point of each luminosity.
    std::vector<std::int32_t> FirstOf = std::vector<std::int32_t>(256);

    // Lane state, species-major so that a vector loads one species of
    // neighbouring lanes. A lane holds its sweep's constants; a species its
    // sweep does not have keeps area and albedo 0, which leave the lane's
    // sums as they are, and is held there by Active.
    using Row = std::array<double, MaxLanes>;
    using MaskRow = std::array<std::int64_t, MaxLanes>;
    std::array<Row, TSweep::MaxSpecies> Area{};
    std::array<Row, TSweep::MaxSpecies> SpeciesAlbedo{};
    std::array<MaskRow, TSweep::MaxSpecies> Active{};
    Row BareAlbedo{};
    Row Insulation{};
    Row DeathRate{};
    Row OptimumTemp{};
    Row GrowthCoefficient{};
    Row Floor{};
    Row Flux{};                                      // FluxPerLum * Lum of the lane's point
    Row PlanetT4{};                                  // of the lane's last pass
    MaskRow Live{};                                  // all ones while the lane holds a point
    std::array<std::int64_t, MaxLanes> Start{};      // the pass the lane's point began at
    std::array<std::int64_t, MaxLanes> MaxPasses{};  // its sweep's pass limit
    std::array<std::int32_t, MaxLanes> Species{};    // its sweep's species
    std::array<std::int32_t, MaxLanes> SweepOf{};
    std::array<std::int32_t, MaxLanes> Point{};
    std::uint32_t LiveBits = 0;    // bit l set while lane l holds a point
    std::int32_t MostSpecies = 0;  // of the live lanes
    bool Mixed = false;            // some live lane has fewer
    std::int64_t Pass = 0;         // passes run since the sweeps began
    std::int64_t Deadline = 0;     // the first pass at which a lane may reach its limit
    const std::atomic<bool>* Stop = nullptr;
};
