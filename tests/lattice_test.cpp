#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <system_error>

#include "bandpool.h"
#include "cellpalette.h"
#include "heatfield.h"
#include "lattice.h"
#include "latticecsv.h"
#include "latticeframe.h"
#include "latticerun.h"
#include "orderedpool.h"
#include "runguard.h"
#include "runoptions.h"
#include "runtool.h"
#include "scratchfolder.h"
#include "tgrout.h"
#include "timerun.h"

namespace {

LatticeRun ConstantLattice(double factor, std::int64_t steps, std::int32_t side) {
    LatticeRun run;
    run.run.luminosity = LuminositySchedule(factor);
    run.run.steps = steps;
    run.shape.width = side;
    run.shape.height = side;
    run.shape.threads = 2;
    return run;
}

// Each species' cover as a share, averaged over the rows after step from.
std::vector<double> MeanCovers(const RunTable& table, std::int64_t from) {
    std::vector<double> mean(std::size_t(table.species), 0);
    std::int64_t rows = 0;
    for (const RunTable::Row& row : table.rows) {
        if (row.step <= from) continue;
        ++rows;
        for (std::size_t k = 0; k < mean.size(); ++k) mean[k] += row.daisy[k] / 100;
    }
    for (double& m : mean) m /= double(rows);
    return mean;
}

// With global, a step's expected change of each cover is the model's pass,
// so a large lattice stays within its fluctuations of the model's run. With
// 65,536 cells a cover of x fluctuates by about sqrt(x / 65536) < 0.004 a
// step, and the mean of 1,000 steps far less; single steps do not stay
// within 0.01 on every lattice, and are not asked to.
TEST(LatticeMeanFieldTest, AGlobalLatticeFollowsTheModelsRunOnAverage) {
    const struct {
        std::int32_t species;
        double white, black, factor;
    } cases[] = {{2, 0.8, 0.2, 1.0}, {2, 0.8, 0.2, 0.8}, {5, 0.8, 0.2, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.species) + " species at factor " + std::to_string(c.factor));
        LatticeRun lattice = ConstantLattice(c.factor, 4000, 256);
        lattice.shape.radius.reset();
        lattice.run.parameters = {.species = c.species, .white = c.white, .black = c.black};
        const LatticeTable cells = lattice.Run();
        ASSERT_FALSE(cells.run.invalidStep);
        const RunTable model = lattice.run.Run();
        ASSERT_FALSE(model.invalidStep);

        const std::vector<double> onCells = MeanCovers(cells.run, 3000);
        const std::vector<double> ofModel = MeanCovers(model, 3000);
        bool someLive = false;
        for (std::size_t k = 0; k < onCells.size(); ++k) {
            EXPECT_NEAR(onCells[k], ofModel[k], 0.01) << "species " << k + 1;
            someLive = someLive || ofModel[k] > 0.1;
        }
        EXPECT_TRUE(someLive);
    }
}

// Single steps depart from the model's run by the noise of the cells, as
// one over the square root of their number: a lattice of 4 times the cells
// about halves the spread. A lattice whose rows followed the mean too
// closely, or drifted, would show another ratio.
TEST(LatticeMeanFieldTest, SingleStepsSpreadLessAsTheLatticeGrows) {
    const auto spread = [](std::int32_t side) {
        LatticeRun lattice = ConstantLattice(1, 2000, side);
        lattice.shape.radius.reset();
        const LatticeTable cells = lattice.Run();
        const RunTable model = lattice.run.Run();
        double squares = 0;
        std::int64_t count = 0;
        for (std::size_t r = 500; r < cells.run.rows.size(); ++r)
            for (std::size_t k = 0; k < 2; ++k) {
                const double d = (cells.run.rows[r].daisy[k] - model.rows[r].daisy[k]) / 100;
                squares += d * d;
                ++count;
            }
        return std::sqrt(squares / double(count));
    };
    const double small = spread(64);
    const double large = spread(128);
    EXPECT_GT(small, 0.002);
    EXPECT_NEAR(small / large, 2, 0.4);
}

