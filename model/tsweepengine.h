#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tsweep.h"

class TDaisyWld;

// How a sweep settles its points: one after another with TDaisyWld::Settle,
// or side by side in the lanes of a TSweepEngine, with two-lane vectors that
// every processor of the family has, or four-lane AVX2 vectors.
enum class TSweepPath { OnePoint, Portable, Avx2 };

// Settles the points of a sweep side by side, in one thread: each lane takes
// the next unsettled point, runs passes until the point settles, writes the
// point's values and takes the next. Every lane does exactly what Settle does
// for its point, operation for operation, so every value and pass count is the
// one Settle gives, bit for bit. The lanes fill the time that one point's
// chain of sums and square roots would leave the processor waiting.
//
// A point depends on nothing but its luminosity, so a point whose luminosity
// an earlier point has, bit for bit, is not settled again but given that
// point's values: a sweep that heats then cools repeats most of its
// luminosities on the way down.
//
// The engine keeps no state between calls beyond its own lanes, so each world
// may own one and worlds may run at once on different threads.
class TSweepEngine {
public:
    // Four vectors of two lanes on the portable path, two of four with AVX2:
    // enough independent work to keep the square root unit busy, few enough
    // lanes that the last points of a sweep leave few of them idle.
    static constexpr std::int32_t Lanes = 8;

    // The fastest path this processor has, or the portable one when the
    // environment variable DAISY_SWEEP_PATH is "portable". Decided once.
    static TSweepPath DefaultPath();
    static bool Available(TSweepPath path);

    // Settles points 0 to count - 1 of a sweep of the world's species, point c
    // at luminosity lum[c], and writes their passes, temperatures and covers
    // into sweep (X is the caller's). path is Portable or Avx2; Avx2 on a
    // processor without it takes the portable path.
    void Settle(const TDaisyWld& world, const TSweep::Points& lum, std::int32_t count,
                TSweepPath path, TSweep& sweep);

private:
    void Run(TSweepPath path, TSweep& sweep);
    template <class V>
    void RunLanes(TSweep& sweep);
    void RunPortable(TSweep& sweep);
#if defined(__x86_64__)
    [[gnu::target("avx2")]] void RunAvx2(TSweep& sweep);
#endif
    void FindRepeats();
    void CopyRepeats(TSweep& sweep) const;
    void Begin(std::int32_t lane);
    void Finish(std::int32_t lane, TSweep& sweep);

    // The sweep being settled.
    const TSweep::Points* Lum = nullptr;
    std::int32_t Count = 0;
    std::int32_t NumSpecies = 0;
    std::array<double, TSweep::MaxSpecies + 1> Albedo{};
    double DeathRate = 0;
    double Insulation = 0;
    double OptimumTemp = 0;
    double GrowthCoefficient = 0;
    double SeedCover = 0;
    double LifelessAbsorbed = 0;  // 1 - the bare ground's albedo
    std::int64_t MaxPasses = 0;
    // For each point, the first point with its luminosity: itself, or an
    // earlier point whose values it takes. Sized for the window's sweep at
    // the start, so that its sweeps allocate nothing.
    std::vector<std::int32_t> Source = std::vector<std::int32_t>(TSweep::WindowPoints);
    // FindRepeats' table of the first point of each luminosity.
    std::vector<std::int32_t> FirstOf = std::vector<std::int32_t>(256);

    // Lane state, species-major so that a vector loads one species of
    // neighbouring lanes.
    std::array<std::array<double, Lanes>, TSweep::MaxSpecies> Area{};
    std::array<double, Lanes> Flux{};         // FluxPerLum * Lum of the lane's point
    std::array<double, Lanes> PlanetT4{};     // of the lane's last pass
    std::array<std::int64_t, Lanes> Live{};   // all ones while the lane holds a point
    std::array<std::int64_t, Lanes> Done{};   // all ones when the last pass settled it
    std::array<std::int64_t, Lanes> Start{};  // the pass the lane's point began at
    std::array<std::int32_t, Lanes> Point{};
    std::uint32_t LiveBits = 0;  // bit l set while lane l holds a point
    std::int32_t NextPoint = 0;
    std::int64_t Pass = 0;      // passes run since the sweep began
    std::int64_t Deadline = 0;  // the first pass at which a lane may reach MaxPasses
};
