#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "physics.h"
#include "tdaisywld.h"
#include "tsweepengine.h"

namespace {

// Bit patterns, so that NaNs (sign and payload too) and the sign of zero
// count: the lanes must do exactly what Settle does, even where the inputs
// make the model's numbers meaningless.
std::uint64_t Bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

struct Case {
    const char* name;
    std::int32_t species;
    double white, black;
    bool heatThenCool;
    double deathRate = TDaisyWld::DefaultDeathRate;
    double insulation = TDaisyWld::DefaultInsulation;
    bool makesNaN = false;
};

const Case Cases[] = {
    {"no species", 0, 0.8, 0.2, false},
    {"one species", 1, 0.8, 0.2, true},
    {"the default", 2, 0.8, 0.2, false},
    {"the default, heat then cool", 2, 0.8, 0.2, true},
    {"albedos 0 and 1", 2, 1, 0, true},
    {"the slow point", 4, 0.5, 0.1, false},
    {"the slow point, heat then cool", 4, 0.5, 0.1, true},
    {"equal albedos", 4, 0.4, 0.4, false},
    {"both albedos 0", 4, 0, 0, true},
    {"both albedos 1", 10, 1, 1, false},
    {"ten species 0 to 1", 10, 1, 0, false},
    {"ten species 0 to 1, heat then cool", 10, 1, 0, true},
    {"low death rate, low insulation", 4, 0.9, 0.1, false, 0.1, 1e9},
    {"high death rate, high insulation", 10, 1, 0, true, 0.6, 5e9},
    // The whitest species' local temperature is the fourth root of a
    // negative number.
    {"insulation beyond the planet's heat", 2, 0.8, 0.2, false, 0.3, 2e10, true},
    // The covers grow without bound until inf - inf.
    {"negative death rate", 2, 0.8, 0.2, true, -0.3, TDaisyWld::DefaultInsulation, true},
};

bool HasNaN(const TSweep& sweep) {
    for (std::int32_t k = 1; k <= TSweep::AllDaisy + sweep.NumSpecies; ++k)
        for (double y : *sweep.Series(k))
            if (std::isnan(y)) return true;
    return false;
}

void Sweep(TDaisyWld& world, const Case& c) {
    world.SetDeathRate(c.deathRate);
    world.SetInsulation(c.insulation);
    world.Setup(c.species, c.white, c.black);
    world.Sweep(c.heatThenCool);
}

// Every value of both sweeps and what each world's records hold afterwards.
void ExpectSameBits(const TDaisyWld& lanes, const TDaisyWld& onePoint) {
    const TSweep& got = lanes.GetSweep();
    const TSweep& want = onePoint.GetSweep();
    ASSERT_EQ(got.NumSpecies, want.NumSpecies);
    EXPECT_EQ(got.Passes, want.Passes);
    ASSERT_EQ(got.PointCount(), want.PointCount());
    for (std::int32_t c = 0; c < want.PointCount(); ++c) {
        const auto p = std::size_t(c);
        ASSERT_EQ(Bits(got.X[p]), Bits(want.X[p])) << "X, point " << c;
        for (std::int32_t k = 1; k <= TSweep::AllDaisy + want.NumSpecies; ++k)
            ASSERT_EQ(Bits((*got.Series(k))[p]), Bits((*want.Series(k))[p]))
                << TSweep::SeriesName(k) << ", point " << c << ": " << (*got.Series(k))[p]
                << " instead of " << (*want.Series(k))[p];
    }
    for (std::int32_t i = 0; i <= want.NumSpecies; ++i) {
        const TCover& a = lanes.GetCover(i);
        const TCover& b = onePoint.GetCover(i);
        EXPECT_EQ(Bits(a.Area), Bits(b.Area)) << "record " << i;
        EXPECT_EQ(Bits(a.Albedo), Bits(b.Albedo)) << "record " << i;
        EXPECT_EQ(Bits(a.Temp), Bits(b.Temp)) << "record " << i;
        EXPECT_EQ(Bits(a.Growth), Bits(b.Growth)) << "record " << i;
        EXPECT_EQ(Bits(a.Change), Bits(b.Change)) << "record " << i;
    }
    EXPECT_EQ(Bits(lanes.GetPlanetTemp()), Bits(onePoint.GetPlanetTemp()));
    EXPECT_EQ(Bits(lanes.GetLifelessTemp()), Bits(onePoint.GetLifelessTemp()));
    EXPECT_EQ(Bits(lanes.GetLum()), Bits(onePoint.GetLum()));
    EXPECT_EQ(lanes.GetPasses(), onePoint.GetPasses());
}

// The lane paths, each tested where the processor has it.
const TSweepPath LanePaths[] = {TSweepPath::Portable, TSweepPath::Avx2, TSweepPath::Avx512};

std::string PathName(TSweepPath path) {
    return path == TSweepPath::Avx512 ? "Avx512" : path == TSweepPath::Avx2 ? "Avx2" : "Portable";
}

class SweepEngineTest : public testing::TestWithParam<TSweepPath> {
protected:
    void SetUp() override {
        if (!TSweepEngine::Available(GetParam()))
            GTEST_SKIP() << "this processor has no " << PathName(GetParam());
        lanes.SetSweepPath(GetParam());
        onePoint.SetSweepPath(TSweepPath::OnePoint);
    }