// Births and deaths, counted over many steps, against the probabilities the
// state before each step gives them. Growth is held at 1 (a growth
// coefficient of 1e-12), so a bare cell's chance is 0.25 x max(share, seed
// cover) with the share counted here from the cells. The counts are sums of
// independent draws: each must lie within 5 standard deviations of its
// expectation (a chance of about 1 in 1.7 million for a sound step); the
// seed is fixed, so the test gives the same answer every time.
//
// With diffusion the growth is real, at each cell's temperature in the field
// of the state before the step, so that a rule reading another cell's or the
// planet's temperature is caught; with seed rain the floor of the share is
// the rain over 0.25.
TEST(LatticeStepTest, BirthsAndDeathsFollowTheirProbabilities) {
    const struct {
        const char* name;
        std::optional<std::int32_t> radius;
        std::optional<double> seedRain;
        double diffusion;
    } cases[] = {
        {"global", std::nullopt, std::nullopt, 0}, {"radius 1", 1, std::nullopt, 0},
        {"radius 3", 3, std::nullopt, 0},          {"global, seed rain", std::nullopt, 0.001, 0},
        {"radius 1, no seed rain", 1, 0.0, 0},     {"diffusion 3", 1, std::nullopt, 3},
        {"diffusion 30, seed rain", 1, 0.01, 30},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::optional<std::int32_t>& radius = test.radius;
        TModelConstants constants;
        if (test.diffusion == 0) constants.GrowthCoefficient = 1e-12;
        constants.SeedCover = 0.02;
        const double floor = test.seedRain ? *test.seedRain / 0.25 : constants.SeedCover;
        Lattice::Shape shape{.width = 96,
                             .height = 80,
                             .radius = radius,
                             .barren = 0.2,
                             .seed = 7,
                             .threads = 2,
                             .seedRain = test.seedRain,
                             .diffusion = test.diffusion};
        Lattice lattice(shape, constants, 3, {0.5, 0.25, 0.5, 0.75});
        lattice.Sow({0.1, 0.2, 0.1});
        const std::int32_t w = lattice.Width(), h = lattice.Height();
        const double cells = double(w) * h;
        const double lum = 0.0009426846;

        std::array<double, 4> born{}, bornMean{}, bornVariance{};
        double died = 0, diedMean = 0, diedVariance = 0;
        for (std::int32_t step = 0; step < 300; ++step) {
            const std::vector<std::uint8_t>& c = lattice.Cells();
            const std::vector<double> field = lattice.Field(lum);
            const double death = 0.25 * constants.DeathRate;
            for (std::int32_t y = 0; y < h; ++y)
                for (std::int32_t x = 0; x < w; ++x) {
                    const std::uint8_t code = c[std::size_t(y) * std::size_t(w) + std::size_t(x)];
                    if (code == Lattice::Barren) continue;
                    if (code != Lattice::Bare) {
                        diedMean += death;
                        diedVariance += death * (1 - death);
                        continue;
                    }
                    std::array<double, 4> around{};
                    if (!radius) {
                        for (std::int32_t k = 1; k <= 3; ++k)
                            around[std::size_t(k)] = double(lattice.Count(k)) / cells;
                    } else {
                        for (std::int32_t dy = -1; dy <= 1; ++dy)
                            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                                if (dx == 0 && dy == 0) continue;
                                const std::uint8_t n =
                                    c[std::size_t((y + dy + h) % h) * std::size_t(w) +
                                      std::size_t((x + dx + w) % w)];
                                if (n != Lattice::Bare && n != Lattice::Barren)
                                    around[n] += 1.0 / 8;
                            }
                    }
                    double growth = 1;
                    if (test.diffusion > 0) {
                        const double t =
                            field[std::size_t(y) * std::size_t(w) + std::size_t(x)] - 273;
                        growth = std::max(0.0, 1 - 0.003265 * (22.5 - t) * (22.5 - t));
                    }
                    for (std::size_t k = 1; k <= 3; ++k) {
                        const double p = 0.25 * growth * std::max(around[k], floor);
                        bornMean[k] += p;
                        bornVariance[k] += p * (1 - p);
                    }
                }
            lattice.Step(lum);
            ASSERT_FALSE(lattice.Invalid());
            died += double(lattice.Deaths());
            for (std::int32_t k = 1; k <= 3; ++k) born[std::size_t(k)] += double(lattice.Births(k));
        }
        EXPECT_NEAR(died, diedMean, 5 * std::sqrt(diedVariance));
        for (std::size_t k = 1; k <= 3; ++k)
            EXPECT_NEAR(born[k], bornMean[k], 5 * std::sqrt(bornVariance[k])) << "species " << k;
    }
}

// The field against the balance it solves, checked cell by cell here: each
// cell's temperature within the tolerance of the solution (the balance's
// residual over the emission's derivative bounds the error), and the
// emission of the whole planet what it absorbs, whatever D, since the flows
// between cells cancel. Sides that halve down to a few cells, and odd ones
// that do not halve at all, with D from near the cells' own balance to near
// the planet's.
TEST(HeatFieldTest, SolvesTheBalanceOnEveryCell) {
    const struct {
        std::int32_t w, h;
        double d;
    } cases[] = {{64, 64, 10},  {64, 48, 0.01}, {31, 29, 1e4},
                 {96, 32, 300}, {3, 3, 1e6},    {32, 32, 1e6}};
    const double sigma = 5.6686e-8;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " D " + std::to_string(c.d));
        HeatField field(c.w, c.h, c.d, sigma);
        std::vector<double> absorbed(std::size_t(c.w) * std::size_t(c.h));
        for (std::size_t step = 0; step < 3; ++step) {
            // Dark and light cells at random, then some of them changed, as
            // a step changes them: the second and third solves start warm.
            std::uint64_t state = 12345 + step;
            for (double& a : absorbed) {
                state = state * 6364136223846793005u + 1442695040888963407u;
                if (step == 0 || (state >> 60) == 0) a = 864.4 * (0.2 + 0.6 * double(state >> 63));
            }
            ASSERT_TRUE(field.Solve(absorbed));
            const std::vector<double>& t = field.Temperatures();
            double emitted = 0, taken = 0, worst = 0;
            for (std::int32_t y = 0; y < c.h; ++y)
                for (std::int32_t x = 0; x < c.w; ++x) {
                    const auto at = [&](std::int32_t dx, std::int32_t dy) {
                        return t[std::size_t((y + dy + c.h) % c.h) * std::size_t(c.w) +
                                 std::size_t((x + dx + c.w) % c.w)];
                    };
                    const double ti = at(0, 0);
                    const double i = absorbed[std::size_t(y) * std::size_t(c.w) + std::size_t(x)];
                    const double balance =
                        c.d * (at(-1, 0) + at(1, 0) + at(0, -1) + at(0, 1) - 4 * ti) + i -
                        sigma * ti * ti * ti * ti;
                    worst = std::max(worst, std::abs(balance) / (4 * sigma * ti * ti * ti));
                    emitted += sigma * ti * ti * ti * ti;
                    taken += i;
                }
            EXPECT_LT(worst, 1e-6) << "solve " << step;
            EXPECT_NEAR(emitted / taken, 1, 1e-8) << "solve " << step;
        }
    }
}

