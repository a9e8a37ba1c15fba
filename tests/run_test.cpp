/*
 * Checks a daisy planet's run through time at three levels: the stepped model, the text read and
 * written around it, and the whole command-line tool. The model tests fill a TimeRun by hand, call
 * Run() and compare the RunTable's rows with a TDaisyWld driven directly or with worked numbers.
 * The text tests cover luminosity schedules, CSV, options and captions. The tool tests go from an
 * argument list through ParseRunOptions to RunTool in a scratch folder, then look at exit status,
 * messages and files. Many comparisons of doubles are exact, so expected values repeat the model's
 * expressions in the same order of operations.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "luminosityschedule.h"
#include "outputwriter.h"
#include "physics.h"
#include "runchart.h"
#include "runcsv.h"
#include "runoptions.h"
#include "runtool.h"
#include "scratchfolder.h"
#include "tdaisywld.h"
#include "timerun.h"

namespace {

// Sets the luminosity and the steps alone; everything else stays at TimeRun's defaults. The tests
// lean on those defaults: 2 species between albedos 0.8 and 0.2, a seed start, no culls and every
// row kept.
TimeRun ConstantRun(double factor, std::int64_t steps) {
    TimeRun run;
    run.luminosity = LuminositySchedule(factor);
    run.steps = steps;
    return run;
}

// A step is exactly a pass of settling: run for as many steps as a sweep's
// point needed, at its luminosity and from the seed, a run ends on the
// point's areas, bit for bit. The 4-species points settle slowly (point 14
// takes over 1,500 passes), where a pass that differs in any rounding would
// drift away.
TEST(TimeRunTest, EndsOnTheSettledAreasAfterAsManyStepsAsSettlingTook) {
    // Each planet is a species count with the albedos of its lightest and darkest daisies, so the
    // comparison covers few and many species and settling of different lengths.
    const struct {
        std::int32_t species;
        double white, black;
    } planets[] = {{2, 0.8, 0.2}, {4, 0.5, 0.1}, {10, 0.9, 0.1}};
    for (const auto& planet : planets) {
        // One sweep per planet serves all six points; its arrays are indexed by the point's
        // number, from 1, not from 0.
        TDaisyWld world(nullptr);
        world.Run(planet.species, false, planet.white, planet.black);
        const TSweep& sweep = world.GetSweep();
        for (const std::int32_t p : {1, 14, 25, 50, 75, 100}) {
            SCOPED_TRACE(std::to_string(planet.species) + " species, point " + std::to_string(p));
            // The sweep's own expression for point p's luminosity.
            const std::int32_t c = p - 1;
            // Point 1 gets factor 0.6, point 50 gets 49 * 0.009 + 0.6 = 1.041 and point 100 gets
            // 1.491. Rewriting the sum, even to an equal formula, could change the last bit and
            // break the exact comparisons below. The steps are the passes the sweep counted for
            // that same point.
            TimeRun run = ConstantRun(c * 0.009 + 0.6, sweep.Passes[std::size_t(p)]);
            run.parameters = {
                .species = planet.species, .white = planet.white, .black = planet.black};
            const RunTable table = run.Run();
            ASSERT_FALSE(table.invalidStep);
            // A run has one row more than it has steps, because row 0 is the start before any
            // pass.
            ASSERT_EQ(table.rows.size(), std::size_t(run.steps) + 1);
            const RunTable::Row& last = table.rows.back();
            EXPECT_EQ(last.step, run.steps);
            // Exact equality is meant here: a tolerance would hide a step whose arithmetic differs
            // from a settling pass only by rounding.
            EXPECT_EQ(last.allDaisy, sweep.AllDaisyCover[std::size_t(p)]);
            for (std::int32_t i = 0; i < planet.species; ++i)
                EXPECT_EQ(last.daisy[std::size_t(i)],
                          sweep.DaisyCover[std::size_t(i)][std::size_t(p)])
                    << "species " << i + 1;
            EXPECT_EQ(last.ifNoLife, sweep.IfNoLifeTemp[std::size_t(p)]);
        }
    }
}

// A settled start is the sweep's point at that luminosity; a seed start the
// seed.
TEST(TimeRunTest, ASettledStartIsTheSweepsPoint) {
    TDaisyWld world(nullptr);
    // These are the albedos and the species count a TimeRun has by default, so the run below needs
    // no parameters of its own.
    world.Run(2, false, 0.8, 0.2);
    const std::size_t p = 50;
    // 49 is point 50 less one, as in the sweep's expression, which gives factor 1.041. The three
    // steps only show that a settled start still adds its own row 0, making 4 rows.
    TimeRun run = ConstantRun(49 * 0.009 + 0.6, 3);
    run.start = TimeRun::Start::Settled;
    const RunTable table = run.Run();
    ASSERT_EQ(table.rows.size(), 4u);
    EXPECT_EQ(table.rows[0].daisy[0], world.GetSweep().DaisyCover[0][p]);
    EXPECT_EQ(table.rows[0].daisy[1], world.GetSweep().DaisyCover[1][p]);
    // The same run is used again with only its start changed. Two species at a seed of 1 percent
    // each make the 2 percent expected in row 0.
    run.start = TimeRun::Start::Seed;
    EXPECT_EQ(run.Run().rows[0].allDaisy, 2);
}

// Row k's temperatures are those of the areas after the k-th pass, at step
// k's luminosity: the areas a following pass at that luminosity starts from.
TEST(TimeRunTest, TemperaturesAreThoseOfTheRowsAreas) {
    TimeRun run;
    run.luminosity = LuminositySchedule(0.9);
    run.steps = 40;
    const RunTable table = run.Run();
    TDaisyWld world(nullptr);
    world.Setup(2, 0.8, 0.2);
    // The world takes a luminosity, not a factor, so the factor must be scaled by LumPerFactor
    // before the passes, as the run does with its schedule.
    world.SetLum(0.9 * physics::LumPerFactor);
    for (std::int64_t k = 1; k <= run.steps; ++k) {
        // After k turns of the loop the world has made k passes, so its areas are those of row k.
        // Row 0 is left out, since the loop starts at 1.
        world.Pass();
        // The temperatures settling takes at the start of a pass are those of
        // the areas the pass before left.
        TDaisyWld next = world;
        // With the limit at one pass, settling computes the temperatures from the areas it was
        // handed and then stops. That pass also moves the areas on, which is why it is done on a
        // copy: on world itself every later step would be one pass ahead.
        TModelConstants onePass = next.GetConstants();
        onePass.MaxPasses = 1;
        next.SetConstants(onePass);
        next.SettleAreas();
        EXPECT_EQ(table.rows[std::size_t(k)].temperature, next.GetPlanetTemp()) << "step " << k;
    }
}

// The three forms are a constant, a range FROM..TO and a list of STEP:FACTOR points. An empty
// problem means the text was read. The messages quote the smallest part that failed: '0.6..1.4..2'
// is split at its first '..', so '1.4..2' is blamed, and a trailing comma leaves an empty last
// point, quoted as ''.
TEST(LuminosityScheduleTest, ReadsTheThreeFormsAndNamesWhatIsWrong) {
    const struct {
        std::string text;
        std::string problem;
        std::string read;  // Text() of what was read
    } cases[] = {
        {"1", "", "1"},
        {"0.60", "", "0.6"},
        {"0.6..1.4", "", "0.6..1.4"},
        {"1.4..0.6", "", "1.4..0.6"},
        {"100:1,200:1.2,300:0.8", "", "100:1,200:1.2,300:0.8"},
        {"5:1.1", "", "5:1.1"},
        {"", "'' is not a number", ""},
        {"bright", "'bright' is not a number", ""},
        {"-0.5", "'-0.5' is not above 0", ""},
        {"0", "'0' is not above 0", ""},
        {"1e-400", "'1e-400' is out of range", ""},
        {"inf", "'inf' is not a number", ""},
        {"0.6..", "'' is not a number", ""},
        {"0.6..1.4..2", "'1.4..2' is not a number", ""},
        {"10:1,5:2", "'10:1,5:2' has steps that do not rise", ""},
        {"10:1,10:2", "'10:1,10:2' has steps that do not rise", ""},
        {"-1:1", "'-1:1' is not STEP:FACTOR with a whole STEP, 0 or more", ""},
        {"1.5:1", "'1.5:1' is not STEP:FACTOR with a whole STEP, 0 or more", ""},
        {"0:1,", "'' is not STEP:FACTOR with a whole STEP, 0 or more", ""},
        {"0:1,5:x", "'x' is not a number", ""},
    };
    for (const auto& c : cases) {
        // The 7 is a marker: a text that cannot be read must leave the schedule as it was, so
        // Text() still says 7 after each failure.
        LuminositySchedule schedule(7);
        EXPECT_EQ(LuminositySchedule::Parse(c.text, schedule), c.problem) << c.text;
        // Text() gives the numbers in their shortest form, not as typed: '0.60' comes back as
        // '0.6'.
        EXPECT_EQ(schedule.Text(), c.problem.empty() ? c.read : "7") << c.text;
    }
}

// At() takes the step and the run's last step. A range spreads over the whole run, so the same
// step gives another factor in a longer run, while points are tied to their own steps and ignore
// the run's length unless it is shorter than they reach.
TEST(LuminosityScheduleTest, MeetsItsPointsAndHoldsOutsideThem) {
    LuminositySchedule range;
    ASSERT_EQ(LuminositySchedule::Parse("0.6..1.4", range), "");
    LuminositySchedule points;
    ASSERT_EQ(LuminositySchedule::Parse("100:1,200:1.2,300:0.8", points), "");
    const struct {
        // A reference member bound to a temporary in braces keeps that temporary alive as long as
        // the array, so the LuminositySchedule(1.1) entries stay valid through the loop.
        const LuminositySchedule& schedule;
        std::int64_t step, last;
        double factor;
        bool exact;
    } cases[] = {
        {LuminositySchedule(1.1), 0, 10, 1.1, true},
        {LuminositySchedule(1.1), 10, 10, 1.1, true},
        {range, 0, 3000, 0.6, true},
        {range, 3000, 3000, 1.4, true},
        {range, 1500, 3000, 1.0, false},
        {range, 750, 3000, 0.8, false},
        {range, 0, 1, 0.6, true},
        {range, 1, 1, 1.4, true},
        {points, 0, 1000, 1, true},  // held before the first
        {points, 100, 1000, 1, true},
        {points, 150, 1000, 1.1, false},
        {points, 200, 1000, 1.2, true},
        {points, 275, 1000, 0.9, false},
        {points, 300, 1000, 0.8, true},
        {points, 1000, 1000, 0.8, true},  // and after the last
    };
    // Worked values between the ends: the range at 750 of 3000 is a quarter of the way, 0.6 + 0.25
    // * 0.8 = 0.8. The points at 150 are halfway from 1 to 1.2, so 1.1, and at 275 three quarters
    // of the way from 1.2 down to 0.8, so 0.9.
    for (const auto& c : cases) {
        const double factor = c.schedule.At(c.step, c.last);
        const std::string where = c.schedule.Text() + " at " + std::to_string(c.step);
        // At a point or an end the factor must be the very double that was given; only
        // interpolated values may be off by rounding.
        if (c.exact)
            EXPECT_EQ(factor, c.factor) << where;
        else
            EXPECT_NEAR(factor, c.factor, 1e-15) << where;
    }
}

// Ties the schedule to the run: each row must carry the factor At() gives for its step, with the
// run's 8 steps as the last step.
TEST(TimeRunTest, ARangeSetsEachStepsLuminosity) {
    TimeRun run;
    ASSERT_EQ(LuminositySchedule::Parse("0.6..1.4", run.luminosity), "");
    run.steps = 8;
    const RunTable table = run.Run();
    ASSERT_EQ(table.rows.size(), 9u);
    for (const RunTable::Row& row : table.rows)
        EXPECT_EQ(row.luminosity, run.luminosity.At(row.step, 8)) << row.step;
    // The last row must reach the range's end exactly, not fall one step short as it would if the
    // range were divided by the number of rows.
    EXPECT_EQ(table.rows.back().luminosity, 1.4);
    // The lifeless planet follows the star alone.
    EXPECT_LT(table.rows.front().ifNoLife, table.rows.back().ifNoLife);
}

// A cull takes its fraction of every species' area after the step's pass,
// never below the seed; the planet then grows back to where it was.
TEST(TimeRunTest, CullsCutTheAreasAfterTheirStepAndThePlanetRecovers) {
    // A thousand steps leave 700 after the cull at step 300, enough for the planet to grow back
    // within the tolerances checked below.
    TimeRun run = ConstantRun(1, 1000);
    const RunTable uncut = run.Run();
    run.culls = {{300, 0.5}};
    const RunTable cut = run.Run();
    ASSERT_EQ(cut.rows.size(), 1001u);
    // Rows before the cull must match bit for bit, which shows that a cull yet to come has no
    // effect on the steps ahead of it.
    for (std::size_t k = 0; k < 300; ++k) EXPECT_EQ(cut.rows[k].allDaisy, uncut.rows[k].allDaisy);

    TDaisyWld world(nullptr);
    world.Setup(2, 0.8, 0.2);
    world.SetLum(physics::LumPerFactor);
    // The world has no culls, so after 300 passes it holds the areas just before the cut. Had the
    // run cut before the pass of step 300 instead of after it, the row would not match.
    for (int k = 1; k <= 300; ++k) world.Pass();
    // GetCover counts species from 1 and the row's daisy from 0. The product is written in the
    // order of the run's own arithmetic, area cut first and then made a percentage, so that both
    // round alike.
    for (std::int32_t i = 1; i <= 2; ++i)
        EXPECT_EQ(cut.rows[300].daisy[std::size_t(i - 1)],
                  100 * (world.GetCover(i).Area * (1 - 0.5)));

    // Half of the cover goes, so the row should stand near 0.5 of the uncut one; 0.6 leaves some
    // room.
    EXPECT_LT(cut.rows[300].allDaisy, 0.6 * uncut.rows[300].allDaisy);
    EXPECT_NEAR(cut.rows[1000].allDaisy, uncut.rows[1000].allDaisy, 0.01);
    EXPECT_NEAR(cut.rows[1000].temperature, uncut.rows[1000].temperature, 0.01);

    // A whole cull leaves the seeds; two at one step cut in turn; one at
    // step 0 cuts the start.
    const struct {
        // Every case ends at 2, the two seeds of 1 percent each. A cut of 0.99 leaves any species
        // under 1 percent of the planet, so the floor decides there as well as under a whole cull.
        std::vector<TimeRun::Cull> culls;
        std::int64_t step;
        double allDaisy;
    } floors[] = {
        {{{300, 1}}, 300, 2},
        {{{300, 0.99}, {300, 0.99}}, 300, 2},
        {{{0, 1}}, 0, 2},
    };
    // A settled start is needed for the cull at step 0: from the seed, row 0 would show 2 without
    // any cut at all.
    run.start = TimeRun::Start::Settled;
    for (const auto& f : floors) {
        run.culls = f.culls;
        EXPECT_EQ(run.Run().rows[std::size_t(f.step)].allDaisy, f.allDaisy) << f.step;
    }
}

// Kept steps are the multiples of every, 0 among them, and the last step whether or not it is one.
// For 10 steps and every 3 that is 0, 3, 6, 9 and then 10; with every 5 the last step is a
// multiple already and must not appear twice. An interval longer than the run leaves just the
// start and the end.
TEST(TimeRunTest, EveryKeepsEveryKthRowAndTheLast) {
    const struct {
        std::int64_t steps, every;
        std::vector<std::int64_t> kept;
    } cases[] = {
        {10, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {10, 3, {0, 3, 6, 9, 10}},
        {10, 5, {0, 5, 10}},
        {10, 10, {0, 10}},
        {10, 50, {0, 10}},
        {1, 1, {0, 1}},
    };
    for (const auto& c : cases) {
        TimeRun run = ConstantRun(1, c.steps);
        run.every = c.every;
        std::vector<std::int64_t> kept;
        for (const RunTable::Row& row : run.Run().rows) kept.push_back(row.step);
        EXPECT_EQ(kept, c.kept) << c.steps << " steps, every " << c.every;
    }
    // Keeping fewer rows changes none of them.
    TimeRun all = ConstantRun(1, 100);
    // Copied before every is changed, so the two runs differ in nothing else.
    TimeRun some = all;
    some.every = 7;
    // The full run keeps every row, so its row index equals the step and row.step can index it.
    // The thinned one keeps 0, 7, up to 98, and 100.
    const RunTable a = all.Run(), s = some.Run();
    for (const RunTable::Row& row : s.rows)
        EXPECT_EQ(row.allDaisy, a.rows[std::size_t(row.step)].allDaisy) << row.step;
}

TEST(TimeRunTest, StopsAtTheFirstStepThatLeavesTheModelsDomain) {
    // No light at all: the white daisies' local temperature has no fourth
    // root at the first pass.
    TimeRun run = ConstantRun(0, 100);
    // A factor of 0 can only come through the constructor; Parse refuses it as not above 0.
    const RunTable table = run.Run();
    // Must hold before the next line reads the optional, hence ASSERT.
    ASSERT_TRUE(table.invalidStep);
    EXPECT_EQ(*table.invalidStep, 1);
    // Only row 0 is left: the step that failed adds no row, and the run does not go on after it.
    EXPECT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(InvalidStepNote(1), "invalid floating point operation at step 1");
}

// The columns follow the species count: none for a lifeless planet, then one per species. The All
// daisy column is there even when no species is.
TEST(RunCsvTest, HeaderNamesTheCurvesOfTheSpeciesInUse) {
    const struct {
        std::int32_t species;
        std::string header;
    } cases[] = {
        {0, "step,luminosity,If no life,Temperature,All daisy"},
        {1, "step,luminosity,If no life,Temperature,All daisy,Daisy 1"},
        {10,
         "step,luminosity,If no life,Temperature,All daisy,Daisy 1,Daisy 2,Daisy 3,"
         "Daisy 4,Daisy 5,Daisy 6,Daisy 7,Daisy 8,Daisy 9,Daisy 10"},
    };
    for (const auto& c : cases) {
        TimeRun run = ConstantRun(1, 2);
        // Set on the run directly, past the command line's checks, with the albedos left at their
        // defaults.
        run.parameters.species = c.species;
        const std::string csv = RunCsv(run.Run());
        std::istringstream lines(csv);
        std::string header, row;
        std::getline(lines, header);
        EXPECT_EQ(header, c.header);
        // Every row has the header's fields.
        for (int n = 0; std::getline(lines, row); ++n) {
            // Comparing the commas is enough because neither the names nor the numbers contain
            // one.
            EXPECT_EQ(std::count(row.begin(), row.end(), ','),
                      std::count(header.begin(), header.end(), ','))
                << c.species << " species, row " << n;
        }
    }
}

// The numbers must be written with enough digits that strtod gives back the identical double; a
// shorter format would fail the exact comparison.
TEST(RunCsvTest, NumbersReadBackToTheRunsDoubles) {
    TimeRun run = ConstantRun(1, 2);
    const RunTable table = run.Run();
    const std::string csv = RunCsv(table);
    // Drops the header; the first line of what remains is row 0.
    const std::string second = csv.substr(csv.find('\n') + 1);
    std::istringstream fields(second.substr(0, second.find('\n')));
    std::vector<double> values;
    for (std::string field; std::getline(fields, field, ',');)
        values.push_back(std::strtod(field.c_str(), nullptr));
    // Row 0 holds step 0 and the constant factor 1, then the columns in the header's order:
    // lifeless temperature, temperature, all daisies, each species.
    const RunTable::Row& row = table.rows[0];
    EXPECT_EQ(values, (std::vector<double>{0, 1, row.ifNoLife, row.temperature, row.allDaisy,
                                           row.daisy[0], row.daisy[1]}));
}

TEST(RunOptionsTest, ReadsTheCommandLineAndNamesWhatIsWrongWithIt) {
    // An empty problem means the line is accepted. Values may follow as the next argument or after
    // '='. Some rules span options and are judged on the whole line: black against white, a cull
    // against the steps, a size against the chart, --overwrite against --lattice and --frames. An
    // option counts as given twice in either spelling, but --cull may be repeated. A following
    // argument that is itself an option is not taken as a value, while '-1' and '-' are.
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{}, ""},
        {{"--species",   "10",
          "--white=0.9", "--black",
          "0.1",         "--death-rate",
          "0.4",         "--insulation",
          "1e9",         "--luminosity",
          "0.6..1.4",    "--steps",
          "2000",        "--start",
          "settled",     "--cull",
          "500:0.9",     "--cull=900:0.5",
          "--every",     "10",
          "--csv",       "-",
          "--png",       "a.png",
          "--svg",       "a.svg",
          "--scale",     "2",
          "--quiet"},
         ""},
        {{"--white", "1.5"}, "--white: '1.5' is not between 0 and 1"},
        {{"--species", "11"}, "--species: '11' is not a whole number from 0 to 10"},
        {{"--species", "two"}, "--species: 'two' is not a number"},
        {{"--death-rate", "0"}, "--death-rate: '0' is not above 0"},
        {{"--insulation", "-1"}, "--insulation: '-1' is negative"},
        {{"--optimum-temperature", "25", "--growth-coefficient", "0.004", "--seed-cover", "0.02",
          "--bare-albedo", "0.45"},
         ""},
        {{"--optimum-temperature", "x"}, "--optimum-temperature: 'x' is not a number"},
        {{"--growth-coefficient", "0"}, "--growth-coefficient: '0' is not above 0"},
        {{"--seed-cover", "0"}, "--seed-cover: '0' is not above 0 and below 1"},
        {{"--bare-albedo", "-0.1"}, "--bare-albedo: '-0.1' is not between 0 and 1"},
        {{"--memory"}, "unknown option '--memory'"},
        {{"--white", "0.3", "--black", "0.4"}, "--black: '0.4' is above white '0.3'"},
        {{"--luminosity", "-1"}, "--luminosity: '-1' is not above 0"},
        {{"--steps", "0"}, "--steps: '0' is not a whole number from 1 to 1000000"},
        {{"--steps", "1000001"}, "--steps: '1000001' is not a whole number from 1 to 1000000"},
        {{"--steps", "1e3"}, "--steps: '1e3' is not a whole number from 1 to 1000000"},
        {{"--every", "0"}, "--every: '0' is not a whole number from 1 to 1000000"},
        {{"--start", "warm"}, "--start: 'warm' is not seed or settled"},
        {{"--cull", "500"}, "--cull: '500' is not STEP:FRACTION with a whole STEP, 0 or more"},
        {{"--cull", "500:1.5"}, "--cull: '500:1.5' has a fraction that is not between 0 and 1"},
        {{"--steps", "100", "--cull", "500:0.5"},
         "--cull: '500:0.5' is not within the run's steps, 0 to 100"},
        {{"--scale", "5"}, "--scale: '5' is not a number from 1 to 4"},
        {{"--png", "-"}, "--png: needs a file name; only --csv writes to '-'"},
        {{"--chart", "pie"}, "--chart: 'pie' is neither window nor report"},
        {{"--size", "800"}, "--size: '800' is not a size WxH from 320x240 to 4096x4096"},
        {{"--size", "319x240"}, "--size: '319x240' is not a size WxH from 320x240 to 4096x4096"},
        {{"--size", "640x4097"}, "--size: '640x4097' is not a size WxH from 320x240 to 4096x4096"},
        {{"--chart", "window", "--size", "640x480"},
         "--size: sizes the report chart; the window's chart has the window's size"},
        {{"--csv="}, "--csv: needs a file name, or '-'"},
        {{"--steps", "10", "--steps", "20"}, "--steps is given twice"},
        {{"--luminosity", "1", "--luminosity=1"}, "--luminosity is given twice"},
        {{"--quiet", "--quiet"}, "--quiet is given twice"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"--steps"}, "--steps needs a value"},
        {{"--steps", "--quiet"}, "--steps needs a value"},
        {{"--heat-then-cool"}, "unknown option '--heat-then-cool'"},
        {{"run.csv"}, "unexpected argument 'run.csv'"},
        {{"--overwrite"}, "--overwrite needs --lattice"},
        {{"--lattice", "5x9", "--overwrite"}, "--overwrite needs --frames"},
        {{"--lattice", "5x9", "--frames", "f", "--overwrite"}, ""},
        // Help wins over a run that could not run.
        {{"--help", "--steps", "10", "--cull", "20:1"}, ""},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so nothing read from one line reaches the next.
        RunOptions options;
        std::string line;
        // Joins the arguments only to name the failing case in the test's output.
        for (const std::string& arg : c.args) line += arg + ' ';
        EXPECT_EQ(ParseRunOptions(c.args, options), c.problem) << line;
    }

    RunOptions options;
    // Culls keep the order in which they were given, 9 before 3, and are not sorted by step.
    ASSERT_EQ(ParseRunOptions({"--cull", "9:0.5", "--cull", "3:1", "--species", "3"}, options), "");
    ASSERT_EQ(options.run.culls.size(), 2u);
    EXPECT_EQ(options.run.culls[0].step, 9);
    EXPECT_EQ(options.run.culls[1].fraction, 1);
    EXPECT_EQ(options.run.parameters.species, 3);
}

TEST(TimeRunTest, CaptionSaysTheRun) {
    const struct {
        std::vector<std::string> args;
        std::string caption;
    } cases[] = {
        {{}, "2 Species of Daisy between albedos 0.8 and 0.2, luminosity 1 over 1000 steps"},
        {{"--luminosity", "0.6..1.4", "--steps", "2000"},
         "2 Species of Daisy between albedos 0.8 and 0.2, luminosity 0.6..1.4 over 2000 steps"},
        {{"--species", "1", "--death-rate", "0.4", "--luminosity", "0:1,500:1.20", "--start",
          "settled", "--cull", "300:0.9"},
         "1 Species of Daisy between albedos 0.8 and 0.2, death rate 0.4, luminosity "
         "0:1,500:1.2 over 1000 steps, settled at the start, cull 0.9 at 300"},
        {{"--optimum-temperature", "27.5", "--seed-cover", "0.02", "--steps", "10"},
         "2 Species of Daisy between albedos 0.8 and 0.2, optimum temperature 27.5, seed cover "
         "0.02, luminosity 1 over 10 steps"},
        {{"--albedos", "0.7,0.25,0.5", "--death-rate", "0.4", "--steps", "10"},
         "3 Species of Daisy between albedos 0.7 and 0.25, albedos 0.7 0.25 0.5, death rate 0.4, "
         "luminosity 1 over 10 steps"},
    };
    for (const auto& c : cases) {
        RunOptions options;
        ASSERT_EQ(ParseRunOptions(c.args, options), "");
        EXPECT_EQ(options.run.Caption(), c.caption);
    }
}

// The whole tool once its line is read: every file through the writer, all
// or none.
class RunToolTest : public testing::Test {
protected:
    // Reads the line, which must be free of problems, and runs the tool on it. EXPECT is used
    // because a fatal ASSERT cannot stand in a function that returns a value. Clearing err first
    // makes its text that of the latest call alone.
    int Run(const std::vector<std::string>& args) {
        RunOptions options;
        EXPECT_EQ(ParseRunOptions(args, options), "");
        err.str("");
        return RunTool(options, err);
    }

    // googletest builds a new fixture for each test, so every test starts with its own folder;
    // calls within one test share it and see each other's files.
    ScratchFolder folder;
    // Takes the place of standard error, so captions and messages can be compared as text.
    std::ostringstream err;
};

TEST_F(RunToolTest, WritesTheCsvAndTheChartAsPngAndSvg) {
    const std::string csv = folder / "run.csv", png = folder / "run.png", svg = folder / "run.svg";
    ASSERT_EQ(
        Run({"--steps", "300", "--cull", "150:0.8", "--csv", csv, "--png", png, "--svg", svg}),
        RunDone);
    EXPECT_EQ(err.str(),
              "caption: 2 Species of Daisy between albedos 0.8 and 0.2, luminosity 1 "
              "over 300 steps, cull 0.8 at 150\n");

    // The same run built without the command line: the file must hold exactly what RunCsv gives
    // for it.
    TimeRun run = ConstantRun(1, 300);
    run.culls = {{150, 0.8}};
    EXPECT_EQ(ReadFile(csv), RunCsv(run.Run()));
    QImage picture;
    const std::string bytes = ReadFile(png);
    // Naming the format makes the load fail on bytes that are not a PNG, instead of letting Qt
    // guess from the content.
    ASSERT_TRUE(picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                     qsizetype(bytes.size()), "PNG"));
    // The report chart by default, titled by the caption, its axes named.
    EXPECT_EQ(picture.size(), QSize(800, 600));
    const std::string vector = ReadFile(svg);
    EXPECT_NE(vector.find("<svg"), std::string::npos);
    // The title's lines, wrapped to the chart's width, say the caption.
    std::string bold;
    // The bold text elements are the title's lines; the group captures what stands between the
    // tags. They are joined with a space, because the caption may be broken at any word.
    const std::regex boldText("<text[^>]*font-weight=\"bold\"[^>]*>([^<]*)</text>");
    for (auto it = std::sregex_iterator(vector.begin(), vector.end(), boldText);
         it != std::sregex_iterator(); ++it)
        bold += (*it)[1].str() + ' ';
    EXPECT_NE(bold.find("luminosity 1 over 300 steps, cull 0.8 at 150"), std::string::npos) << bold;
    for (const char* text : {"Daisy 2, albedo 0.8", ">Step<", "Cover (% of the planet)"})
        EXPECT_NE(vector.find(text), std::string::npos) << text;

    // The sizes asked for, and the window's chart as the window draws it.
    const struct {
        std::vector<std::string> args;
        QSize size;
    } sizes[] = {
        {{"--scale", "2"}, {1600, 1200}},
        {{"--size", "640x480", "--scale", "1.5"}, {960, 720}},
        {{"--chart", "window"}, {601, 305}},
        {{"--chart", "window", "--scale", "2"}, {1202, 610}},
    };
    for (const auto& c : sizes) {
        std::vector<std::string> args{"--quiet", "--steps", "10", "--png", png};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(Run(args), RunDone);
        // With --quiet a run that succeeds writes nothing, not even its caption.
        EXPECT_EQ(err.str(), "");
        ASSERT_TRUE(picture.load(QString::fromStdString(png)));
        EXPECT_EQ(picture.size(), c.size) << args.back();
    }
    // Compares with the file the last case above left behind: the window's chart of 10 steps at
    // scale 2. A case added after it, or put in another order, would change what this must be
    // compared with.
    const TimeRun tenSteps = ConstantRun(1, 10);
    const std::optional<QByteArray> window = RunPng(tenSteps.Run(), tenSteps.Caption(), 2);
    ASSERT_TRUE(window);
    EXPECT_EQ(ReadFile(png), window->toStdString());
}

// Albedos given as the spread lays them out run as the spread, bit for bit,
// on the model's areas and on a lattice, whose species take them; only the
// header says they were given.
TEST_F(RunToolTest, AlbedosGivenAsTheSpreadRunAsTheSpread) {
    // The first run goes through a moving luminosity, a settled start and a cull; the second takes
    // the lattice with two threads, so its rows must also not depend on how the threads share the
    // work.
    const std::vector<std::string> runs[] = {
        {"--steps", "200", "--luminosity", "0.8..1.3", "--start", "settled", "--cull", "90:0.5"},
        {"--steps", "30", "--lattice", "24x16", "--threads", "2"},
    };
    for (const std::vector<std::string>& common : runs) {
        const std::string spread = folder / "spread.csv", given = folder / "given.csv";
        std::vector<std::string> args = common;
        // Three species spread from black 0.25 to white 0.75 have albedos 0.25, 0.5 and 0.75, the
        // darkest first, which is the list the second run is given.
        args.insert(args.end(),
                    {"--species", "3", "--white", "0.75", "--black", "0.25", "--csv", spread});
        ASSERT_EQ(Run(args), RunDone);
        args = common;
        args.insert(args.end(), {"--albedos", "0.25,0.5,0.75", "--csv", given});
        ASSERT_EQ(Run(args), RunDone);
        std::string a = ReadFile(spread), b = ReadFile(given);
        // The headers differ by design, so each is cut off at its newline and everything after it
        // is compared as bytes.
        const std::size_t headerA = a.find('\n'), headerB = b.find('\n');
        EXPECT_EQ(a.substr(headerA), b.substr(headerB)) << common.back();
        const std::string named =
            ",Daisy 1 (albedo 0.25),Daisy 2 (albedo 0.5),Daisy 3 (albedo 0.75)";
        EXPECT_NE(b.substr(0, headerB).find(named), std::string::npos) << b.substr(0, headerB);
    }
}

// A lattice whose albedos mutate charts where its living albedo went,
// which its albedo classes leave unsaid; fixed species have nothing to
// show there.
TEST_F(RunToolTest, MutatingLatticeChartsItsMeanAlbedo) {
    // Only the first case mutates. The second has diffusion without mutation, which shows that
    // diffusion alone does not bring the panel.
    const struct {
        std::vector<std::string> extra;
        bool panel;
    } cases[] = {
        {{"--diffusion", "5", "--mutation", "0.05"}, true},
        {{"--diffusion", "5"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        const std::string svg = folder / "run.svg", csv = folder / "run.csv";
        std::vector<std::string> args = {"--quiet", "--lattice",    "24x16",    "--steps",
                                         "60",      "--luminosity", "0.9..1.2", "--csv",
                                         csv,       "--svg",        svg};
        // Options may come in any order, so each case's own are simply added at the end. The cases
        // write to the same two files in turn, and both are read back before the next case.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ASSERT_EQ(Run(args), RunDone) << err.str();
        const std::string vector = ReadFile(svg);
        const std::string table = ReadFile(csv);
        // Shows the CSV's header with any failure below, which tells what columns the run had.
        SCOPED_TRACE(table.substr(0, table.find('\n')));
        // Comparing with panel checks both ways: the text must be there when albedos mutate and
        // missing when they do not. Ten equal classes from 0 to 1 are 0.1 wide, so the tenth is
        // centred on 0.95.
        EXPECT_EQ(vector.find("Mean albedo of the living daisies") != std::string::npos, c.panel);
        // Its species are albedo classes, named by their centres.
        EXPECT_EQ(vector.find("Daisy 10, albedo 0.95") != std::string::npos, c.panel);
        // The luminosity's panel stays beside it.
        EXPECT_NE(vector.find("Luminosity (\u00D7 reference)"), std::string::npos);
    }
}

// Species keep their covers whatever their order; only the order of sums
// can tell the runs apart.
TEST(TimeRunTest, UnorderedAlbedosGiveTheSortedCoversPermuted) {
    // Both runs differ in the order of the same three albedos and in nothing else.
    TimeRun given = ConstantRun(1.1, 400), sorted = ConstantRun(1.1, 400);
    SetAlbedos(given.parameters, {0.7, 0.25, 0.5});
    SetAlbedos(sorted.parameters, {0.25, 0.5, 0.7});
    const RunTable a = given.Run(), b = sorted.Run();
    ASSERT_EQ(a.rows.size(), b.rows.size());
    // Where each given species stands in the sorted list: 0.7 is third, 0.25 first, 0.5 second,
    // hence 2, 0, 1.
    const std::size_t sortedIndex[] = {2, 0, 1};
    for (std::size_t r = 0; r < a.rows.size(); ++r) {
        // Adding doubles in another order can change the last bits, and these carry over from step
        // to step, so a small tolerance replaces exact equality.
        EXPECT_NEAR(a.rows[r].temperature, b.rows[r].temperature, 1e-9) << r;
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(a.rows[r].daisy[k], b.rows[r].daisy[sortedIndex[k]], 1e-9)
                << "species " << k + 1 << " at row " << r;
    }
}

// Two ways to fail, one during the run and one before it; both must leave the folder empty, with
// neither outputs nor temporaries in it.
TEST_F(RunToolTest, WritesNothingWhenTheRunLeavesTheModelsDomainOrAFileIsNamedTwice) {
    const std::string csv = folder / "run.csv";
    // 1e-30 is above 0, so the option is accepted, yet it is too dark for the model's first pass.
    EXPECT_EQ(Run({"--luminosity", "1e-30", "--csv", csv, "--png", folder / "run.png"}),
              RunLeftDomain);
    EXPECT_EQ(err.str(), "daisyworld-run: invalid floating point operation at step 1\n");
    // The two names are spelled differently but lead to the same file. The option reader lets them
    // through, as the fixture's Run expects; it is RunTool that has to notice.
    EXPECT_EQ(Run({"--csv", csv, "--svg", folder / "./run.csv"}), RunUsageError);
    // rfind with position 0 can match at the very start only, so this asks whether the message
    // begins with the tool's name.
    EXPECT_EQ(err.str().rfind("daisyworld-run: ", 0), 0u) << err.str();
    EXPECT_TRUE(Entries(folder.Path()).empty());
}

// Every output is opened before the run: one that cannot be written fails
// at once, so a run that would leave the model's domain (exit 65 after its
// work) ends with 73 instead, before any caption is reported.
TEST_F(RunToolTest, FailsBeforeTheRunWhenAnOutputCannotBeWritten) {
    // Each message is compared as a beginning, so the rest of the system's own wording is left
    // open.
    const struct {
        std::vector<std::string> args;  // "@" stands for the folder
        std::string message;
    } cases[] = {
        {{"--csv", "@/missing/run.csv"}, "cannot write '@/missing/run.csv': No such file"},
        {{"--png", "@/file/run.png"}, "cannot write '@/file/run.png': Not a directory"},
        {{"--svg", "@/sub"}, "cannot write '@/sub': Is a directory"},
        {{"--lattice", "8x8", "--csv", "@/missing/run.csv"}, "cannot write '@/missing/run.csv'"},
        {{"--lattice", "8x8", "--frames", "@/file"},
         "cannot write frames into '@/file': not a folder"},
        {{"--lattice", "8x8", "--frames", "@/missing/frames"},
         "cannot make the folder '@/missing/frames': No such file"},
        {{"--lattice", "8x8", "--csv", "@/run.csv", "--frames", "@/sub/frames", "--png", "@/sub"},
         "cannot write '@/sub': Is a directory"},
    };
    // A plain file and an empty folder, to be named where the tool needs the opposite: a path
    // through 'file' is not a directory, and 'sub' cannot be written as a file.
    WriteFile(folder / "file", "x");
    mkdir((folder / "sub").c_str(), 0755);
    // Puts the folder's path in for each '@'. The search starts again from the front every time,
    // so it counts on that path having no '@' of its own.
    const auto place = [&](std::string text) {
        for (std::size_t p; (p = text.find('@')) != std::string::npos;)
            text.replace(p, 1, folder.Path());
        return text;
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--luminosity", "1e-30"};
        for (const std::string& arg : c.args) args.push_back(place(arg));
        const std::string where = args.back();
        EXPECT_EQ(Run(args), RunCannotWrite) << where << ": " << err.str();
        EXPECT_EQ(err.str().rfind("daisyworld-run: " + place(c.message), 0), 0u) << err.str();
        EXPECT_EQ(err.str().find("caption"), std::string::npos) << err.str();
        // Nothing may be left of outputs opened before the one that failed. In the last case the
        // CSV and the frames' folder inside sub come before the PNG that cannot be written, and
        // both must be gone again.
        EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"file", "sub"})) << where;
        EXPECT_TRUE(Entries(folder / "sub").empty()) << where;
    }
}

// The exit status of job in a child process as the user nobody, whom the
// folder lets in but not write; or, without root, as this user with the
// folder made read-only. 77 when neither can be.
int WithoutWritingTheFolder(const ScratchFolder& folder, const std::function<int()>& job) {
    // Root may write whatever the permission bits say, so it has to become another user; for an
    // ordinary user, taking the write bit off their own folder is enough.
    const bool root = geteuid() == 0;
    const passwd* nobody = root ? getpwnam("nobody") : nullptr;
    if (root && !nobody) return 77;
    // With 0755 nobody can list and enter the folder but not change its entries; 0555 does the
    // same to the owner. Files already inside keep their own permissions.
    chmod(folder.Path().c_str(), root ? 0755 : 0555);
    // The child works on a copy of the test's memory: what job writes to err stays there, and only
    // the exit status and the files come back.
    const pid_t pid = fork();
    if (pid == 0) {
        // The order matters: the groups must go while the process is still root, because after
        // setuid it no longer has the right to change them.
        if (root && (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
                     setuid(nobody->pw_uid) != 0))
            _exit(77);
        // _exit ends the child at once, without destructors or exit handlers, so it neither cleans
        // up the parent's folder nor goes on with the remaining tests.
        _exit(job());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Gives the folder back to its owner, so the parent can write into it again after each call.
    chmod(folder.Path().c_str(), 0700);
    // A child killed by a signal is reported as shells do it, 128 plus the signal's number, so
    // signal 11 gives 139 and cannot pass for a normal result.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file the user may write in a folder they may not is written in place;
// at exactly the writer's buffer's size it once came out empty, with
// success reported. A new file there cannot be made, before the run.
TEST_F(RunToolTest, WritesAFileInPlaceWholeWhereItsFolderCannotBeWritten) {
    // The step count sits at index 4, which the loop below replaces. Every third of 3588 steps
    // gives 1196 rows plus row 0, 1197 in all.
    const std::vector<std::string> run = {
        "--quiet", "--species", "3", "--steps", "3588", "--every", "3", "--luminosity", "0.7"};
    std::vector<std::string> args = run;
    args.insert(args.end(), {"--csv", folder / "whole.csv"});
    ASSERT_EQ(Run(args), RunDone) << err.str();
    const std::string whole = ReadFile(folder / "whole.csv");
    // The case is only worth something while the CSV is exactly as long as the buffer. A change to
    // the number format or to the columns shifts the length, and then the steps above have to be
    // chosen anew.
    ASSERT_EQ(whole.size(), OutputWriter::BufferSize) << "no longer the case of the buffer's size";

    WriteFile(folder / "run.csv", "old");
    // When the test runs as root, the file belongs to root, and nobody could not write it; handing
    // it over makes it the writable file in an unwritable folder that the test needs.
    if (const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr)
        chown((folder / "run.csv").c_str(), nobody->pw_uid, nobody->pw_gid);
    struct stat before {};
    // Keeps the file's inode number, for telling later whether it is still the same file.
    stat((folder / "run.csv").c_str(), &before);
    // 3588 steps fill the buffer exactly, 3589 add one more row for the last step and go past it,
    // and 100 give a short file, so the longer content from before must be cut off.
    for (const char* sized : {"3588", "3589", "100"}) {
        std::vector<std::string> again = run;
        again[4] = sized;
        again.insert(again.end(), {"--csv", folder / "run.csv"});
        args = run;
        args[4] = sized;
        args.insert(args.end(), {"--csv", folder / "whole.csv"});
        // The parent writes the same run to whole.csv with the folder writable, as the reference
        // for the file written in place.
        ASSERT_EQ(Run(args), RunDone) << err.str();
        const int status = WithoutWritingTheFolder(folder, [&] { return Run(again); });
        // Looked at first, because 77 means the job never ran and says nothing about the tool.
        if (status == 77) GTEST_SKIP() << "cannot run without writing the folder";
        EXPECT_EQ(status, RunDone) << sized << " steps";
        EXPECT_EQ(ReadFile(folder / "run.csv"), ReadFile(folder / "whole.csv"))
            << sized << " steps";
    }
    struct stat after {};
    stat((folder / "run.csv").c_str(), &after);
    // A file moved over the old one would have another inode, so an equal number shows that its
    // content was rewritten and the file kept.
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced, not written in place";

    // A long run that the folder's permissions stop before it starts.
    args = {"--luminosity", "1e-30", "--csv", folder / "new.csv"};
    // The folder forbids new files, and the run could not get past step 1 either; RunCannotWrite
    // rather than RunLeftDomain shows which of the two was met first.
    const int status = WithoutWritingTheFolder(folder, [&] { return Run(args); });
    EXPECT_EQ(status, RunCannotWrite);
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"run.csv", "whole.csv"}));
}

// Frames go to their temporaries as the lattice makes them, any number of
// them, and are all replaced together with the other files.
TEST_F(RunToolTest, WritesAThousandFrames) {
    // 999 steps make 1000 frames, since the start has one as well. They are named by their step in
    // five digits, 00000 to 00999.
    ASSERT_EQ(Run({"--quiet", "--lattice", "3x3", "--steps", "999", "--frames", folder / "frames",
                   "--csv", folder / "run.csv"}),
              RunDone)
        << err.str();
    // The checks of front and back count on Entries listing the names in order.
    const std::vector<std::string> frames = Entries(folder / "frames");
    ASSERT_EQ(frames.size(), 1000u);
    EXPECT_EQ(frames.front(), "00000.png");
    EXPECT_EQ(frames.back(), "00999.png");
    // Only the two outputs may remain at the top, which rules out temporaries left beside them.
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"frames", "run.csv"}));
    QImage frame;
    EXPECT_TRUE(frame.load(QString::fromStdString(folder / "frames/00999.png")));
    // A frame has one pixel for each cell of the lattice.
    EXPECT_EQ(frame.size(), QSize(3, 3));
}

// Frames of an earlier run are replaced only when asked, and then all of
// them: those this run does not write go. Files of other names stay.
TEST_F(RunToolTest, ReplacesTheFramesOfAnEarlierRunOnlyWithOverwrite) {
    const std::string frames = folder / "frames";
    // The seed is an argument so that two runs into one folder make different frames; otherwise
    // replaced frames could not be told from kept ones.
    const auto run = [&](const char* steps, const char* seed, const std::string& into,
                         bool overwrite) {
        std::vector<std::string> args = {"--lattice",     "8x8", "--steps",  steps,
                                         "--random-seed", seed,  "--frames", into};
        if (overwrite) args.push_back("--overwrite");
        return Run(args);
    };
    ASSERT_EQ(run("20", "1", frames, false), RunDone) << err.str();
    // Neither name is a frame's: one is no picture, and 0001.png has four digits where frames have
    // five. Both must outlive the overwrite.
    WriteFile(frames + "/notes.txt", "kept");
    WriteFile(frames + "/0001.png", "kept");
    const std::string earlier = ReadFile(frames + "/00005.png");

    EXPECT_EQ(run("10", "2", frames, false), RunCannotWrite);
    EXPECT_EQ(err.str(), "daisyworld-run: cannot write frames into '" + frames +
                             "': it holds frames of an earlier run; --overwrite replaces them\n");
    // 20 steps made 21 frames, and the two other files make 23: the refused run neither added nor
    // removed any.
    EXPECT_EQ(Entries(frames).size(), 23u);
    EXPECT_EQ(ReadFile(frames + "/00005.png"), earlier);

    ASSERT_EQ(run("10", "2", frames, true), RunDone) << err.str();
    // The same run into a new folder gives the reference for what the overwritten one must hold,
    // 11 frames for 10 steps.
    ASSERT_EQ(run("10", "2", folder / "fresh", false), RunDone) << err.str();
    std::vector<std::string> expected = Entries(folder / "fresh");
    ASSERT_EQ(expected.size(), 11u);
    expected.insert(expected.end(), {"0001.png", "notes.txt"});
    // Needed because the added names do not belong at the end: 0001.png sorts between 00009.png
    // and 00010.png.
    std::sort(expected.begin(), expected.end());
    // Frames 00011 to 00020 of the earlier run have no successor in the shorter one, so this fails
    // if they are merely left alone.
    EXPECT_EQ(Entries(frames), expected);
    for (const std::string& name : Entries(folder / "fresh"))
        EXPECT_EQ(ReadFile(frames + "/" + name), ReadFile(folder / "fresh/" + name)) << name;
    EXPECT_EQ(ReadFile(frames + "/notes.txt"), "kept");
}

// A run that fails after some frames leaves no trace: not their
// temporaries, not the folder it made, and an earlier run's frames as they
// were.
TEST_F(RunToolTest, LeavesNothingItMadeWhenTheRunFails) {
    // No light from step 6: frames 0 to 5 are made before the run stops.
    const std::vector<std::string> failing = {
        "--lattice", "8x8", "--luminosity", "0:1,5:1,6:1e-30",
        "--steps",   "10",  "--csv",        folder / "run.csv"};
    // The points at 5 and 6 are neighbours, so no step falls on the slope between them: step 5
    // still has factor 1, and step 6 drops straight to 1e-30.
    std::vector<std::string> args = failing;
    args.insert(args.end(), {"--frames", folder / "made"});
    EXPECT_EQ(Run(args), RunLeftDomain) << err.str();
    EXPECT_EQ(err.str(), "daisyworld-run: invalid floating point operation at step 6\n");
    // The folder 'made' did not exist before this run, so the run has to take it away again along
    // with the frames' and the CSV's temporaries.
    EXPECT_TRUE(Entries(folder.Path()).empty());

    ASSERT_EQ(Run({"--lattice", "8x8", "--steps", "3", "--frames", folder / "kept"}), RunDone);
    const std::string frame = ReadFile(folder / "kept/00002.png");
    args = failing;
    // Without --overwrite the tool would refuse the folder at the start, and the failure in the
    // middle of the run would never be reached.
    args.insert(args.end(), {"--frames", folder / "kept", "--overwrite"});
    EXPECT_EQ(Run(args), RunLeftDomain) << err.str();
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"kept"});
    // The failed run got as far as frame 5, yet only the earlier run's four frames are there: old
    // frames may go only once the whole run has succeeded.
    EXPECT_EQ(Entries(folder / "kept"),
              (std::vector<std::string>{"00000.png", "00001.png", "00002.png", "00003.png"}));
    EXPECT_EQ(ReadFile(folder / "kept/00002.png"), frame);
}

}  // namespace
