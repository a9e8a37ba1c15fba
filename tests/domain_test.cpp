/*
 * Sweeps the daisy model over a wide set of inputs and checks each result against a reference that
 * works out one point at a time. DomainSample builds the inputs; for each, the test sets up and
 * sweeps two worlds, one on the path under test and one on OnePoint. FirstDifference compares the
 * two sweeps, and then the test looks at the pass counts and at the points the sweep left in the
 * chart. A path the processor lacks is skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tdaisywld.h"
#include "tgrdata.h"
#include "txyarray.h"

namespace {

struct Inputs {
    int species;
    double white, black;
    bool heatThenCool;
};

// Every valid input the window can pass: the edges of the albedo range, equal
// albedos, and a fixed-seed sample of the rest.
std::vector<Inputs> DomainSample() {
    std::vector<Inputs> inputs;
    // The five edges give 15 pairs with b <= a, five of them equal, so the grid adds 11 * 2 * 15 =
    // 330 inputs to the 2500 drawn below.
    const double edges[] = {0.0, 1e-12, 0.5, 1 - 1e-12, 1.0};
    for (int n = 0; n <= 10; ++n)
        for (bool htc : {false, true})
            for (double a : edges)
                for (double b : edges)
                    if (b <= a) inputs.push_back({n, a, b, htc});
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> albedo(0.0, 1.0);
    std::uniform_int_distribution<int> species(0, 10);
    for (int i = 0; i < 2500; ++i) {
        double a = albedo(random), b = albedo(random);
        // Multiples of 10 are even, so these 250 equal pairs run with heatThenCool false; equal
        // albedos with it true come from the edge grid.
        if (i % 10 == 0) b = a;
        if (b > a) std::swap(a, b);
        inputs.push_back({species(random), a, b, i % 2 == 1});
    }
    return inputs;
}

// The series of two sweeps, bit for bit; an empty text when they agree.
std::string FirstDifference(const TSweep& got, const TSweep& want) {
    if (got.Passes != want.Passes) return "pass counts";
    // Comparing bits tells 0.0 from -0.0 and lets identical NaNs agree, neither of which == on
    // doubles would do.
    for (std::int32_t k = 1; k <= TSweep::AllDaisy + want.NumSpecies; ++k)
        for (std::size_t p = 0; p <= TSweep::LastPoint; ++p)
            if (std::bit_cast<std::uint64_t>((*got.Series(k))[p]) !=
                std::bit_cast<std::uint64_t>((*want.Series(k))[p]))
                return TSweep::SeriesName(k) + ", point " + std::to_string(p);
    return {};
}

class ModelDomainTest : public testing::TestWithParam<TSweepPath> {};

TEST_P(ModelDomainTest, EveryValidInputSettlesToFiniteBoundedCoversAsOnePointAtATime) {
    if (!TSweepEngine::Available(GetParam()))
        GTEST_SKIP() << "this processor has no " << SweepPathName(GetParam());
    TGrData chart(nullptr, 13, 2, 15, false, false, false);
    TDaisyWld world(&chart);
    world.SetSweepPath(GetParam());
    TDaisyWld onePoint(nullptr);
    onePoint.SetSweepPath(TSweepPath::OnePoint);
    int mostPasses = 0;
    Inputs slowest{};
    for (const Inputs& in : DomainSample()) {
        world.Setup(in.species, in.white, in.black);
        world.Sweep(in.heatThenCool);
        SCOPED_TRACE(testing::Message()
                     << in.species << " species, white " << in.white << ", black " << in.black
                     << (in.heatThenCool ? ", heat then cool" : ""));
        onePoint.Setup(in.species, in.white, in.black);
        onePoint.Sweep(in.heatThenCool);
        ASSERT_EQ(FirstDifference(world.GetSweep(), onePoint.GetSweep()), "");
        const auto& passes = world.GetPassCounts();
        const int most = *std::max_element(passes.begin(), passes.end());
        // A point that used up MaxPasses counts as not settled, so the largest count has to stay
        // below the limit.
        ASSERT_LT(most, TDaisyWld::MaxPasses);
        if (most > mostPasses) {
            mostPasses = most;
            slowest = in;
        }
        for (int slot = 1; slot <= 3 + in.species; ++slot) {
            for (int p = 0; p <= TDaisyWld::LastPoint; ++p) {
                double x, y;
                chart.GetSeries(slot)->GetPoint(p, x, y);
                ASSERT_TRUE(std::isfinite(x) && std::isfinite(y))
                    << "slot " << slot << ", point " << p;
                // Slots from 4 up are one per species and must lie within 1 to 70; slot 3 is
                // bounded only from above, and slots 1 and 2 need only be finite.
                if (slot >= 4) {
                    ASSERT_GE(y, 1.0) << "slot " << slot << ", point " << p;
                    ASSERT_LE(y, 70.0) << "slot " << slot << ", point " << p;
                }
                if (slot == 3) {
                    ASSERT_LE(y, 70.0) << "point " << p;
                }
            }
        }
    }
    // Seventeen significant digits are enough to read the same doubles back and repeat the slowest
    // input exactly.
    std::printf("Most passes at one point: %d (%d species, white %.17g, black %.17g%s)\n",
                mostPasses, slowest.species, slowest.white, slowest.black,
                slowest.heatThenCool ? ", heat then cool" : "");
}

// OnePoint is not in the list because it is the reference the others are compared with.
INSTANTIATE_TEST_SUITE_P(Paths, ModelDomainTest,
                         testing::Values(TSweepPath::Portable, TSweepPath::Avx2,
                                         TSweepPath::Avx512),
                         [](const testing::TestParamInfo<TSweepPath>& info) {
                             return info.param == TSweepPath::Avx512 ? "Avx512"
                                    : info.param == TSweepPath::Avx2 ? "Avx2"
                                                                     : "Portable";
                         });

}  // namespace