// The field a step's daisies grow in: a white patch on bare ground is
// cooler at its centre the larger it is (heat flows in across its edge,
// less of it the farther the edge); with D small a cell keeps its own
// balance, with D large the planet is one temperature.
TEST(HeatFieldTest, APatchIsCoolerTheLargerItIsAndLargeDEvensTheField) {
    const double sigma = 5.6686e-8;
    const double flux = 864.4;
    const std::int32_t side = 64;
    const auto patchField = [&](double d, std::int32_t patch) {
        std::vector<double> absorbed(std::size_t(side) * side, flux * 0.5);
        for (std::int32_t y = 0; y < patch; ++y)
            for (std::int32_t x = 0; x < patch; ++x)
                absorbed[std::size_t(y + 20) * side + std::size_t(x + 20)] = flux * 0.2;
        HeatField field(side, side, d, sigma);
        EXPECT_TRUE(field.Solve(absorbed));
        return field.Temperatures();
    };
    const auto centre = [&](const std::vector<double>& t, std::int32_t patch) {
        return t[std::size_t(20 + patch / 2) * side + std::size_t(20 + patch / 2)];
    };
    double before = 0;
    for (const std::int32_t patch : {1, 3, 7, 15}) {
        const std::vector<double> t = patchField(10, patch);
        const double far = t[std::size_t(side) * side - 1];
        const double cooler = far - centre(t, patch);
        EXPECT_GT(cooler, before + 0.5) << "a patch of " << patch;
        before = cooler;
    }
    const double own = std::sqrt(std::sqrt(flux * 0.2 / sigma));
    EXPECT_NEAR(centre(patchField(1e-4, 1), 1), own, 0.01);
    const std::vector<double> even = patchField(1e6, 7);
    const auto [coolest, warmest] = std::minmax_element(even.begin(), even.end());
    EXPECT_LT(*warmest - *coolest, 0.01);
}

TEST(LatticeStepTest, BarrenCellsAreTheirShareAndNeverHoldADaisy) {
    for (const double barren : {0.0, 0.3, 1.0}) {
        SCOPED_TRACE(barren);
        Lattice::Shape shape{.width = 40, .height = 30, .radius = 1, .barren = barren};
        Lattice lattice(shape, TModelConstants{}, 2, {0.5, 0.2, 0.8});
        EXPECT_EQ(lattice.BarrenCount(), std::llround(barren * 1200));
        std::vector<bool> wasBarren;
        for (const std::uint8_t c : lattice.Cells()) wasBarren.push_back(c == Lattice::Barren);
        lattice.Sow({0.3, 0.3});
        for (std::int32_t step = 0; step < 50; ++step) {
            lattice.Step(0.0009426846);
            for (std::size_t i = 0; i < wasBarren.size(); ++i)
                ASSERT_EQ(lattice.Cells()[i] == Lattice::Barren, wasBarren[i]) << "cell " << i;
        }
        if (barren == 1.0) {
            EXPECT_EQ(lattice.Count(1) + lattice.Count(2), 0);
        }
    }
}

// Schedules, culls and kept rows as the model's run has them.
TEST(LatticeRunTest, TakesTheRunsScheduleCullsAndRows) {
    const struct {
        const char* name;
        const char* luminosity;
        std::vector<TimeRun::Cull> culls;
        std::int64_t every;
        std::optional<std::int32_t> radius;
        double barren;
    } cases[] = {
        {"a range, every row", "0.8..1.2", {}, 1, 1, 0},
        {"points, culls, every 7th",
         "0:1,60:1.2,90:0.9",
         {{40, 0.5}, {40, 0.5}, {90, 1}},
         7,
         2,
         0.1},
        {"global, a cull at the start", "1", {{0, 0.25}, {77, 0.9}}, 11, std::nullopt, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LatticeRun lattice = ConstantLattice(1, 120, 48);
        ASSERT_EQ(LuminositySchedule::Parse(c.luminosity, lattice.run.luminosity), "");
        lattice.run.every = c.every;
        lattice.shape.radius = c.radius;
        lattice.shape.barren = c.barren;
        LatticeRun uncut = lattice;
        uncut.run.every = 1;
        lattice.run.culls = c.culls;
        ASSERT_EQ(lattice.Check(), "");

        const LatticeTable table = lattice.Run();
        const LatticeTable before = uncut.Run();
        const RunTable model = lattice.run.Run();
        ASSERT_FALSE(table.run.invalidStep);
        ASSERT_EQ(table.meanLocalTemperature.size(), table.run.rows.size());
        std::vector<std::int64_t> kept;
        for (const RunTable::Row& row : table.run.rows) kept.push_back(row.step);
        std::vector<std::int64_t> expected;
        for (const RunTable::Row& row : model.rows) expected.push_back(row.step);
        EXPECT_EQ(kept, expected);

        const double cells = 48.0 * 48.0;
        for (std::size_t r = 0; r < table.run.rows.size(); ++r) {
            const RunTable::Row& row = table.run.rows[r];
            EXPECT_EQ(row.luminosity, model.rows[r].luminosity) << "step " << row.step;
            EXPECT_EQ(row.ifNoLife, model.rows[r].ifNoLife) << "step " << row.step;
            // Until the first cull the run is the uncut one; at a cull, each
            // species loses the rounded share of what it had.
            std::int64_t first = 1 << 30;
            for (const TimeRun::Cull& cull : c.culls) first = std::min(first, cull.step);
            const RunTable::Row& uncutRow = before.run.rows[std::size_t(row.step)];
            if (row.step < first) {
                EXPECT_EQ(row.daisy, uncutRow.daisy) << "step " << row.step;
            } else if (row.step == first) {
                for (std::size_t k = 0; k < 2; ++k) {
                    auto had = std::llround(uncutRow.daisy[k] * cells / 100);
                    for (const TimeRun::Cull& cull : c.culls)
                        if (cull.step == first) had -= std::llround(cull.fraction * double(had));
                    EXPECT_EQ(std::llround(row.daisy[k] * cells / 100), had) << "species " << k + 1;
                }
            }
        }
        for (const TimeRun::Cull& cull : c.culls)
            if (cull.fraction == 1 && cull.step % c.every == 0)
                for (const RunTable::Row& row : table.run.rows)
                    if (row.step == cull.step) {
                        EXPECT_EQ(row.allDaisy, 0);
                    }
    }
}

TEST(LatticeCsvTest, AddsTheMeanLocalTemperatureToTheRunsColumns) {
    LatticeRun lattice = ConstantLattice(1, 3, 16);
    const LatticeTable table = lattice.Run();
    const std::string csv = LatticeCsv(table);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "step,luminosity,If no life,Temperature,All daisy,Daisy 1,Daisy 2,"
              "Mean local temperature");
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    for (const double mean : table.meanLocalTemperature) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(std::stod(line.substr(line.rfind(',') + 1)), mean);
        // Bare ground and daisies near the planet's temperature at factor 1.
        EXPECT_NEAR(mean, 22.5, 2);
    }

    lattice.shape.diffusion = 10;
    const LatticeTable heated = lattice.Run();
    const std::string heatedCsv = LatticeCsv(heated);
    EXPECT_EQ(heatedCsv.substr(0, heatedCsv.find('\n')),
              "step,luminosity,If no life,Temperature,All daisy,Daisy 1,Daisy 2,"
              "Mean local temperature,Coolest cell,Mean cell,Warmest cell");
    ASSERT_EQ(heated.field.size(), heated.run.rows.size());
    for (std::size_t r = 0; r < heated.field.size(); ++r) {
        const auto [coolest, mean, warmest] = heated.field[r];
        EXPECT_EQ(mean, heated.meanLocalTemperature[r]);
        EXPECT_LT(coolest, mean);
        EXPECT_LT(mean, warmest);
        // Daisies of 0.2 and 0.8 in bare ground of 0.5: cells apart by
        // tens of degrees, a mean near the planet's.
        EXPECT_GT(warmest - coolest, 10);
        EXPECT_NEAR(mean, heated.run.rows[r].temperature, 1);
    }

    // With mutation, 10 classes and the living albedo; no daisies, no
    // albedo.
    lattice.shape.mutation = 0.01;
    lattice.run.steps = 1;
    const std::string mutating = LatticeCsv(lattice.Run());
    EXPECT_EQ(mutating.substr(0, mutating.find('\n')),
              "step,luminosity,If no life,Temperature,All daisy,Daisy 1 (albedo 0.05),Daisy 2 "
              "(albedo 0.15),Daisy 3 (albedo 0.25),Daisy 4 (albedo 0.35),Daisy 5 (albedo "
              "0.45),Daisy 6 (albedo 0.55),Daisy 7 (albedo 0.65),Daisy 8 (albedo 0.75),Daisy 9 "
              "(albedo 0.85),Daisy 10 (albedo 0.95),Mean local temperature,Coolest cell,Mean "
              "cell,Warmest cell,Mean albedo,Albedo spread");
    lattice.initialCover = 0.0;
    lattice.shape.seedRain = 0.0;
    const std::string empty = LatticeCsv(lattice.Run());
    EXPECT_TRUE(empty.ends_with(",,\n")) << empty;
}

