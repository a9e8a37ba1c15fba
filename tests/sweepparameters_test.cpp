#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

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

}  // namespace
