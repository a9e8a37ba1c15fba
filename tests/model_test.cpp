#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>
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

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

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
    void Run(int species, bool heatThenCool, double white, double black) {
        world.Setup(species, white, black);
        world.Sweep(heatThenCool);
    }
    // Every value of every series at one point.
    std::vector<double> PointValues(int point) const {
        std::vector<double> v;
        for (int slot = 1; slot <= 13; ++slot) {
            v.push_back(X(slot, point));
            v.push_back(Y(slot, point));
        }
        return v;
    }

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

TEST_F(WorldTest, HeatThenCoolRetracesTheHeatingHalf) {
    Run(2, true, 0.8, 0.2);
    EXPECT_NEAR(X(IfNoLife, 49), 0.8144794944, 5e-11);
    EXPECT_NEAR(Y(IfNoLife, 49), 52.0444, 5e-5);
    EXPECT_NEAR(Y(Temperature, 49), 52.0444, 5e-5);
    EXPECT_EQ(Y(Daisy1, 49), 1);
    EXPECT_EQ(Y(Daisy1 + 1, 49), 1);
    EXPECT_EQ(PointValues(50), PointValues(48));
    EXPECT_EQ(PointValues(97), PointValues(0));
    EXPECT_EQ(PointValues(1), PointValues(0));
    EXPECT_NEAR(X(IfNoLife, 100), -0.0509049684, 5e-11);
    EXPECT_NEAR(Y(IfNoLife, 100), -18.9872, 5e-5);
    EXPECT_NEAR(Y(Temperature, 100), -18.9872, 5e-5);
}

TEST_F(WorldTest, LifelessPlanetAtUnitLuminosityIsAtTheGrowthOptimum) {
    world.Setup(0, 0.8, 0.2);
    world.SetLum(0.0009426846);
    world.Settle();
    EXPECT_NEAR(world.GetLifelessTemp(), 22.4999998, 5e-8);
}

TEST_F(WorldTest, NoSpeciesMeansNoLifeAndOnePassPerPoint) {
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
    Run(1, false, 0.8, 0.3);
    EXPECT_EQ(world.GetCover(1).Albedo, 0.3);
    const std::vector<double> first = PointValues(60);
    Run(1, false, 0.35, 0.3);
    EXPECT_EQ(PointValues(60), first);
}

TEST_F(WorldTest, EqualAlbedosGiveEqualAreas) {
    Run(5, false, 0.4, 0.4);
    for (int p = 0; p <= 100; ++p)
        for (int slot = Daisy1 + 1; slot < Daisy1 + 5; ++slot)
            EXPECT_EQ(Y(slot, p), Y(Daisy1, p)) << "point " << p << ", slot " << slot;
}

TEST_F(WorldTest, CompetingSpeciesSettleSlowlyButExactly) {
    Run(4, false, 0.5, 0.1);
    EXPECT_EQ(world.GetPassCounts()[14], 1534);
}

TEST_F(WorldTest, RunsAreRepeatableAndFewerSpeciesKeepOldPoints) {
    Run(6, true, 0.9, 0.1);
    std::vector<std::vector<double>> first;
    for (int p = 0; p <= 100; ++p) first.push_back(PointValues(p));
    Run(6, true, 0.9, 0.1);
    for (int p = 0; p <= 100; ++p) EXPECT_EQ(PointValues(p), first[p]) << p;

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
    std::vector<TSweep> together(std::size(runs));
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < std::size(runs); ++i) {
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

TEST(WorldsTest, RefuseAlbedosOutsideZeroToOne) {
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