// The new knobs at the values of today's rule give its numbers to the bit,
// and the planet without any seed stays empty.
TEST(LatticeRunTest, SeedRainAndInitialCoverAtTheSeedCoverAreTheDefaultRule) {
    const LatticeRun plain = ConstantLattice(1, 60, 24);
    const std::string expected = LatticeCsv(plain.Run());
    LatticeRun rain = plain;
    rain.shape.seedRain = 0.25 * 0.01;
    EXPECT_EQ(LatticeCsv(rain.Run()), expected);
    LatticeRun sown = plain;
    sown.initialCover = 2 * 0.01;
    EXPECT_EQ(LatticeCsv(sown.Run()), expected);

    LatticeRun barren = plain;
    barren.shape.seedRain = 0.0;
    barren.initialCover = 0.0;
    for (const double d : {0.0, 10.0}) {
        barren.shape.diffusion = d;
        const LatticeTable table = barren.Run();
        ASSERT_FALSE(table.run.invalidStep);
        for (const RunTable::Row& row : table.run.rows) EXPECT_EQ(row.allDaisy, 0) << row.step;
    }
    // Sown, the cover is the share asked for, within chance.
    LatticeRun half = ConstantLattice(1, 1, 100);
    half.initialCover = 0.5;
    EXPECT_NEAR(half.Run().run.rows[0].allDaisy, 50, 2.5);
}

