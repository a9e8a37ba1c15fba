#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "parameter.h"
#include "sweepparameters.h"
#include "tdaisywld.h"

namespace {

bool SameBits(const TSweep& a, const TSweep& b) {
    const auto same = [](const TSweep::Points& x, const TSweep::Points& y) {
        if (x.size() != y.size()) return false;
        for (std::size_t p = 0; p < x.size(); ++p)
            if (std::bit_cast<std::uint64_t>(x[p]) != std::bit_cast<std::uint64_t>(y[p]))
                return false;
        return true;
    };
    if (a.NumSpecies != b.NumSpecies || a.Passes != b.Passes || !same(a.X, b.X) ||
        !same(a.Luminosity, b.Luminosity))
        return false;
    for (std::int32_t k = 1; k <= TSweep::AllDaisy + a.NumSpecies; ++k)
        if (!same(*a.Series(k), *b.Series(k))) return false;
    return true;
}

// Each new parameter's domain, and the luminosity range's order; the
// message names the value as the front ends will show it.
TEST(SweepParametersTest, CheckRefusesValuesOutsideTheirDomains) {
    const struct {
        const char* name;
        void (*change)(SweepParameters&);
        std::optional<Parameter> parameter;  // none when accepted
        const char* message;
    } cases[] = {
        {"the defaults", [](SweepParameters&) {}, {}, ""},
        {"every constant changed, with memory and a range",
         [](SweepParameters& p) {
             p.memory = true;
             p.optimumTemp = -5;
             p.growthCoefficient = 0.01;
             p.seedCover = 0.2;
             p.bareAlbedo = 1;
             p.luminosity = TLumRange{0.5, 2, 2};
         },
         {},
         ""},
        {"growth coefficient 0", [](SweepParameters& p) { p.growthCoefficient = 0; },
         Parameter::GrowthCoefficient, "'0' is not above 0"},
        {"seed cover 0", [](SweepParameters& p) { p.seedCover = 0; }, Parameter::SeedCover,
         "'0' is not above 0 and below 1"},
        {"seed cover 1", [](SweepParameters& p) { p.seedCover = 1; }, Parameter::SeedCover,
         "'1' is not above 0 and below 1"},
        // Ten seeds of 0.2 would leave the bare ground at -1.
        {"seeds that do not fit",
         [](SweepParameters& p) {
             p.species = 10;
             p.seedCover = 0.2;
         },
         Parameter::SeedCover, "'0.2' for each of 10 species covers more than the planet"},
        {"bare albedo 1.5", [](SweepParameters& p) { p.bareAlbedo = 1.5; }, Parameter::BareAlbedo,
         "'1.5' is not between 0 and 1"},
        {"optimum NaN",
         [](SweepParameters& p) { p.optimumTemp = std::numeric_limits<double>::quiet_NaN(); },
         Parameter::OptimumTemp, "'nan' is not a finite number"},
        {"luminosity from 0",
         [](SweepParameters& p) {
             p.luminosity = TLumRange{0, 1, 10};
         },
         Parameter::LuminosityFrom, "'0' is not above 0"},
        {"one point",
         [](SweepParameters& p) {
             p.luminosity = TLumRange{0.6, 1.4, 1};
         },
         Parameter::Points, "'1' is not a whole number from 2 to 100000"},
        {"too many points",
         [](SweepParameters& p) {
             p.luminosity = TLumRange{0.6, 1.4, 100'001};
         },
         Parameter::Points, "'100001' is not a whole number from 2 to 100000"},
        {"a falling range",
         [](SweepParameters& p) {
             p.luminosity = TLumRange{1.4, 0.6, 10};
         },
         Parameter::LuminosityTo, "'0.6' is not above '1.4'"},
        {"an empty range",
         [](SweepParameters& p) {
             p.luminosity = TLumRange{1, 1, 10};
         },
         Parameter::LuminosityTo, "'1' is not above '1'"},
    };
    for (const auto& c : cases) {
        SweepParameters parameters;
        c.change(parameters);
        const std::optional<ParameterProblem> problem = CheckSweep(parameters);
        if (!c.parameter) {
            EXPECT_FALSE(problem) << c.name << ": " << problem->message;
            EXPECT_TRUE(parameters.Kept()) << c.name;
            EXPECT_NO_THROW(RunSweep(parameters)) << c.name;
            continue;
        }
        ASSERT_TRUE(problem) << c.name;
        EXPECT_EQ(problem->parameter, *c.parameter) << c.name;
        EXPECT_EQ(problem->message, c.message) << c.name;
    }
}

// The defaults are the window's sweep, bit for bit; every other value
// reaches the world.
TEST(SweepParametersTest, RunSweepGivesTheWorldEveryParameter) {
    SweepParameters parameters;
    parameters.species = 4;
    parameters.white = 0.5;
    parameters.black = 0.1;
    parameters.heatThenCool = true;
    TDaisyWld plain(nullptr);
    plain.Run(4, true, 0.5, 0.1);
    EXPECT_TRUE(SameBits(RunSweep(parameters), plain.GetSweep()));

    parameters.memory = true;
    parameters.deathRate = 0.25;
    parameters.insulation = 1.5e9;
    parameters.optimumTemp = 25;
    parameters.growthCoefficient = 0.004;
    parameters.seedCover = 0.02;
    parameters.bareAlbedo = 0.45;
    parameters.luminosity = TLumRange{0.7, 1.3, 31};
    TDaisyWld world(nullptr);
    world.SetConstants({.DeathRate = 0.25,
                        .Insulation = 1.5e9,
                        .OptimumTemp = 25,
                        .GrowthCoefficient = 0.004,
                        .SeedCover = 0.02,
                        .BareAlbedo = 0.45});
    world.SetMemory(true);
    world.SetLumRange(TLumRange{0.7, 1.3, 31});
    world.Run(4, true, 0.5, 0.1);
    const TSweep sweep = RunSweep(parameters);
    EXPECT_EQ(sweep.PointCount(), 61);
    EXPECT_TRUE(SameBits(sweep, world.GetSweep()));
}

// Albedos given one by one as the spread lays them out are the spread, bit
// for bit, along every path a sweep takes: the lanes, one point at a time,
// memory, and the equilibrium rule.
TEST(SweepParametersTest, AlbedosGivenAsTheSpreadGiveItsNumbersBitForBit) {
    const struct {
        std::int32_t species;
        double white, black;
        bool memory;
        TSettleRule settle;
    } cases[] = {
        {2, 0.8, 0.2, false, TSettleRule::Window},
        {1, 0.8, 0.35, false, TSettleRule::Window},
        {7, 0.9, 0.1, false, TSettleRule::Window},
        {10, 1, 0, true, TSettleRule::Window},
        {3, 0.75, 0.25, false, TSettleRule::Equilibrium},
    };
    for (const auto& c : cases) {
        SweepParameters spread;
        spread.species = c.species;
        spread.white = c.white;
        spread.black = c.black;
        spread.memory = c.memory;
        spread.settle = c.settle;
        spread.heatThenCool = true;
        TDaisyWld laid(nullptr);
        laid.Setup(c.species, c.white, c.black);
        std::vector<double> albedos;
        for (std::int32_t i = 1; i <= laid.GetNumSpecies(); ++i)
            albedos.push_back(laid.GetCover(i).Albedo);
        SweepParameters given = spread;
        SetAlbedos(given, albedos);
        EXPECT_EQ(given.species, c.species);
        EXPECT_FALSE(CheckSweep(given)) << c.species;
        for (const TSweepPath path : {TSweepEngine::DefaultPath(), TSweepPath::OnePoint}) {
            TDaisyWld a(nullptr), b(nullptr);
            a.SetSweepPath(path);
            b.SetSweepPath(path);
            RunSweep(spread, a);
            RunSweep(given, b);
            EXPECT_TRUE(SameBits(a.GetSweep(), b.GetSweep())) << c.species << " species";
        }
    }
}

// The species are the same whatever their order: each keeps its curve,
// which moves with it; only the order of sums can tell them apart.
TEST(SweepParametersTest, UnorderedAlbedosGiveTheSortedCoversPermuted) {
    const std::vector<double> unordered = {0.7, 0.25, 0.55, 0.4};
    const std::vector<std::size_t> sortedIndex = {3, 0, 2, 1};  // of each in the sorted list
    for (const TSettleRule settle : {TSettleRule::Window, TSettleRule::Equilibrium}) {
        SweepParameters given, sorted;
        given.settle = sorted.settle = settle;
        SetAlbedos(given, unordered);
        SetAlbedos(sorted, {0.25, 0.4, 0.55, 0.7});
        const TSweep a = RunSweep(given);
        const TSweep b = RunSweep(sorted);
        ASSERT_EQ(a.NumSpecies, 4);
        for (std::size_t p = 0; p < a.Luminosity.size(); ++p) {
            EXPECT_NEAR(a.PlanetTemp[p], b.PlanetTemp[p], 1e-9) << p;
            for (std::size_t k = 0; k < unordered.size(); ++k)
                EXPECT_NEAR(a.DaisyCover[k][p], b.DaisyCover[sortedIndex[k]][p], 1e-9)
                    << "species " << k + 1 << " at point " << p;
        }
    }
}

// The world refuses a list that would make no table of species, whoever
// skipped the reading that words it.
TEST(SweepParametersTest, TheWorldRefusesAlbedosNoTableHolds) {
    const std::vector<double> cases[] = {
        {},
        std::vector<double>(101, 0.5),
        {0.5, 1.5},
        {-0.1},
        {std::numeric_limits<double>::quiet_NaN()},
        {0.3, 0.6, 0.3},
    };
    for (const std::vector<double>& albedos : cases) {
        TDaisyWld world(nullptr);
        EXPECT_THROW(world.Setup(albedos), std::invalid_argument) << albedos.size();
    }
}

}  // namespace
