/*
 * Tests TDaisyWld, which settles the areas of competing species at a series of luminosities, and
 * checks the results on a TGrData chart or in the world's own TSweep. A run is Setup with species
 * and albedos, then Sweep; constants, range and memory go in before the sweep. Finer tests drive
 * one luminosity by hand with SetLum, SeedAreas, Pass and Settle. Reference figures are compared
 * within rounding, but repeated, threaded and memory runs bit for bit. The replaced operator new
 * counts allocations for the whole program, and one test reads that count before and after its
 * runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tdaisywld.h"
#include "tgrdata.h"
#include "txyarray.h"
#include "world.h"

// Counts every allocation in this test program, so a test can show that a
// run allocates nothing.
static std::atomic<long> allocations{0};

// malloc may answer a request for 0 bytes with null, so at least 1 byte is asked for and null then
// means failure alone. The default operator new[] calls this function, so plain array allocations
// count too.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so it must go back through free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Series numbers on the chart, counted from 1. Species k is drawn in slot Daisy1 + k - 1, so the
// tenth is slot 13.
enum Slot { IfNoLife = 1, Temperature = 2, AllDaisy = 3, Daisy1 = 4 };

class WorldTest : public testing::Test {
protected:
    double Y(int slot, int point) const {
        double x, y;
        chart.GetSeries(slot)->GetPoint(point, x, y);
        return y;
    }
    double X(int slot, int point) const {
        double x, y;
        chart.GetSeries(slot)->GetPoint(point, x, y);
        return x;
    }
    // Setup must come first, as Sweep works with the species and albedos it stored.
    void Run(int species, bool heatThenCool, double white, double black) {
        world.Setup(species, white, black);
        world.Sweep(heatThenCool);
    }
    // Every value of every series at one point.
    std::vector<double> PointValues(int point) const {
        std::vector<double> v;
        // X then y for slots 1 to 13, 26 numbers in all. Hidden series are included, so a
        // comparison covers them too.
        for (int slot = 1; slot <= 13; ++slot) {
            v.push_back(X(slot, point));
            v.push_back(Y(slot, point));
        }
        return v;
    }

    // Declared before world because members are built in this order and destroyed in reverse: the
    // world is given the chart's address and must not outlive it. The fixture is made anew for
    // each test.
    TGrData chart{nullptr, 13, 2, 15, false, false, false};
    TDaisyWld world{&chart};
};

TEST_F(WorldTest, RegistersThirteenNamedSeries) {
    const char* names[] = {"If no life", "Temperature", "All daisy", "Daisy 1", "Daisy 2",
                           "Daisy 3",    "Daisy 4",     "Daisy 5",   "Daisy 6", "Daisy 7",
                           "Daisy 8",    "Daisy 9",     "Daisy 10"};
    for (int slot = 1; slot <= 13; ++slot) {
        const TXYArray* s = chart.GetSeries(slot);
        ASSERT_NE(s, nullptr) << slot;
        EXPECT_EQ(s->GetName(), names[slot - 1]);
        EXPECT_EQ(s->GetLastIndex(), 100);
        EXPECT_TRUE(s->IsJoined());
        EXPECT_TRUE(s->GetVisible());
    }
}

// Compares a rising sweep with figures given to four decimals, hence the tolerance of 5e-5, half a
// unit in the last place; x has ten decimals and 5e-11. The x can be traced by hand: point 25 is
// 24 steps of 0.009 above factor 0.6, and 24 * 0.009 * 0.9426846 = 0.2036198736. Points 0 and 1
// share one luminosity.
TEST_F(WorldTest, DefaultRunMatchesTheWorkedExample) {
    struct Row {
        int point;
        double x, ifNoLife, temperature, allDaisy, daisy1, daisy2;
    };
    const Row rows[] = {
        {0, 0, -12.9270, -12.9270, 2, 1, 1},
        {1, 0, -12.9270, -12.9270, 2, 1, 1},
        {25, 0.2036198736, 7.8536, 25.8739, 65.4695, 56.2528, 9.2166},
        {50, 0.4157239086, 25.4834, 22.0967, 65.8643, 29.2281, 36.6362},
        {75, 0.6278279436, 40.4483, 20.0029, 65.5730, 13.0936, 52.4794},
        {100, 0.8399319786, 53.5329, 53.5329, 2, 1, 1},
    };
    Run(2, false, 0.8, 0.2);
    // The blackest albedo goes to species 1 and the whitest to species 2, although white is passed
    // first.
    EXPECT_EQ(world.GetCover(1).Albedo, 0.2);
    EXPECT_EQ(world.GetCover(2).Albedo, 0.8);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "point " << r.point);
        for (int slot = 1; slot <= 5; ++slot) EXPECT_NEAR(X(slot, r.point), r.x, 5e-11) << slot;
        EXPECT_NEAR(Y(IfNoLife, r.point), r.ifNoLife, 5e-5);
        EXPECT_NEAR(Y(Temperature, r.point), r.temperature, 5e-5);
        EXPECT_NEAR(Y(AllDaisy, r.point), r.allDaisy, 5e-5);
        EXPECT_NEAR(Y(Daisy1, r.point), r.daisy1, 5e-5);
        EXPECT_NEAR(Y(Daisy1 + 1, r.point), r.daisy2, 5e-5);
    }
}

// Steps are 0.018 here, twice those of a rising sweep, so point 49 is the peak: 48 * 0.018 *
// 0.9426846 = 0.8144794944. Beyond it point p matches point 98 - p, so 50 pairs with 48, and 97
// with 1, which repeats 0.
TEST_F(WorldTest, HeatThenCoolRetracesTheHeatingHalf) {
    Run(2, true, 0.8, 0.2);
    EXPECT_NEAR(X(IfNoLife, 49), 0.8144794944, 5e-11);
    EXPECT_NEAR(Y(IfNoLife, 49), 52.0444, 5e-5);
    EXPECT_NEAR(Y(Temperature, 49), 52.0444, 5e-5);
    // At the peak both species are down to the 1 per cent floor, and equal shares of albedo 0.2
    // and 0.8 leave the temperature where it is without life.
    EXPECT_EQ(Y(Daisy1, 49), 1);
    EXPECT_EQ(Y(Daisy1 + 1, 49), 1);
    EXPECT_EQ(PointValues(50), PointValues(48));
    EXPECT_EQ(PointValues(97), PointValues(0));
    EXPECT_EQ(PointValues(1), PointValues(0));
    // Cooling goes on for three steps below the start: -3 * 0.018 * 0.9426846 = -0.0509049684.
    EXPECT_NEAR(X(IfNoLife, 100), -0.0509049684, 5e-11);
    EXPECT_NEAR(Y(IfNoLife, 100), -18.9872, 5e-5);
    EXPECT_NEAR(Y(Temperature, 100), -18.9872, 5e-5);
}

TEST_F(WorldTest, LifelessPlanetAtUnitLuminosityIsAtTheGrowthOptimum) {
    world.Setup(0, 0.8, 0.2);
    // SetLum takes the luminosity factor times 0.0009426846, so this is factor 1.
    world.SetLum(0.0009426846);
    world.Settle();
    EXPECT_NEAR(world.GetLifelessTemp(), 22.4999998, 5e-8);
}

TEST_F(WorldTest, NoSpeciesMeansNoLifeAndOnePassPerPoint) {
    // With no species the temperature must equal the lifeless one exactly, and there are no areas
    // to settle, so one pass per point is enough.
    Run(0, false, 0.8, 0.2);
    for (int p = 0; p <= 100; ++p) {
        EXPECT_EQ(Y(AllDaisy, p), 0) << p;
        EXPECT_EQ(Y(Temperature, p), Y(IfNoLife, p)) << p;
        EXPECT_EQ(world.GetPassCounts()[p], 1) << p;
    }
    for (int slot = Daisy1; slot <= 13; ++slot) EXPECT_FALSE(chart.IsVisible(slot)) << slot;
    for (int slot = 1; slot <= 3; ++slot) EXPECT_TRUE(chart.IsVisible(slot)) << slot;
}

TEST_F(WorldTest, OneSpeciesTakesTheBlackestAlbedoOnly) {
    // The two runs differ in the white albedo alone, 0.8 against 0.35. Equal values at point 60
    // show that it has no influence on a single species.
    Run(1, false, 0.8, 0.3);
    EXPECT_EQ(world.GetCover(1).Albedo, 0.3);
    const std::vector<double> first = PointValues(60);
    Run(1, false, 0.35, 0.3);
    EXPECT_EQ(PointValues(60), first);
}

TEST_F(WorldTest, EqualAlbedosGiveEqualAreas) {
    // Exact equality is meant: species of one albedo must go through the same arithmetic, so a
    // difference would show that a species' place in the order matters.
    Run(5, false, 0.4, 0.4);
    for (int p = 0; p <= 100; ++p)
        for (int slot = Daisy1 + 1; slot < Daisy1 + 5; ++slot)
            EXPECT_EQ(Y(slot, p), Y(Daisy1, p)) << "point " << p << ", slot " << slot;
}

TEST_F(WorldTest, CompetingSpeciesSettleSlowlyButExactly) {
    Run(4, false, 0.5, 0.1);
    // The exact count pins down both the arithmetic of a pass and the rule for stopping; a change
    // to either is likely to move it. Point 14 of a rising sweep is factor 0.6 + 13 * 0.009 =
    // 0.717.
    EXPECT_EQ(world.GetPassCounts()[14], 1534);
}

TEST_F(WorldTest, RunsAreRepeatableAndFewerSpeciesKeepOldPoints) {
    Run(6, true, 0.9, 0.1);
    std::vector<std::vector<double>> first;
    for (int p = 0; p <= 100; ++p) first.push_back(PointValues(p));
    Run(6, true, 0.9, 0.1);
    for (int p = 0; p <= 100; ++p) EXPECT_EQ(PointValues(p), first[p]) << p;

    // Slot 9 belongs to the sixth species, which the next run of three species does not have. Its
    // series is hidden but its points stay as they were.
    const double daisy6 = Y(Daisy1 + 5, 30);
    Run(3, false, 0.9, 0.1);
    for (int slot = Daisy1 + 3; slot <= 13; ++slot) EXPECT_FALSE(chart.IsVisible(slot)) << slot;
    EXPECT_EQ(Y(Daisy1 + 5, 30), daisy6);
}

TEST_F(WorldTest, ShrinkingSpeciesStaysAtTheFloor) {
    Run(2, false, 0.8, 0.2);
    // The hottest points kill both species: they sit at 1 per cent.
    EXPECT_EQ(Y(Daisy1, 100), 1);
    for (int p = 0; p <= 100; ++p) EXPECT_LE(Y(AllDaisy, p), 70) << p;
}

TEST(RunWorldTest, SetsUpThenSweepsWithoutAllocating) {
    TGrData chart(nullptr, 13, 2, 15, false, false, false);
    MakeWorld(&chart);
    ASSERT_NE(World, nullptr);
    // Read after MakeWorld, so building the world is not counted. The run with ten species comes
    // first, then the smaller one, and neither may grow a buffer.
    const long before = allocations;
    RunWorld(10, true, 1, 0);
    RunWorld(2, false, 0.8, 0.2);
    EXPECT_EQ(allocations - before, 0);
    EXPECT_EQ(World->GetNumSpecies(), 2);
    EXPECT_EQ(World->GetWhiteAlbedo(), 0.8);
    EXPECT_EQ(World->GetBlackAlbedo(), 0.2);
    FreeWorld();
    EXPECT_EQ(World, nullptr);
    EXPECT_NE(chart.GetSeries(1), nullptr);  // the chart outlives the world
}

}  // namespace

namespace {

// Bit patterns, so that NaNs and the sign of zero count too.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SameBits(std::int32_t a, std::int32_t b) {
    return a == b;
}

// Sizes are compared first, which keeps the index valid for b. The element overloads must be
// declared above this template: for double and integer elements, argument-dependent lookup has no
// namespace to search.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameBits(a[i], b[i])) return false;
    return true;
}

// N is part of the type, so sizes need no check. Elements that are vectors go to the overload
// above, which must therefore stand before this one.
template <class T, std::size_t N>
bool SameBits(const std::array<T, N>& a, const std::array<T, N>& b) {
    for (std::size_t i = 0; i < N; ++i)
        if (!SameBits(a[i], b[i])) return false;
    return true;
}

bool SameBits(const TSweep& a, const TSweep& b) {
    return a.NumSpecies == b.NumSpecies && SameBits(a.X, b.X) &&
           SameBits(a.IfNoLifeTemp, b.IfNoLifeTemp) && SameBits(a.PlanetTemp, b.PlanetTemp) &&
           SameBits(a.AllDaisyCover, b.AllDaisyCover) && SameBits(a.DaisyCover, b.DaisyCover) &&
           SameBits(a.Passes, b.Passes);
}

// Worlds share nothing, so sweeps on several threads at once give what each
// gives alone, and a world without a chart computes the same sweep.
TEST(WorldsTest, RunAtOnceOnThreadsAsTheyRunAlone) {
    const struct {
        int species;
        bool heat;
        double white, black;
    } runs[] = {{2, false, 0.8, 0.2}, {4, true, 0.5, 0.1}, {10, false, 1, 0}, {0, true, 0.6, 0.6}};
    std::vector<TSweep> alone;
    for (const auto& r : runs) {
        TGrData chart(nullptr, 13, 2, 15, false, false, false);
        TDaisyWld world(&chart);
        world.Run(r.species, r.heat, r.white, r.black);
        alone.push_back(world.GetSweep());
    }
    // Given its full size up front: each thread writes its own element, so no lock is needed and
    // the vector does not move.
    std::vector<TSweep> together(std::size(runs));
    {
        // A jthread joins in its destructor, so the closing brace of this block waits for the
        // threads before the results are read.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < std::size(runs); ++i) {
            // i is copied because the loop goes on changing it; the rest is captured by reference
            // and outlives the block that joins the threads.
            threads.emplace_back([&, i] {
                TDaisyWld world(nullptr);
                for (int repeat = 0; repeat < 3; ++repeat)
                    world.Run(runs[i].species, runs[i].heat, runs[i].white, runs[i].black);
                together[i] = world.GetSweep();
            });
        }
    }
    for (std::size_t i = 0; i < std::size(runs); ++i)
        EXPECT_TRUE(SameBits(alone[i], together[i])) << "run " << i;
}

// A world holds up to 100 species given one by one, but one drawn on the
// window's chart no more than its ten curves.
TEST(WorldsTest, HoldAsManySpeciesAsTheirChartHasCurvesFor) {
    // Distinct albedos 0, 0.01, 0.02 and so on. Even for 101 the last is 100 / 100 = 1, still a
    // valid albedo, so the count alone is what gets refused.
    const auto albedos = [](std::size_t n) {
        std::vector<double> a(n);
        for (std::size_t i = 0; i < n; ++i) a[i] = double(i) / 100;
        return a;
    };
    TGrData chart(nullptr, 13, 2, 15, false, false, false);
    const struct {
        std::size_t species;
        TGrData* chart;
        bool accepted;
    } cases[] = {
        {100, nullptr, true}, {101, nullptr, false}, {10, &chart, true}, {11, &chart, false}};
    for (const auto& c : cases) {
        TDaisyWld world(c.chart);
        if (c.accepted) {
            EXPECT_NO_THROW(world.Setup(albedos(c.species))) << c.species;
        } else {
            EXPECT_THROW(world.Setup(albedos(c.species)), std::invalid_argument) << c.species;
        }
    }
}

TEST(WorldsTest, RefuseAlbedosOutsideZeroToOne) {
    // NaN compares false with everything, so a check for below 0 or above 1 would let it through;
    // the check has to ask whether the value lies within the range.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double white, black;
        bool accepted;
    } cases[] = {{1, 0, true},      {0.5, 0.5, true},  {3.0, 0.2, false},    {0.8, -0.1, false},
                 {nan, 0.2, false}, {0.8, nan, false}, {1.0000001, 0, false}};
    for (const auto& c : cases) {
        TDaisyWld world(nullptr);
        if (c.accepted) {
            EXPECT_NO_THROW(world.Setup(2, c.white, c.black)) << c.white << ", " << c.black;
        } else {
            EXPECT_THROW(world.Setup(2, c.white, c.black), std::invalid_argument)
                << c.white << ", " << c.black;
        }
    }
}

}  // namespace

namespace {

std::uint64_t Bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// Where a sweep of two species between 0.2 and 0.8 has life, and what it
// shows beside it.
struct Measures {
    int firstAlive = -1;  // point numbers
    int lastAlive = -1;
    int alivePoints = 0;
    double leastCover = 1e300;  // of any species at any point, per cent
    double lifelessAt50 = 0;
};

// Runs two species under the given constants and reduces the sweep to a few numbers. The constants
// go in before Run, since they shape the settling it does.
Measures Measure(const TModelConstants& constants) {
    TDaisyWld world(nullptr);
    world.SetConstants(constants);
    world.Run(2, false, 0.8, 0.2);
    const TSweep& sweep = world.GetSweep();
    const double seed = 100 * constants.SeedCover;
    Measures m;
    for (int p = 0; p < sweep.PointCount(); ++p) {
        bool alive = false;
        for (int i = 0; i < 2; ++i) {
            // Alive means more than half a per cent above the seed, whatever the seed is: above
            // 1.5 per cent for a seed of 0.01 and above 5.5 for 0.05. A fixed threshold of 1.5
            // would count the larger seed itself as life.
            alive = alive || sweep.DaisyCover[i][p] > seed + 0.5;
            m.leastCover = std::min(m.leastCover, sweep.DaisyCover[i][p]);
        }
        if (!alive) continue;
        if (m.firstAlive < 0) m.firstAlive = p;
        m.lastAlive = p;
        ++m.alivePoints;
    }
    m.lifelessAt50 = sweep.IfNoLifeTemp[50];
    return m;
}

// Each constant moves the sweep the way its physics says.
TEST(ModelConstantsTest, EachConstantMovesTheSweepAsItsPhysicsSays) {
    const Measures base = Measure({});
    // Without life in the reference its first and last points would both be -1, and the
    // comparisons below would mean nothing.
    ASSERT_GT(base.alivePoints, 0);
    const struct {
        const char* name;
        void (*change)(TModelConstants&);
        bool (*expected)(const Measures& changed, const Measures& base);
    } cases[] = {
        {"a higher optimum shifts life to brighter stars",
         [](TModelConstants& c) { c.OptimumTemp = 30; },
         [](const Measures& m, const Measures& b) {
             // Both ends of the range must move, so a range that merely widens or narrows does not
             // pass.
             return m.firstAlive > b.firstAlive && m.lastAlive > b.lastAlive;
         }},
        {"a lower optimum shifts life to dimmer stars",
         [](TModelConstants& c) { c.OptimumTemp = 15; },
         [](const Measures& m, const Measures& b) {
             return m.firstAlive < b.firstAlive && m.lastAlive < b.lastAlive;
         }},
        {"a larger growth coefficient narrows the range of life",
         [](TModelConstants& c) { c.GrowthCoefficient = 0.006; },
         [](const Measures& m, const Measures& b) { return m.alivePoints < b.alivePoints; }},
        {"a higher death rate narrows the range of life",
         [](TModelConstants& c) { c.DeathRate = 0.5; },
         [](const Measures& m, const Measures& b) { return m.alivePoints < b.alivePoints; }},
        {"a larger seed cover raises the floor", [](TModelConstants& c) { c.SeedCover = 0.05; },
         [](const Measures& m, const Measures& b) {
             // Covers are in per cent, so seeds of 0.01 and 0.05 give floors of exactly 1 and 5.
             return b.leastCover == 1 && m.leastCover == 5;
         }},
        {"a higher bare albedo cools the lifeless planet",
         [](TModelConstants& c) { c.BareAlbedo = 0.7; },
         [](const Measures& m, const Measures& b) { return m.lifelessAt50 < b.lifelessAt50; }},
        {"a lower bare albedo warms the lifeless planet",
         [](TModelConstants& c) { c.BareAlbedo = 0.3; },
         [](const Measures& m, const Measures& b) { return m.lifelessAt50 > b.lifelessAt50; }},
    };
    for (const auto& c : cases) {
        TModelConstants constants;
        c.change(constants);
        const Measures m = Measure(constants);
        EXPECT_TRUE(c.expected(m, base))
            << c.name << ": alive from point " << m.firstAlive << " to " << m.lastAlive << " ("
            << m.alivePoints << " points), least cover " << m.leastCover << ", lifeless "
            << m.lifelessAt50 << "; the defaults: " << base.firstAlive << " to " << base.lastAlive
            << " (" << base.alivePoints << "), " << base.leastCover << ", " << base.lifelessAt50;
    }
}

TEST(ModelConstantsTest, RefusesConstantsOutsideTheModelsBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The accepted rows touch the allowed ends: a bare albedo of 0 or 1 and a single pass. A seed
    // of 0 or 1 is refused, so its bounds are exclusive, unlike those of the albedo.
    const struct {
        double seed, bare;
        std::int32_t maxPasses;
        bool accepted;
    } cases[] = {{0.01, 0.5, 1'000'000, true}, {0.5, 0, 1, true},       {0.01, 1, 5, true},
                 {0, 0.5, 100, false},         {1, 0.5, 100, false},    {nan, 0.5, 100, false},
                 {0.01, -0.1, 100, false},     {0.01, nan, 100, false}, {0.01, 0.5, 0, false}};
    for (const auto& c : cases) {
        TDaisyWld world(nullptr);
        TModelConstants constants;
        constants.SeedCover = c.seed;
        constants.BareAlbedo = c.bare;
        constants.MaxPasses = c.maxPasses;
        if (c.accepted) {
            EXPECT_NO_THROW(world.SetConstants(constants)) << c.seed << ", " << c.bare;
        } else {
            EXPECT_THROW(world.SetConstants(constants), std::invalid_argument)
                << c.seed << ", " << c.bare << ", " << c.maxPasses;
            // A refusal leaves the seed cover at its default, so the bounds must be checked before
            // it is stored.
            EXPECT_EQ(world.GetConstants().SeedCover, TModelConstants{}.SeedCover);
        }
    }
}

// The window's sweep keeps its luminosities, with points 0 and 1 alike; a
// range runs from end to end exactly and, heating then cooling, comes back
// down through the very same luminosities.
TEST(LuminosityRangeTest, PointsRunBetweenTheEndsAndBackDownAlike) {
    TDaisyWld world(nullptr);
    world.Run(2, false, 0.8, 0.2);
    const TSweep& window = world.GetSweep();
    ASSERT_EQ(window.PointCount(), 101);
    EXPECT_EQ(window.Luminosity[0], 0.6);
    EXPECT_EQ(window.Luminosity[1], 0.6);
    // Point 1 is still the start, so point 100 is 99 steps up: 0.6 + 99 * 0.009 = 1.491.
    EXPECT_NEAR(window.Luminosity[100], 1.491, 1e-12);

    const struct {
        double from, to;
        std::int32_t points;
        bool heatThenCool;
    } cases[] = {
        {0.6, 1.4, 5, false}, {0.6, 1.4, 5, true}, {0.5, 2, 2, true}, {0.7, 1.3, 300, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to << ", " << c.points << " points"
                                        << (c.heatThenCool ? ", heat then cool" : ""));
        // The range changes the next sweep but not the species, so Sweep alone follows; the setup
        // from Run above still holds.
        world.SetLumRange(TLumRange{c.from, c.to, c.points});
        world.Sweep(c.heatThenCool);
        const TSweep& sweep = world.GetSweep();
        const int rising = c.points;
        // The top point is not repeated: 5 rising points give 9 in total and 2 give 3.
        ASSERT_EQ(sweep.PointCount(), c.heatThenCool ? 2 * rising - 1 : rising);
        EXPECT_EQ(sweep.Luminosity[0], c.from);
        EXPECT_EQ(sweep.Luminosity[std::size_t(rising - 1)], c.to);
        for (int p = 0; p < rising; ++p) {
            // rising is at least 2 here, so the division is valid; a range of one point is
            // refused, as the end of this test shows.
            const double step = (c.to - c.from) / (rising - 1);
            EXPECT_NEAR(sweep.Luminosity[std::size_t(p)], c.from + p * step, 1e-12) << p;
        }
        for (int p = rising; p < sweep.PointCount(); ++p) {
            // With 5 rising points the peak is point 4, so point 5 mirrors 3 and point 8 mirrors
            // 0.
            const auto mirror = std::size_t(2 * (rising - 1) - p);
            EXPECT_EQ(Bits(sweep.Luminosity[std::size_t(p)]), Bits(sweep.Luminosity[mirror])) << p;
            EXPECT_EQ(Bits(sweep.PlanetTemp[std::size_t(p)]), Bits(sweep.PlanetTemp[mirror])) << p;
        }
        // The window's X axis: 0 at factor 0.6.
        for (int p = 0; p < sweep.PointCount(); ++p)
            EXPECT_NEAR(sweep.X[std::size_t(p)],
                        (sweep.Luminosity[std::size_t(p)] - 0.6) * 0.9426846, 1e-12)
                << p;
    }
    EXPECT_THROW(world.SetLumRange(TLumRange{0.6, 1.4, 1}), std::invalid_argument);
}

// A chart's series take the sweep's number of points, and the window's again
// after it, with the visibility Setup gave them.
TEST(LuminosityRangeTest, TheChartTakesTheSweepsNumberOfPoints) {
    TGrData chart(nullptr, 13, 2, 15, false, false, false);
    TDaisyWld world(&chart);
    // 40 points up and 39 back down make 79, so the last index is 78.
    world.SetLumRange(TLumRange{0.6, 1.4, 40});
    world.Run(3, true, 0.8, 0.2);
    for (int slot = 1; slot <= 6; ++slot) {
        EXPECT_EQ(chart.GetSeries(slot)->GetLastIndex(), 78) << slot;
        EXPECT_TRUE(chart.IsVisible(slot)) << slot;
        double x, y;
        chart.GetSeries(slot)->GetPoint(78, x, y);
        EXPECT_EQ(y, (*world.GetSweep().Series(slot))[78]) << slot;
    }
    EXPECT_FALSE(chart.IsVisible(7));
    // An empty range goes back to the window's 101 points, and the series must grow again to
    // match.
    world.SetLumRange(std::nullopt);
    world.Run(3, false, 0.8, 0.2);
    for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(chart.GetSeries(slot)->GetLastIndex(), 100);
}

// What the world's own settling gives when each point starts from the areas
// the point before left: the reference a memory sweep must match.
TSweep CarriedByHand(TDaisyWld& world, const TSweep& plan) {
    TSweep want(plan.PointCount());
    want.NumSpecies = world.GetNumSpecies();
    // Done once, before the loop. Seeding inside it would lose the areas left by the point before,
    // which are what memory is about.
    world.SeedAreas();
    for (int p = 0; p < plan.PointCount(); ++p) {
        const auto at = std::size_t(p);
        world.SetLum(plan.Luminosity[at] * 0.0009426846);
        // Unlike Settle, this goes on from the areas held and does not return to the seed first.
        world.SettleAreas();
        want.Passes[at] = world.GetPasses();
        want.IfNoLifeTemp[at] = world.GetLifelessTemp();
        want.PlanetTemp[at] = world.GetPlanetTemp();
        double total = 0;
        for (int i = 1; i <= want.NumSpecies; ++i) {
            want.DaisyCover[std::size_t(i - 1)][at] = 100 * world.GetCover(i).Area;
            // Summed as fractions in species order and scaled once at the end. The results are
            // compared bit for bit, and another order of operations could round differently.
            total = total + world.GetCover(i).Area;
        }
        want.AllDaisyCover[at] = 100 * total;
    }
    return want;
}

TEST(MemoryTest, EachPointStartsFromTheAreasThePointBeforeLeft) {
    const struct {
        int species;
        double white, black;
        bool heatThenCool;
        std::optional<TLumRange> range;
    } cases[] = {{2, 0.8, 0.2, true, {}},
                 {2, 0.8, 0.2, false, {}},
                 {4, 0.5, 0.1, true, {}},
                 {10, 1, 0, true, TLumRange{0.5, 1.8, 60}},
                 {0, 0.8, 0.2, true, {}}};
    // Tries the one-point path and the one a new world picks for itself, which may be the same;
    // both have to agree with the reference to the last bit.
    for (const TSweepPath path : {TSweepPath::OnePoint, TDaisyWld(nullptr).GetSweepPath()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.species << " species"
                         << ", path " << int(path) << (c.heatThenCool ? ", heat then cool" : ""));
            TDaisyWld world(nullptr);
            world.SetSweepPath(path);
            world.SetMemory(true);
            world.SetLumRange(c.range);
            world.Run(c.species, c.heatThenCool, c.white, c.black);
            TDaisyWld byHand(nullptr);
            byHand.Setup(c.species, c.white, c.black);
            const TSweep want = CarriedByHand(byHand, world.GetSweep());
            const TSweep& got = world.GetSweep();
            ASSERT_EQ(got.Passes, want.Passes);
            for (int k = 1; k <= TSweep::AllDaisy + c.species; ++k)
                for (int p = 0; p < got.PointCount(); ++p)
                    ASSERT_EQ(Bits((*got.Series(k))[std::size_t(p)]),
                              Bits((*want.Series(k))[std::size_t(p)]))
                        << TSweep::SeriesName(k) << ", point " << p;
        }
    }
}

// Memory off, after a memory sweep, is the sweep as it always was.
TEST(MemoryTest, OffGivesTheSweepWithoutMemory) {
    TDaisyWld fresh(nullptr);
    fresh.Run(4, true, 0.5, 0.1);
    TDaisyWld world(nullptr);
    world.SetMemory(true);
    world.Run(4, true, 0.5, 0.1);
    // Guards the test itself: if memory made no difference here, the equality at the end would
    // prove nothing.
    EXPECT_NE(world.GetSweep().Passes, fresh.GetSweep().Passes);
    world.SetMemory(false);
    world.Run(4, true, 0.5, 0.1);
    EXPECT_TRUE(SameBits(world.GetSweep(), fresh.GetSweep()));
}

// Heating then cooling with memory draws the loop: an established cover
// keeps the planet alive to a brighter star than life, coming back from the
// seed on the way down, returns at; and it stays alive to a dimmer star on
// the way down than it took hold at on the way up.
TEST(MemoryTest, HeatThenCoolDrawsTheHysteresisLoop) {
    const struct {
        int species;
        double white, black;
        std::optional<TLumRange> range;
    } cases[] = {{2, 0.8, 0.2, {}},
                 {1, 0.5, 0.5, {}},
                 {1, 0.75, 0.75, {}},
                 {4, 0.9, 0.1, {}},
                 {10, 1, 0, TLumRange{0.4, 2, 200}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.species << " species between " << c.black << " and " << c.white);
        TDaisyWld world(nullptr);
        world.SetMemory(true);
        world.SetLumRange(c.range);
        world.Run(c.species, true, c.white, c.black);
        const TSweep& sweep = world.GetSweep();
        // The first brightest point splits the sweep into its rising and falling branches: 49 for
        // the window's sweep, 199 for the range of 200 points.
        int peak = 0;
        for (int p = 0; p < sweep.PointCount(); ++p)
            if (sweep.Luminosity[std::size_t(p)] > sweep.Luminosity[std::size_t(peak)]) peak = p;
        // The brightest and dimmest alive luminosity of each branch.
        double riseFrom = 1e300, riseTo = -1, fallFrom = 1e300, fallTo = -1;
        for (int p = 0; p < sweep.PointCount(); ++p) {
            bool alive = false;
            for (int i = 0; i < c.species; ++i)
                alive = alive || sweep.DaisyCover[std::size_t(i)][std::size_t(p)] > 1.5;
            if (!alive) continue;
            const double f = sweep.Luminosity[std::size_t(p)];
            double& from = p <= peak ? riseFrom : fallFrom;
            double& to = p <= peak ? riseTo : fallTo;
            from = std::min(from, f);
            to = std::max(to, f);
        }
        // A branch without life would keep its -1, and the comparison of riseTo with fallTo could
        // then pass for nothing.
        ASSERT_GT(riseTo, 0);
        ASSERT_GT(fallTo, 0);
        EXPECT_GT(riseTo, fallTo);
        EXPECT_LT(fallFrom, riseFrom);
    }
}

// A step is settling's own pass: from the seed, as many steps as settling
// took give the settled areas, bit for bit.
TEST(PassTest, AsManyPassesAsSettlingTookGiveTheSettledAreas) {
    const struct {
        int species;
        double white, black, factor;
    } cases[] = {{2, 0.8, 0.2, 1.0},
                 {4, 0.5, 0.1, 0.717},
                 {10, 1, 0, 0.9},
                 {1, 0.3, 0.3, 1.4},
                 {0, 0.8, 0.2, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.species << " species, factor " << c.factor);
        TDaisyWld settled(nullptr);
        settled.Setup(c.species, c.white, c.black);
        settled.SetLum(c.factor * 0.0009426846);
        settled.Settle();
        TDaisyWld stepped(nullptr);
        stepped.Setup(c.species, c.white, c.black);
        stepped.SetLum(c.factor * 0.0009426846);
        // Pass goes on from the areas held, so they are put at the seed that Settle starts from.
        stepped.SeedAreas();
        for (int k = 0; k < settled.GetPasses(); ++k) stepped.Pass();
        for (int i = 1; i <= c.species; ++i)
            EXPECT_EQ(Bits(stepped.GetCover(i).Area), Bits(settled.GetCover(i).Area)) << i;
        EXPECT_EQ(Bits(stepped.GetLifelessTemp()), Bits(settled.GetLifelessTemp()));
        // A step's temperature is that of the areas it left.
        const double planetTemp = stepped.GetPlanetTemp();
        // UpdateTemps works the temperatures out again from the areas. No change means the last
        // Pass did so after it moved the areas, not before.
        stepped.UpdateTemps();
        EXPECT_EQ(Bits(stepped.GetPlanetTemp()), Bits(planetTemp));
    }
}

TEST(PassTest, CullRemovesAFractionOfEveryAreaDownToTheSeed) {
    TDaisyWld world(nullptr);
    world.Setup(3, 0.8, 0.2);
    world.SetLum(1.0 * 0.0009426846);
    world.Settle();
    std::vector<double> settled;
    for (int i = 1; i <= 3; ++i) settled.push_back(world.GetCover(i).Area);
    // With an area above 0.2 a cull of one half still leaves more than the floor, so the fractions
    // below do not test the floor alone.
    ASSERT_GT(*std::max_element(settled.begin(), settled.end()), 0.2);

    for (const double fraction : {0.0, 0.5, 0.97, 1.0}) {
        SCOPED_TRACE(testing::Message() << "fraction " << fraction);
        // A copy for each fraction, so each cull starts from the settled areas and not from the
        // last cull's.
        TDaisyWld culled = world;
        culled.Cull(fraction);
        for (int i = 1; i <= 3; ++i) {
            // Written as a - f * a because the check is exact, and a * (1 - f) may round
            // differently. An area of 0.4 gives 0.2 at 0.5 and 0.012 at 0.97; at 1.0 nothing is
            // left and the seed of 0.01 takes over.
            const double left =
                settled[std::size_t(i - 1)] - fraction * settled[std::size_t(i - 1)];
            EXPECT_EQ(culled.GetCover(i).Area, std::max(left, 0.01)) << i;
        }
        // The temperatures follow the areas the cull left.
        TDaisyWld same = culled;
        same.UpdateTemps();
        EXPECT_EQ(Bits(culled.GetPlanetTemp()), Bits(same.GetPlanetTemp()));
    }
    for (const double fraction : {-0.1, 1.5, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(world.Cull(fraction), std::invalid_argument) << fraction;
}

}  // namespace