// An offspring's albedo is its parent's plus a normal deviation: from a
// planet of daisies all of albedo 0.5 (127.5 255ths, held as 128), one
// step's offspring spread about the parents' albedo by S, and with S next
// to 0 they are their parents' to the 255th.
TEST(LatticeStepTest, OffspringTakeTheirParentsAlbedoAndANormalDeviation) {
    for (const double spread : {1e-9, 0.05, 0.2}) {
        SCOPED_TRACE(spread);
        TModelConstants constants;
        constants.GrowthCoefficient = 1e-12;
        Lattice::Shape shape{.width = 128,
                             .height = 128,
                             .seed = 3,
                             .threads = 2,
                             .seedRain = 0.0,
                             .diffusion = 10,
                             .mutation = spread};
        Lattice lattice(shape, constants, 1, {0.5, 0.5});
        lattice.Sow({0.5});
        const std::vector<std::uint8_t> before = lattice.Cells();
        lattice.Step(0.0009426846);
        double sum = 0, squares = 0;
        std::int64_t born = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i] != Lattice::Bare || lattice.Cells()[i] == Lattice::Bare) continue;
            const double d = (lattice.Shades()[i] - 128) / 255.0;
            sum += d;
            squares += d * d;
            ++born;
        }
        ASSERT_GT(born, 1000);
        const double mean = sum / double(born);
        const double sd = std::sqrt(squares / double(born) - mean * mean);
        // The quantum adds 1/255 / sqrt(12) in quadrature; clamping at 0
        // and 1 is 2.5 deviations away for the largest S.
        const double expected = std::sqrt(spread * spread + 1.0 / (12 * 255.0 * 255.0));
        if (spread < 1e-6) {
            EXPECT_EQ(squares, 0);
        } else {
            EXPECT_NEAR(mean, 0, 5 * spread / std::sqrt(double(born)));
            EXPECT_NEAR(sd, expected, 0.06 * expected);
        }
        // The classes are counts of the albedos in tenths.
        std::array<std::int64_t, 11> classes{};
        for (std::size_t i = 0; i < before.size(); ++i)
            if (lattice.Cells()[i] != Lattice::Bare)
                ++classes[std::size_t(1 + std::min(9, lattice.Shades()[i] * 10 / 255))];
        for (std::int32_t k = 1; k <= 10; ++k)
            EXPECT_EQ(lattice.Count(k), classes[std::size_t(k)]) << "class " << k;
    }

    // Two albedos: each offspring has one of its own neighbours', never
    // another cell's.
    Lattice::Shape shape{
        .width = 40, .height = 30, .seed = 4, .seedRain = 0.0, .diffusion = 10, .mutation = 1e-9};
    TModelConstants constants;
    constants.GrowthCoefficient = 1e-12;
    Lattice lattice(shape, constants, 2, {0.5, 0.2, 0.8});
    lattice.Sow({0.1, 0.1});
    for (std::int32_t step = 0; step < 5; ++step) {
        const std::vector<std::uint8_t> cells = lattice.Cells();
        const std::vector<std::uint8_t> shades = lattice.Shades();
        lattice.Step(0.0009426846);
        for (std::int32_t y = 0; y < 30; ++y)
            for (std::int32_t x = 0; x < 40; ++x) {
                const std::size_t i = std::size_t(y * 40 + x);
                if (cells[i] != Lattice::Bare || lattice.Cells()[i] == Lattice::Bare) continue;
                std::set<std::uint8_t> around;
                for (std::int32_t d = 0; d < 9; ++d) {
                    const std::size_t j =
                        std::size_t((y + d / 3 + 29) % 30 * 40 + (x + d % 3 + 39) % 40);
                    if (j != i && cells[j] != Lattice::Bare) around.insert(shades[j]);
                }
                EXPECT_TRUE(around.contains(lattice.Shades()[i])) << x << ',' << y;
            }
    }
}

class LatticeToolTest : public testing::Test {
protected:
    int Run(const std::vector<std::string>& args) {
        RunOptions options;
        EXPECT_EQ(ParseRunOptions(args, options), "");
        err.str("");
        return RunTool(options, err);
    }

    ScratchFolder folder;
    std::ostringstream err;
};

// The numbers depend on the seed, the step and the cell only.
TEST_F(LatticeToolTest, TheSameSeedGivesTheSameBytesForAnyThreadCount) {
    // Each neighbourhood's frames replace the one before's.
    const std::vector<std::string> shapes[] = {{"--neighbourhood", "1"},
                                               {"--neighbourhood", "3"},
                                               {"--neighbourhood", "global"},
                                               {"--diffusion", "20", "--frames-of", "temperature"},
                                               {"--diffusion", "0.5", "--seed-rain", "0.01"},
                                               {"--diffusion", "5", "--mutation", "0.05"}};
    for (const std::vector<std::string>& extra : shapes) {
        SCOPED_TRACE(extra[0] + " " + extra[1]);
        const auto run = [&](const std::string& name, const std::string& threads,
                             const std::string& seed) {
            std::vector<std::string> args = {"--quiet",
                                             "--lattice",
                                             "37x29",
                                             "--barren",
                                             "0.1",
                                             "--steps",
                                             "120",
                                             "--every",
                                             "40",
                                             "--cull",
                                             "60:0.5",
                                             "--random-seed",
                                             seed,
                                             "--threads",
                                             threads,
                                             "--csv",
                                             folder / (name + ".csv"),
                                             "--frames",
                                             folder / name,
                                             "--overwrite"};
            args.insert(args.end(), extra.begin(), extra.end());
            return Run(args);
        };
        ASSERT_EQ(run("one", "1", "5"), RunDone) << err.str();
        ASSERT_EQ(run("two", "2", "5"), RunDone) << err.str();
        ASSERT_EQ(run("three", "3", "5"), RunDone) << err.str();
        // A band a row, more threads than processors: the barrier sleeps.
        ASSERT_EQ(run("many", "64", "5"), RunDone) << err.str();
        ASSERT_EQ(run("other", "2", "6"), RunDone) << err.str();
        const std::string csv = ReadFile(folder / "one.csv");
        EXPECT_EQ(ReadFile(folder / "two.csv"), csv);
        EXPECT_EQ(ReadFile(folder / "three.csv"), csv);
        EXPECT_EQ(ReadFile(folder / "many.csv"), csv);
        EXPECT_NE(ReadFile(folder / "other.csv"), csv);
        const std::vector<std::string> frames = Entries(folder / "one");
        EXPECT_EQ(frames,
                  (std::vector<std::string>{"00000.png", "00001.png", "00002.png", "00003.png"}));
        bool differs = false;
        for (const std::string& frame : frames) {
            const std::string bytes = ReadFile(folder / "one/" + frame);
            EXPECT_EQ(ReadFile(folder / "two/" + frame), bytes) << frame;
            EXPECT_EQ(ReadFile(folder / "three/" + frame), bytes) << frame;
            EXPECT_EQ(ReadFile(folder / "many/" + frame), bytes) << frame;
            differs = differs || ReadFile(folder / "other/" + frame) != bytes;
        }
        EXPECT_TRUE(differs);
    }
}