    TDaisyWld lanes{nullptr};
    TDaisyWld onePoint{nullptr};
};

// One pair of worlds for the whole table, so that each sweep also starts
// from whatever the sweep before left in the lanes.
TEST_P(SweepEngineTest, EveryValueAndPassCountIsTheOnePointSweeps) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        Sweep(lanes, c);
        Sweep(onePoint, c);
        ExpectSameBits(lanes, onePoint);
        EXPECT_EQ(HasNaN(onePoint.GetSweep()), c.makesNaN);
    }
}

TEST_P(SweepEngineTest, TheSlowPointTakesItsPasses) {
    lanes.Run(4, false, 0.5, 0.1);
    EXPECT_EQ(lanes.GetPassCounts()[14], 1534);
}

// A point whose luminosity an earlier point has takes that point's values,
// however the repeats are spread: against the same luminosities each at a
// point of its own. Four species from 0.1 to 0.5 take the slow point in.
TEST_P(SweepEngineTest, ARepeatedLuminosityGivesWhatItsOwnPointWould) {
    constexpr std::int32_t Count = TSweep::LastPoint + 1;
    constexpr std::int32_t Distinct = 23;
    TSweep::Points distinct(Count);
    TSweep::Points repeated(Count);
    for (std::int32_t p = 0; p < Count; ++p)
        distinct[std::size_t(p)] = (p * 0.009 + 0.6) * physics::LumPerFactor;
    for (std::int32_t p = 0; p < Count; ++p)
        repeated[std::size_t(p)] = distinct[std::size_t(p * 37 % Distinct)];
    lanes.Setup(4, 0.5, 0.1);
    TSweep want(Count);
    TSweep got(Count);
    want.NumSpecies = got.NumSpecies = 4;
    TSweepEngine engine;
    const auto settle = [&](const TSweep::Points& lum, TSweep& sweep) {
        TSweepWork work = lanes.PlanSweep(false);
        work.Lum = &lum;
        work.Result = &sweep;
        engine.Settle(std::span(&work, 1), GetParam());
    };
    settle(distinct, want);
    settle(repeated, got);

    for (std::int32_t p = 0; p < Count; ++p) {
        const auto at = std::size_t(p);
        const auto own = std::size_t(p * 37 % Distinct);
        ASSERT_EQ(got.Passes[at], want.Passes[own]) << "point " << p;
        for (std::int32_t k = TSweep::IfNoLife; k <= TSweep::AllDaisy + got.NumSpecies; ++k)
            ASSERT_EQ(Bits((*got.Series(k))[at]), Bits((*want.Series(k))[own]))
                << TSweep::SeriesName(k) << ", point " << p;
    }
}