// A frame is the lattice: each cell a square in its colour, as many of them
// as the row's cover says, each species the grey of its albedo.
TEST_F(LatticeToolTest, FramesShowEachCellInItsColour) {
    const std::string csv = folder / "run.csv";
    const std::string frames = folder / "frames";
    ASSERT_EQ(Run({"--quiet", "--lattice", "30x20", "--species", "3", "--barren", "0.25", "--steps",
                   "25", "--every", "10", "--cell-size", "3", "--csv", csv, "--frames", frames,
                   "--png", folder / "chart.png"}),
              RunDone)
        << err.str();
    EXPECT_EQ(Entries(frames),
              (std::vector<std::string>{"00000.png", "00001.png", "00002.png", "00003.png"}));
    std::istringstream rows(ReadFile(csv));
    std::string row;
    std::getline(rows, row);
    const auto run = std::make_unique<LatticeRun>();
    run->run.parameters.species = 3;
    TModelConstants constants;
    const std::array<double, Lattice::MaxSpecies + 1> albedos = run->Sown(constants)->Albedos();
    const QImage palette =
        LatticeFrame(std::vector<std::uint8_t>{0, 1, 2, 3, 255, 0}, 6, 1, 1, albedos);
    for (const std::string& name : Entries(frames)) {
        SCOPED_TRACE(name);
        QImage frame;
        ASSERT_TRUE(frame.load(QString::fromStdString(folder / ("frames/" + name))));
        ASSERT_EQ(frame.size(), QSize(90, 60));
        std::array<std::int32_t, 5> count{};  // bare, species 1 to 3, barren
        for (std::int32_t y = 0; y < 60; y += 3)
            for (std::int32_t x = 0; x < 90; x += 3) {
                const QRgb colour = frame.pixel(x, y);
                for (std::int32_t d = 0; d < 9; ++d)
                    ASSERT_EQ(frame.pixel(x + d % 3, y + d / 3), colour) << x << ',' << y;
                std::int32_t which = 0;
                while (which < 5 && palette.pixel(which, 0) != colour) ++which;
                ASSERT_LT(which, 5) << "an unknown colour at " << x << ',' << y;
                ++count[std::size_t(which)];
            }
        EXPECT_EQ(count[4], 150);
        ASSERT_TRUE(std::getline(rows, row));
        std::vector<double> values;
        std::istringstream fields(row);
        for (std::string field; std::getline(fields, field, ',');)
            values.push_back(std::stod(field));
        for (std::size_t k = 1; k <= 3; ++k)
            EXPECT_EQ(count[k], std::llround(values[4 + k] * 600 / 100)) << "species " << k;
    }
    // Three species from 0.8 to 0.2: the whitest light grey, the blackest
    // dark grey.
    for (std::int32_t k = 1; k <= 3; ++k) {
        const int grey = int(std::lround(255 * albedos[std::size_t(k)]));
        EXPECT_EQ(palette.pixel(k, 0), qRgb(grey, grey, grey)) << "species " << k;
    }
    EXPECT_EQ(std::set<double>(albedos.begin() + 1, albedos.begin() + 4),
              (std::set<double>{0.2, 0.5, 0.8}));
}

bool IsGrey(platform::TColor colour) {
    return (colour & 0xFF) == (colour >> 8 & 0xFF) && (colour & 0xFF) == (colour >> 16 & 0xFF);
}

// A daisy is as light as it reflects; ground is never grey, so that no
// daisy of any albedo takes its colour.
TEST(CellPaletteTest, DaisiesAreGreysOfTheirAlbedoAndGroundIsNot) {
    const std::array<double, Lattice::MaxSpecies + 1> albedos = {0.5, 0.2, 0.8,  0.35, 0.65, 0,
                                                                 1,   0.5, -0.3, 1.4,  0.21};
    const std::array<platform::TColor, 256> palette = CellPalette(albedos);
    const struct {
        std::size_t code;
        std::uint32_t grey;
    } daisies[] = {{1, 51},  {2, 204}, {3, 89}, {4, 166}, {5, 0},
                   {6, 255}, {7, 128}, {8, 0},  {9, 255}, {10, 54}};
    for (const auto& daisy : daisies) {
        EXPECT_TRUE(IsGrey(palette[daisy.code])) << daisy.code;
        EXPECT_EQ(palette[daisy.code] & 0xFF, daisy.grey) << daisy.code;
    }
    // Lighter for every larger albedo in 0 to 1.
    for (double a = 0; a < 1; a += 1.0 / 256)
        EXPECT_LE(CellColours::Grey(a), CellColours::Grey(a + 1.0 / 256)) << a;
    EXPECT_LT(CellColours::Grey(0.2), CellColours::Grey(0.21));
    const std::set<platform::TColor> ground = {palette[Lattice::Bare], palette[Lattice::Barren],
                                               palette[CellColours::Hatch]};
    EXPECT_EQ(ground.size(), 3u);
    for (const platform::TColor colour : ground) EXPECT_FALSE(IsGrey(colour)) << colour;
}

// Barren ground is hatched only where a cell has room for the lines, which
// run on from one barren cell to the next and never cross a daisy or bare
// ground.
TEST(CellPaletteTest, BarrenCellsAreHatchedFromFourPixelsACell) {
    const std::array<double, Lattice::MaxSpecies + 1> albedos = {0.5, 0.8};
    const std::array<platform::TColor, 256> palette = CellPalette(albedos);
    const auto rgb = [](platform::TColor c) {
        return qRgb(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
    };
    // Two barren cells side by side over a daisy and bare ground.
    const std::vector<std::uint8_t> cells = {255, 255, 1, 0};
    const struct {
        std::int32_t size;
        bool hatched;
    } cases[] = {{1, false}, {2, false}, {3, false}, {4, true}, {5, true}, {8, true}, {64, true}};
    for (const auto& [size, hatched] : cases) {
        SCOPED_TRACE(size);
        const QImage frame = LatticeFrame(cells, 2, 2, size, albedos);
        ASSERT_EQ(frame.size(), QSize(2 * size, 2 * size));
        for (std::int32_t y = 0; y < frame.height(); ++y)
            for (std::int32_t x = 0; x < frame.width(); ++x) {
                const std::uint8_t cell = cells[std::size_t(y / size * 2 + x / size)];
                const bool line = cell == Lattice::Barren && hatched && (x + y) % 4 == 0;
                ASSERT_EQ(frame.pixel(x, y), rgb(palette[line ? CellColours::Hatch : cell]))
                    << x << ',' << y;
            }
    }
}

// The field's frames: white at the optimum, blue below, red above, the
// ends held beyond 20 K, each cell a square.
TEST(CellPaletteTest, TemperatureFramesDivergeFromTheOptimum) {
    const double centre = 295.5;
    const std::vector<double> kelvin = {centre,       centre - 20, centre + 20,
                                        centre - 100, centre + 5,  centre - 5};
    const QImage frame = TemperatureFrame(kelvin, 3, 2, 2, centre);
    ASSERT_EQ(frame.size(), QSize(6, 4));
    const auto at = [&](std::int32_t cell) {
        const QRgb colour = frame.pixel(2 * (cell % 3) + 1, 2 * (cell / 3) + 1);
        EXPECT_EQ(frame.pixel(2 * (cell % 3), 2 * (cell / 3)), colour) << cell;
        return colour;
    };
    EXPECT_EQ(at(0), qRgb(255, 255, 255));
    EXPECT_EQ(at(1), qRgb(0x21, 0x66, 0xAC));
    EXPECT_EQ(at(2), qRgb(0xB2, 0x18, 0x2B));
    EXPECT_EQ(at(3), at(1));
    // A little warm: a pale red; a little cool: a pale blue.
    EXPECT_GT(qRed(at(4)), qBlue(at(4)));
    EXPECT_GT(qBlue(at(4)), 0xB2);
    EXPECT_GT(qBlue(at(5)), qRed(at(5)));
    EXPECT_GT(qRed(at(5)), 0x21);
}

TEST_F(LatticeToolTest, StopsWithoutFilesAtATemperatureThatIsNotANumber) {
    EXPECT_EQ(Run({"--lattice", "8x8", "--luminosity", "1e-30", "--csv", folder / "run.csv",
                   "--frames", folder / "frames"}),
              RunLeftDomain);
    // With next to no light the darker cells' local temperatures have no fourth
    // root already at the start, unlike the model's run, whose row 0 holds
    // only the planet's.
    EXPECT_EQ(err.str(), "daisyworld-run: invalid floating point operation at step 0\n");
    EXPECT_TRUE(Entries(folder.Path()).empty());
    WriteFile(folder / "file", "x");
    EXPECT_EQ(Run({"--lattice", "8x8", "--frames", folder / "file"}), RunCannotWrite);
    EXPECT_EQ(err.str().rfind("daisyworld-run: ", 0), 0u) << err.str();
}

TEST(LatticeOptionsTest, BadSizesRadiiAndFractionsAreUsageErrors) {
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"--lattice", "2x5"},
         "--lattice: '2x5' is not WxH with W and H whole numbers from 3 to 4096"},
        {{"--lattice", "10"}, "--lattice: '10' is not WxH"},
        {{"--lattice", "5000x10"}, "--lattice: '5000x10' is not WxH"},
        {{"--lattice", "10x-4"}, "--lattice: '10x-4' is not WxH"},
        {{"--lattice", "x"}, "--lattice: 'x' is not WxH"},
        {{"--lattice", "5x9", "--neighbourhood", "3"},
         "--neighbourhood: '3' is wider than the lattice"},
        {{"--lattice", "5x9", "--neighbourhood", "-1"}, "--neighbourhood: '-1' is not global"},
        {{"--lattice", "5x9", "--neighbourhood", "local"},
         "--neighbourhood: 'local' is not global"},
        {{"--lattice", "5x9", "--barren", "1.5"},
         "--barren: '1.5' is not a fraction between 0 and 1"},
        {{"--lattice", "5x9", "--barren", "-0.1"}, "--barren: '-0.1' is not a fraction"},
        {{"--lattice", "5x9", "--barren", "nan"}, "--barren: 'nan' is not a fraction"},
        {{"--lattice", "5x9", "--threads", "0"}, "--threads: '0' is not a whole number from 1"},
        {{"--lattice", "5x9", "--random-seed", "-1"}, "--random-seed: '-1' is not a whole number"},
        {{"--lattice", "5x9", "--cell-size", "65"}, "--cell-size: '65' is not a whole number"},
        {{"--lattice", "4096x100", "--frames", "f", "--cell-size", "5"},
         "--cell-size: '5' makes frames of more than 16384 pixels a side"},
        {{"--lattice", "5x9", "--frames", "-"}, "--frames: needs a folder name"},
        {{"--lattice", "5x9", "--cull", "10:1.5"}, "--cull: '10:1.5' has a fraction"},
        {{"--lattice", "5x9", "--seed-rain", "0.3"},
         "--seed-rain: '0.3' is not a chance from 0 to 0.25"},
        {{"--lattice", "5x9", "--initial-cover", "1.01"},
         "--initial-cover: '1.01' is not a fraction between 0 and 1"},
        {{"--lattice", "5x9", "--diffusion", "-1"}, "--diffusion: '-1' is not a number from 0"},
        {{"--lattice", "5x9", "--diffusion", "inf"}, "--diffusion: 'inf' is not a number from 0"},
        {{"--lattice", "5x9", "--diffusion", "2", "--neighbourhood", "global"},
         "--diffusion: the temperature field is the cells' own"},
        {{"--lattice", "5x9", "--frames", "f", "--frames-of", "temperature"},
         "--frames-of: 'temperature' needs --diffusion above 0"},
        {{"--lattice", "5x9", "--frames", "f", "--frames-of", "heat"},
         "--frames-of: 'heat' is not cells or temperature"},
        {{"--lattice", "5x9", "--frames-of", "cells"}, "--frames-of needs --frames"},
        {{"--seed-rain", "0"}, "--seed-rain needs --lattice"},
        {{"--lattice", "5x9", "--mutation", "0.1"}, "--mutation: offspring grow at their cell's"},
        {{"--lattice", "5x9", "--diffusion", "1", "--mutation", "1.5"},
         "--mutation: '1.5' is not a standard deviation from 0 to 1"},
        {{"--neighbourhood", "2"}, "--neighbourhood needs --lattice"},
        {{"--frames", "f"}, "--frames needs --lattice"},
        {{"--lattice", "5x9", "--lattice", "5x9"}, "--lattice is given twice"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += arg + ' ';
        SCOPED_TRACE(line);
        RunOptions options;
        const std::string problem = ParseRunOptions(c.args, options);
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    }
    RunOptions options;
    EXPECT_EQ(ParseRunOptions({"--lattice", "5x9", "--neighbourhood", "2", "--barren=1",
                               "--random-seed", "18446744073709551615", "--threads", "3"},
                              options),
              "");
    EXPECT_EQ(options.shape.radius, 2);
    EXPECT_EQ(options.shape.seed, 18446744073709551615u);
    EXPECT_EQ(options.LatticeOf().Caption(),
              "2 Species of Daisy between albedos 0.8 and 0.2, luminosity 1 over 1000 steps, "
              "lattice 5x9, neighbourhood 2, barren 1, seed 18446744073709551615");
}