// Every constant and a luminosity range of any length reach the lanes as
// they reach Settle. 300 points heating then cooling make 599, more than
// the window's table of repeats was sized for.
TEST_P(SweepEngineTest, OtherConstantsAndRangesGiveTheOnePointSweeps) {
    const struct {
        const char* name;
        void (*change)(TModelConstants&);
        std::optional<TLumRange> range;
    } cases[] = {
        {"optimum 30", [](TModelConstants& c) { c.OptimumTemp = 30; }, {}},
        {"growth coefficient 0.006", [](TModelConstants& c) { c.GrowthCoefficient = 0.006; }, {}},
        {"seed cover 0.05", [](TModelConstants& c) { c.SeedCover = 0.05; }, {}},
        {"bare albedo 0.7", [](TModelConstants& c) { c.BareAlbedo = 0.7; }, {}},
        {"everything at once, 300 points",
         [](TModelConstants& c) {
             c.OptimumTemp = 18;
             c.GrowthCoefficient = 0.002;
             c.SeedCover = 0.002;
             c.BareAlbedo = 0.4;
             c.DeathRate = 0.25;
         },
         TLumRange{0.4, 2.2, 300}},
        {"7 points", [](TModelConstants&) {}, TLumRange{0.6, 1.4, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TModelConstants constants;
        c.change(constants);
        for (TDaisyWld* world : {&lanes, &onePoint}) {
            world->SetConstants(constants);
            world->SetLumRange(c.range);
            world->Run(6, true, 0.9, 0.1);
        }
        ExpectSameBits(lanes, onePoint);
    }
}

// The pass limit is a parameter, so it can be driven: with a small one every
// point that needs more passes stops at the limit, on every path alike.
TEST_P(SweepEngineTest, PointsStopAtThePassLimit) {
    for (const std::int32_t limit : {1, 2, 7, 40}) {
        for (const bool heatThenCool : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "limit " << limit << (heatThenCool ? ", heat then cool" : ""));
            TDaisyWld unlimited(nullptr);
            unlimited.SetSweepPath(TSweepPath::OnePoint);
            unlimited.Run(4, heatThenCool, 0.5, 0.1);
            TModelConstants constants;
            constants.MaxPasses = limit;
            for (TDaisyWld* world : {&lanes, &onePoint}) {
                world->SetConstants(constants);
                world->Run(4, heatThenCool, 0.5, 0.1);
            }
            ExpectSameBits(lanes, onePoint);
            const auto& want = unlimited.GetPassCounts();
            const auto& got = lanes.GetPassCounts();
            int atLimit = 0;
            for (std::size_t p = 0; p < got.size(); ++p) {
                EXPECT_EQ(got[p], std::min(want[p], limit)) << "point " << p;
                atLimit += got[p] == limit;
            }
            EXPECT_GT(atLimit, 50);
        }
    }
}

// Every sweep of a stream of many, whatever the lane count and whichever
// sweeps share the lanes, is what the sweep settled on its own one point at a
// time gives: reseeded, heat-then-cool and memory sweeps of every species
// count and constant in one call, NaN cases among them.
class SweepStreamTest : public testing::TestWithParam<std::tuple<TSweepPath, std::int32_t>> {};

TEST_P(SweepStreamTest, EverySweepIsTheOnePointSweep) {
    const auto [path, lanes] = GetParam();
    if (!TSweepEngine::Available(path)) GTEST_SKIP() << "this processor has no " << PathName(path);
    struct Stream {
        const Case& c;
        bool memory;
        std::optional<TLumRange> range;
    };
    std::vector<Stream> streams;
    for (const Case& c : Cases)
        for (const bool memory : {false, true}) streams.push_back({c, memory, std::nullopt});
    streams.push_back({Cases[5], true, TLumRange{0.5, 1.7, 9}});
    streams.push_back({Cases[11], false, TLumRange{0.4, 2.2, 300}});

    const auto prepare = [](TDaisyWld& world, const Stream& s) {
        world.SetDeathRate(s.c.deathRate);
        world.SetInsulation(s.c.insulation);
        world.SetMemory(s.memory);
        world.SetLumRange(s.range);
        world.Setup(s.c.species, s.c.white, s.c.black);
    };
    std::vector<TDaisyWld> worlds(streams.size(), TDaisyWld(nullptr));
    std::vector<TSweepWork> work;
    for (std::size_t k = 0; k < streams.size(); ++k) {
        prepare(worlds[k], streams[k]);
        work.push_back(worlds[k].PlanSweep(streams[k].c.heatThenCool));
    }
    TSweepEngine engine;
    engine.SetLanes(lanes);
    engine.Settle(work, path);

    for (std::size_t k = 0; k < streams.size(); ++k) {
        SCOPED_TRACE(testing::Message()
                     << streams[k].c.name << (streams[k].memory ? ", memory" : "") << ", sweep "
                     << k);
        TDaisyWld alone(nullptr);
        alone.SetSweepPath(TSweepPath::OnePoint);
        prepare(alone, streams[k]);
        alone.Sweep(streams[k].c.heatThenCool);
        const TSweep& got = worlds[k].GetSweep();
        const TSweep& want = alone.GetSweep();
        ASSERT_EQ(got.PointCount(), want.PointCount());
        EXPECT_EQ(got.Passes, want.Passes);
        for (std::int32_t p = 0; p < want.PointCount(); ++p)
            for (std::int32_t s = 1; s <= TSweep::AllDaisy + want.NumSpecies; ++s)
                ASSERT_EQ(Bits((*got.Series(s))[std::size_t(p)]),
                          Bits((*want.Series(s))[std::size_t(p)]))
                    << TSweep::SeriesName(s) << ", point " << p;
    }
}

// The lanes hold ten species. A sweep of more, in a stream of sweeps the
// lanes settle, is settled when it is planned, one point at a time, and its
// neighbours in the stream are settled as they would be without it.
TEST(SweepStreamTest, SweepsOfMoreSpeciesThanTheLanesHoldAreSettledOnePointAtATime) {
    std::vector<double> many(30);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = 0.15 + 0.02 * double(i);
    const std::vector<double> few = {0.25, 0.5, 0.75};
    for (const bool memory : {false, true}) {
        SCOPED_TRACE(memory ? "memory" : "from the seed");
        const auto prepare = [&](TDaisyWld& world, const std::vector<double>& albedos) {
            world.SetMemory(memory);
            world.SetLumRange(TLumRange{0.5, 1.7, 61});
            world.Setup(albedos);
        };
        std::vector<TDaisyWld> worlds(3, TDaisyWld(nullptr));
        std::vector<TSweepWork> work;
        for (std::size_t k = 0; k < worlds.size(); ++k) {
            prepare(worlds[k], k == 1 ? many : few);
            work.push_back(worlds[k].PlanSweep(true));
        }
        EXPECT_EQ(work[1].Count, 0);
        TSweepEngine().Settle(work, TDaisyWld(nullptr).GetSweepPath());
        for (std::size_t k = 0; k < worlds.size(); ++k) {
            TDaisyWld alone(nullptr);
            alone.SetSweepPath(TSweepPath::OnePoint);
            prepare(alone, k == 1 ? many : few);
            alone.Sweep(true);
            TDaisyWld ownPath(nullptr);
            prepare(ownPath, k == 1 ? many : few);
            ownPath.Sweep(true);
            for (const TDaisyWld* world : {&worlds[k], &ownPath}) {
                const TSweep& got = world->GetSweep();
                const TSweep& want = alone.GetSweep();
                ASSERT_EQ(got.NumSpecies, want.NumSpecies);
                ASSERT_EQ(got.PointCount(), want.PointCount());
                EXPECT_EQ(got.Passes, want.Passes);
                for (std::int32_t s = 1; s <= TSweep::AllDaisy + want.NumSpecies; ++s)
                    for (std::int32_t p = 0; p < want.PointCount(); ++p)
                        ASSERT_EQ(Bits((*got.Series(s))[std::size_t(p)]),
                                  Bits((*want.Series(s))[std::size_t(p)]))
                            << "sweep " << k << ", " << TSweep::SeriesName(s) << ", point " << p;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    PathsAndLanes, SweepStreamTest,
    testing::Combine(testing::ValuesIn(LanePaths), testing::ValuesIn(TSweepEngine::LaneCounts)),
    [](const testing::TestParamInfo<std::tuple<TSweepPath, std::int32_t>>& info) {
        return PathName(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param)) +
               "_lanes";
    });

TEST(SweepStreamTest, OnlyTheLaneCountsThereAreAreTaken) {
    TSweepEngine engine;
    for (const std::int32_t lanes : {-8, 1, 7, 12, 64})
        EXPECT_THROW(engine.SetLanes(lanes), std::invalid_argument) << lanes;
    EXPECT_NO_THROW(engine.SetLanes(0));
}

INSTANTIATE_TEST_SUITE_P(Paths, SweepEngineTest, testing::ValuesIn(LanePaths),
                         [](const testing::TestParamInfo<TSweepPath>& info) {
                             return PathName(info.param);
                         });

// CTest runs this as it is and with DAISY_SWEEP_PATH set to each path.
TEST(SweepPathTest, WorldsTakeTheFastestPathUnlessTheEnvironmentSaysOtherwise) {
    const char* setting = std::getenv("DAISY_SWEEP_PATH");
    const std::string_view forced = setting ? setting : "";
    const TSweepProcessor cpu = TSweepProcessor::ThisOne();
    TSweepPath expected = cpu.Avx512 && TSweepEngine::RootTimes().EightPay() ? TSweepPath::Avx512
                          : cpu.Avx2                                         ? TSweepPath::Avx2
                                                                             : TSweepPath::Portable;
    for (const TSweepPath path :
         {TSweepPath::OnePoint, TSweepPath::Portable, TSweepPath::Avx2, TSweepPath::Avx512})
        if (forced == SweepPathName(path) && TSweepEngine::Available(path)) expected = path;
    EXPECT_EQ(TDaisyWld(nullptr).GetSweepPath(), expected);
}

// The choice on processors of every kind, the measurement's verdict given:
// a path is taken only where the processor has it, the wider vectors only
// where they pay or are asked for, and a path asked for that the processor
// lacks is refused in so many words.
TEST(SweepPathTest, APathIsTakenOnlyWhereTheProcessorHasIt) {
    const TSweepProcessor none{}, avx2{true, false}, avx512{true, true};
    const struct {
        const char* forced;
        TSweepProcessor cpu;
        bool eightPay;
        TSweepPath path;
        const char* refused;  // what the refusal names, or null
        bool measured;
    } cases[] = {
        {"", none, true, TSweepPath::Portable, nullptr, false},
        {"", avx2, true, TSweepPath::Avx2, nullptr, false},
        {"", avx512, false, TSweepPath::Avx2, nullptr, true},
        {"", avx512, true, TSweepPath::Avx512, nullptr, true},
        {"something else", avx512, true, TSweepPath::Avx512, nullptr, true},
        {"onepoint", avx512, true, TSweepPath::OnePoint, nullptr, false},
        {"portable", avx512, true, TSweepPath::Portable, nullptr, false},
        {"avx2", avx512, true, TSweepPath::Avx2, nullptr, false},
        {"avx512", avx512, false, TSweepPath::Avx512, nullptr, false},
        {"avx512", avx2, true, TSweepPath::Avx2,
         "DAISY_SWEEP_PATH=avx512: this processor has no AVX-512F", false},
        {"avx512", none, true, TSweepPath::Portable, "AVX-512F", false},
        {"avx2", none, true, TSweepPath::Portable,
         "DAISY_SWEEP_PATH=avx2: this processor has no AVX2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "'" << c.forced << "' on a processor with" << (c.cpu.Avx2 ? " AVX2" : "")
                     << (c.cpu.Avx512 ? " AVX-512F" : ""));
        static bool measured, eightPay;
        measured = false;
        eightPay = c.eightPay;
        const TSweepChoice choice = TSweepEngine::ChoosePath(c.forced, c.cpu, [] {
            measured = true;
            return eightPay;
        });
        EXPECT_EQ(choice.Path, c.path) << SweepPathName(choice.Path);
        EXPECT_EQ(measured, c.measured);
        if (c.refused)
            EXPECT_NE(choice.Refused.find(c.refused), std::string::npos) << choice.Refused;
        else
            EXPECT_EQ(choice.Refused, "");
    }
}

// Eight-double vectors pay where a root costs half as much at eight doubles
// as at four (an AMD EPYC), not where it costs the same (an Intel Xeon), nor
// where the processor lacks either width.
TEST(SweepPathTest, EightDoublesPayOnlyWhereTheirRootsAreClearlyFaster) {
    const struct {
        TRootTimes times;
        bool pay;
    } cases[] = {
        {{0.65, 0.34}, true}, {{0.85, 0.91}, false}, {{0.65, 0.60}, false},
        {{0.65, 0}, false},   {{0, 0.34}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.times.EightPay(), c.pay)
            << c.times.Four << " ns at four, " << c.times.Eight << " at eight";
}

}  // namespace