// Runs of one, two and three phases in turn: each band runs each phase of
// its run once, and none of the next run before every band has finished
// this one. A band that read the phase list after the last barrier of its
// run would read the next run's (caught by the sanitizers too).
TEST(BandPoolTest, RunsOfDifferentPhaseCountsAlternate) {
    constexpr std::int32_t Bands = 4;
    BandPool pool(Bands, 40);
    ASSERT_EQ(pool.Threads(), Bands);
    std::vector<std::int64_t> done(Bands, 0);  // each band's own, no lock needed
    std::atomic<std::int64_t> phases{0};
    std::atomic<bool> mixed{false};
    for (std::int64_t run = 0; run < 3000; ++run) {
        const std::int64_t before = phases.load();
        auto phase = [&](std::int64_t n) {
            return [&, n](std::int32_t band, std::int32_t, std::int32_t) {
                // Every band is in phase n of this run, none in another.
                if (phases.load() < before + n * Bands) mixed = true;
                ++done[std::size_t(band)];
            };
        };
        auto count = [&](std::int32_t, std::int32_t, std::int32_t) { ++phases; };
        switch (run % 3) {
            case 0:
                pool.Run({count});
                break;
            case 1:
                pool.Run({count, phase(1)});
                break;
            default:
                pool.Run({count, phase(1), count, phase(2)});
                break;
        }
    }
    // 1000 runs each of one, two and four phases, two and one of which count.
    EXPECT_EQ(phases.load(), 1000 * (1 + 1 + 2) * Bands);
    for (std::int32_t b = 0; b < Bands; ++b) EXPECT_EQ(done[std::size_t(b)], 1000 * (1 + 2)) << b;
    EXPECT_FALSE(mixed.load());
}

// In a child process limited to a few threads (as a user other than root,
// whom the limit does not hold), so that this process keeps its own.
// Returns the child's exit status; 77 when it could not set the limit.
int UnderThreadLimit(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        const rlimit limit{4, 4};
        if (setrlimit(RLIMIT_NPROC, &limit) != 0) _exit(77);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A pool whose threads the system will not all start throws what a front
// end reports (a tool's 71, Python's RuntimeError), having joined those it
// started; the process goes on.
TEST(ThreadLimitTest, APoolThatCannotStartItsThreadsThrowsAndJoinsThoseStarted) {
    const struct {
        const char* pool;
        std::function<void()> start;
    } cases[] = {
        {"the lattice's bands", [] { BandPool pool(64, 256); }},
        {"a lattice of 64 threads",
         [] {
             Lattice::Shape shape{.width = 64, .height = 64, .threads = 64};
             Lattice lattice(shape, TModelConstants{}, 2, {0.5, 0.8, 0.2});
         }},
        {"the scan's pool",
         [] { OrderedPool<int> pool(64, 1000, [](std::size_t, std::uint64_t, int&) {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pool);
        const int status = UnderThreadLimit([&] {
            try {
                c.start();
            } catch (const std::system_error& error) {
                const bool refused = error.code() == std::errc::resource_unavailable_try_again &&
                                     std::string(error.what()).starts_with("cannot start thread");
                return refused ? 0 : 2;
            }
            return 1;
        });
        if (status == 77) GTEST_SKIP() << "cannot limit the threads of a child process";
        EXPECT_EQ(status, 0) << "1: no exception, 2: another one, above 128: a signal";
    }
}

// daisyworld-run's body under its guard, as its main runs it.
TEST(ThreadLimitTest, TheRunToolExits71WhenItsThreadsCannotStart) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int status = UnderThreadLimit([&] {
        std::ostringstream err;
        const int exit = RunGuarded("daisyworld-run", err, [&] {
            RunOptions options;
            if (!ParseRunOptions(
                     {"--quiet", "--lattice", "64x64", "--steps", "2", "--threads", "64"}, options)
                     .empty())
                return 1;
            return RunTool(options, err);
        });
        const std::string text = err.str();
        if (write(pipeEnds[1], text.data(), text.size()) != ssize_t(text.size())) return 1;
        return exit;
    });
    close(pipeEnds[1]);
    std::string said(4096, '\0');
    const ssize_t got = read(pipeEnds[0], said.data(), said.size());
    close(pipeEnds[0]);
    said.resize(std::size_t(std::max<ssize_t>(got, 0)));
    if (status == 77) GTEST_SKIP() << "cannot limit the threads of a child process";
    EXPECT_EQ(status, GuardSystemRefused);
    EXPECT_TRUE(
        said.starts_with("daisyworld-run: the system refused a thread or memory: cannot "
                         "start thread "))
        << said;
}

}  // namespace
