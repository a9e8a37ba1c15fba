// The tools' command lines as the one table defines them: the faults each
// tool once had on its own, the defaults the help writes against the C++
// defaults, and the number reader every tool reads through.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "exportoptions.h"
#include "luminosityschedule.h"
#include "numbertext.h"
#include "optionhelp.h"
#include "optiontable.h"
#include "runoptions.h"
#include "scanoptions.h"
#include "sweepparameters.h"
#include "timerun.h"

namespace {

using Args = std::vector<std::string>;

// Runs the tool's own parser on a fresh options object, so nothing set by one case reaches the
// next, and returns the problem text, which is empty when the arguments are accepted.
std::string Parse(Tool tool, const Args& args) {
    switch (tool) {
        case Tool::Export: {
            ExportOptions options;
            return ParseExportOptions(args, options);
        }
        case Tool::Run: {
            RunOptions options;
            return ParseRunOptions(args, options);
        }
        case Tool::Scan: {
            ScanOptions options;
            return ParseScanOptions(args, options);
        }
        // States is not parsed here; a row naming it would get the text at the end, which matches
        // no expected problem.
        case Tool::States:
            break;
    }
    return "no such tool";
}

// n distinct albedos, 0, 0.01, 0.02, ...
std::string Albedos(std::int32_t n) {
    std::string text;
    // Albedos(3) gives 0,0.01,0.02. Albedos(101) ends at 100 / 100.0 = 1, still a valid albedo, so
    // a refusal of it is about the count alone.
    for (std::int32_t i = 0; i < n; ++i) {
        if (i > 0) text += ',';
        text += ShortestText(i / 100.0);
    }
    return text;
}

std::string Joined(const Args& args) {
    std::string text;
    // Quotes around each argument make an empty one or a leading space visible in a failure
    // message.
    for (const std::string& arg : args) text.append(" '").append(arg).append("'");
    return text;
}

// Each row is a command line and the exact text it must give, so a change of wording fails here as
// well as a change of rule. Some figures behind the rows: 1e-400 is below the smallest positive
// double, about 4.9e-324, while 1e-300 is well above it; three seeds of 0.4 add up to 1.2, more
// than the whole planet.
TEST(OptionsTest, EveryToolRefusesWhatItOnceLetThrough) {
    const struct {
        Tool tool;
        Args args;
        std::string problem;  // empty: accepted
    } cases[] = {
        // A number beyond a double's range is said to be so, not "not a number".
        {Tool::Run, {"--insulation", "1e-400"}, "--insulation: '1e-400' is out of range"},
        {Tool::Run, {"--death-rate", "1e400"}, "--death-rate: '1e400' is out of range"},
        {Tool::Export, {"--seed-cover", "1e-400"}, "--seed-cover: '1e-400' is out of range"},
        {Tool::Scan, {"--luminosity", "1e-400..1"}, "--luminosity: '1e-400' is out of range"},
        {Tool::Run, {"--luminosity", "0.5..1e999"}, "--luminosity: '1e999' is out of range"},
        {Tool::Run, {"--insulation", "1e-300"}, ""},  // small, but a double holds it
        // No luminosity is no star, whatever the species.
        {Tool::Run, {"--luminosity", "0", "--species", "0"}, "--luminosity: '0' is not above 0"},
        {Tool::Run, {"--luminosity", "0", "--species", "1"}, "--luminosity: '0' is not above 0"},
        {Tool::Run, {"--luminosity", "0", "--species", "2"}, "--luminosity: '0' is not above 0"},
        {Tool::Run, {"--luminosity", "0..1"}, "--luminosity: '0' is not above 0"},
        {Tool::Run, {"--luminosity", "0:1,10:0"}, "--luminosity: '0' is not above 0"},
        // A setting without what it sets is not passed over.
        {Tool::Run, {"--lattice", "8x8", "--cell-size", "2"}, "--cell-size needs --frames"},
        {Tool::Run, {"--cell-size", "2"}, "--cell-size needs --lattice"},
        {Tool::Run, {"--lattice", "8x8", "--cell-size", "2", "--frames", "f"}, ""},
        {Tool::Run, {"--scale", "2"}, "--scale needs --png"},
        {Tool::Run, {"--scale", "2", "--svg", "a.svg"}, "--scale needs --png"},
        {Tool::Run, {"--scale", "2", "--png", "a.png"}, ""},
        {Tool::Export, {"--scale", "2", "--csv", "-"}, "--scale needs --png"},
        {Tool::Export, {"--scale", "2", "--png", "a.png"}, ""},
        // The export reads a number as the others do outside --as-window.
        {Tool::Export,
         {"--white", "+.5"},
         "--white: '+.5' is not a number; the window would read it as 0.5 (--as-window reads it "
         "so)"},
        {Tool::Export,
         {"--black", " 0.5"},
         "--black: ' 0.5' is not a number; the window would read it as 0.5 (--as-window reads it "
         "so)"},
        {Tool::Export, {"--as-window", "--white", "+.5", "--black", " 0.1"}, ""},
        {Tool::Run, {"--white", "+.5"}, "--white: '+.5' is not a number"},
        {Tool::Scan, {"--white", " 0.5"}, "--white: ' 0.5' is not a number"},
        // The same wording of the same faults in every tool.
        {Tool::Export, {"--quiet", "--quiet"}, "--quiet is given twice"},
        {Tool::Run, {"--quiet", "--quiet"}, "--quiet is given twice"},
        {Tool::Scan, {"--quiet", "--quiet"}, "--quiet is given twice"},
        {Tool::Run, {"--cull", "1:0.5", "--cull", "2:0.5"}, ""},
        // The seeds of given albedos must fit, as a spread's must.
        {Tool::Export,
         {"--albedos", "0.1,0.2,0.3", "--seed-cover", "0.4"},
         "--seed-cover: '0.4' for each of 3 species covers more than the planet"},
        {Tool::Run,
         {"--albedos", "0.1,0.2,0.3", "--seed-cover", "0.4"},
         "--seed-cover: '0.4' for each of 3 species covers more than the planet"},
        {Tool::Export, {"--csv="}, "--csv: needs a file name, or '-'"},
        {Tool::Run, {"--csv="}, "--csv: needs a file name, or '-'"},
        {Tool::Scan, {"--summary="}, "--summary: needs a file name, or '-'"},
        {Tool::Export, {"--svg", "-"}, "--svg: needs a file name; only --csv writes to '-'"},
        {Tool::Run, {"--frames", "-", "--lattice", "8x8"}, "--frames: needs a folder name"},
        {Tool::Export,
         {"--completion", "zsh"},
         "--completion: 'zsh' is not bash, the one shell "
         "with a script"},
        {Tool::Scan, {"--completion", "bash"}, ""},
        // What a tool does not take is unknown to it, whichever tool takes it.
        {Tool::Export, {"--steps", "3"}, "unknown option '--steps'"},
        {Tool::Run, {"--summary", "-"}, "unknown option '--summary'"},
        {Tool::Scan, {"--png", "a.png"}, "unknown option '--png'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.tool, c.args), c.problem) << Definition(c.tool).program << Joined(c.args);
}

// --albedos reads alike in the three tools, and refuses, as the steady
// states do, what would make no table of species.
TEST(OptionsTest, SweepToolsReadAlbedosAsStatesDo) {
    // Duplicates are found by value, not by text: 0.3 and 0.30 are the same albedo. The empty
    // piece after a trailing comma counts as an albedo and is refused. The rows put --albedos both
    // before and after an option it clashes with, as the order must not matter.
    const struct {
        Args args;
        std::string problem;  // empty: accepted
    } cases[] = {
        {{"--albedos", "0.7,0.25,0.5"}, ""},
        {{"--albedos", "1"}, ""},
        {{"--albedos", "0,0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9"}, ""},
        {{"--albedos", "0.5,x"}, "--albedos: 'x' is not an albedo from 0 to 1"},
        {{"--albedos", "0.5,"}, "--albedos: '' is not an albedo from 0 to 1"},
        {{"--albedos", "1.5"}, "--albedos: '1.5' is not an albedo from 0 to 1"},
        {{"--albedos", "-0.1"}, "--albedos: '-0.1' is not an albedo from 0 to 1"},
        {{"--albedos", "nan"}, "--albedos: 'nan' is not an albedo from 0 to 1"},
        {{"--albedos", "0.3,0.30"},
         "--albedos: '0.30' is given twice; species of one albedo have no single steady state"},
        {{"--albedos", Albedos(11)}, ""},
        {{"--albedos", Albedos(99)}, ""},
        {{"--albedos", Albedos(101)}, "--albedos: more than 100 albedos"},
        {{"--albedos", "0.3", "--species", "1"}, "--species and --albedos exclude each other"},
        {{"--white", "0.9", "--albedos", "0.3"}, "--white and --albedos exclude each other"},
        {{"--albedos", "0.3", "--black", "0.1"}, "--black and --albedos exclude each other"},
    };
    // One table serves the three tools, so their messages must agree word for word.
    for (const Tool tool : {Tool::Export, Tool::Run, Tool::Scan})
        for (const auto& c : cases)
            EXPECT_EQ(Parse(tool, c.args), c.problem) << Definition(tool).program << Joined(c.args);
}

// The window's chart and the lattice hold ten species; the other outputs
// take as many as the albedos give.
TEST(OptionsTest, OnlyTheWindowsChartAndTheLatticeStopAtTenSpecies) {
    const std::string eleven = Albedos(11);
    // The same text for the export and the run tool. The export meets it without --chart, so its
    // default there is the window's chart; the run tool accepts eleven species for a picture until
    // --chart window is given.
    const std::string tooMany =
        "--chart: the window's chart draws at most 10 species, not 11; --chart report draws "
        "them all";
    // The limit belongs to the output and not to the albedos: eleven go through as CSV or on the
    // report chart, and are stopped when a window chart is to be drawn. The lattice has its own
    // limit and its own message. Ten, the highest number allowed, is tried for both.
    const struct {
        Tool tool;
        Args args;
        std::string problem;  // empty: accepted
    } cases[] = {
        {Tool::Export, {"--albedos", eleven, "--png", "c.png"}, tooMany},
        {Tool::Export, {"--albedos", eleven, "--svg", "c.svg"}, tooMany},
        {Tool::Export, {"--albedos", eleven, "--csv", "-"}, ""},
        {Tool::Export, {"--albedos", eleven, "--chart", "report", "--png", "c.png"}, ""},
        {Tool::Export, {"--albedos", Albedos(10), "--png", "c.png"}, ""},
        {Tool::Run, {"--albedos", eleven, "--chart", "window", "--svg", "c.svg"}, tooMany},
        {Tool::Run, {"--albedos", eleven, "--svg", "c.svg"}, ""},
        {Tool::Run,
         {"--albedos", eleven, "--lattice", "20x20"},
         "--albedos: more than 10 albedos; the lattice holds at most 10 species"},
        {Tool::Run, {"--albedos", Albedos(10), "--lattice", "20x20"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.tool, c.args), c.problem) << Definition(c.tool).program << Joined(c.args);
}

// The scan's species, white and black become the albedos' one value each,
// so its order, counts and columns stay as they are; the export's boxes
// say the same.
TEST(OptionsTest, AlbedosSetTheSpeciesAndTheirExtremes) {
    ScanOptions scan;
    // Two death rates make two grid points. The three albedos count as a single value of the grid;
    // taken as three they would give 2 * 3 = 6 points.
    ASSERT_EQ(ParseScanOptions({"--albedos", "0.7,0.25,0.5", "--death-rate", "0.2,0.3"}, scan), "");
    std::uint64_t count = 0;
    ASSERT_TRUE(scan.grid.Count(count));
    EXPECT_EQ(count, 2u);
    // Grid points count from 0, so this is the second, with death rate 0.3.
    const SweepParameters point = scan.grid.At(1);
    // The albedos keep the order given, while white and black are the largest and smallest of
    // them, 0.7 and 0.25, wherever they stand.
    EXPECT_EQ(point.albedos, (std::vector<double>{0.7, 0.25, 0.5}));
    EXPECT_EQ(point.species, 3);
    EXPECT_EQ(point.white, 0.7);
    EXPECT_EQ(point.black, 0.25);
    EXPECT_EQ(point.deathRate, 0.3);

    ExportOptions exported;
    ASSERT_EQ(ParseExportOptions({"--albedos", "0.7,0.25,0.5"}, exported), "");
    // The export keeps these three as text, so they are compared as strings; the numbers are in
    // parameters.
    EXPECT_EQ(exported.species, "3");
    EXPECT_EQ(exported.whitest, "0.7");
    EXPECT_EQ(exported.blackest, "0.25");
    EXPECT_EQ(exported.parameters.albedos, point.albedos);

    RunOptions run;
    ASSERT_EQ(ParseRunOptions({"--albedos", "0.7,0.25,0.5", "--lattice", "8x8"}, run), "");
    EXPECT_EQ(run.run.parameters.albedos, point.albedos);
}

// A setting of the environment that Slurm would never make is refused, not
// passed over for the processor count.
TEST(OptionsTest, ScanRefusesCpusPerTaskThatAreNotACount) {
    const struct {
        const char* value;
        std::string problem;
    } cases[] = {
        {"abc", "SLURM_CPUS_PER_TASK='abc' is not a whole number from 1 to 1024"},
        {"", "SLURM_CPUS_PER_TASK='' is not a whole number from 1 to 1024"},
        {"0", "SLURM_CPUS_PER_TASK='0' is not a whole number from 1 to 1024"},
        {"1025", "SLURM_CPUS_PER_TASK='1025' is not a whole number from 1 to 1024"},
        {"-1", "SLURM_CPUS_PER_TASK='-1' is not a whole number from 1 to 1024"},
        {"4", ""},
    };
    for (const auto& c : cases) {
        // The last argument lets a later row replace the value of the one before. An empty value
        // still leaves the variable set, which is a different case from its absence.
        ASSERT_EQ(setenv("SLURM_CPUS_PER_TASK", c.value, 1), 0);
        ScanOptions options;
        const std::string problem = ParseScanOptions({"--quiet"}, options);
        // The rows hold the part that varies; the hint at the end is the same for each refusal.
        EXPECT_EQ(problem, c.problem.empty() ? "" : c.problem + "; give the jobs with --jobs N")
            << c.value;
        if (c.problem.empty()) {
            EXPECT_EQ(options.jobs, 4u);
        }
        // --jobs says it without the environment.
        EXPECT_EQ(ParseScanOptions({"--jobs", "2"}, options), "") << c.value;
    }
    // The environment belongs to the whole process, so a value left here would reach tests that
    // parse scan options later.
    unsetenv("SLURM_CPUS_PER_TASK");
}

TEST(OptionsTest, NumberReaderReadsOneNotationAndSaysWhatIsOutOfRange) {
    using platform::NumberRead;
    // 4.9e-324 is about the smallest double above 0 and is still read, while 1e-400 has the form
    // of a number but no double near it except 0, so it is out of range. A plus sign, spaces, inf,
    // nan and hexadecimal are outside the notation.
    const struct {
        const char* text;
        NumberRead read;
        double value;
    } cases[] = {
        {"0.5", NumberRead::Read, 0.5},        {"-2.5e3", NumberRead::Read, -2500},
        {".5", NumberRead::Read, 0.5},         {"4.9e-324", NumberRead::Read, 4.9e-324},
        {"1e-400", NumberRead::OutOfRange, 0}, {"-1e400", NumberRead::OutOfRange, 0},
        {"+0.5", NumberRead::NotANumber, 0},   {" 0.5", NumberRead::NotANumber, 0},
        {"0.5 ", NumberRead::NotANumber, 0},   {"inf", NumberRead::NotANumber, 0},
        {"nan", NumberRead::NotANumber, 0},    {"0x1p3", NumberRead::NotANumber, 0},
        {"", NumberRead::NotANumber, 0},
    };
    for (const auto& c : cases) {
        // Starts at 0, and the refused rows expect 0, so a refusal may not leave half a result
        // behind.
        double value = 0;
        EXPECT_EQ(platform::ReadDecimal(c.text, value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    std::int32_t whole = 0;
    // One more than the largest signed 32-bit integer, 2147483647.
    EXPECT_EQ(platform::ReadWhole("2147483648", whole), NumberRead::OutOfRange);
    EXPECT_EQ(platform::ReadWhole("+1", whole), NumberRead::NotANumber);
    std::uint64_t count = 0;
    // For an unsigned target the minus sign is outside the notation, so this is no number rather
    // than one out of range.
    EXPECT_EQ(platform::ReadWhole("-1", count), NumberRead::NotANumber);
    EXPECT_EQ(platform::NumberProblem("1e-400", NumberRead::OutOfRange),
              "'1e-400' is out of range");
}

// The help writes each default as a text; read back, it is the default the
// code uses.
TEST(OptionsTest, TheHelpsDefaultsAreTheCodes) {
    const SweepParameters defaults;
    for (const OptionDefinition& option : OptionTable()) {
        // Rows without a default text or without a sweep parameter have nothing to compare here;
        // some of the time run's own defaults are checked after the loop.
        if (option.defaultText.empty() || !option.parameter) continue;
        std::string text(option.defaultText);
        // Value is compared as a double, so choices written as words are turned into 1 or 0 before
        // the reader sees them. A new parameter with a default in words needs a line here, or the
        // ASSERT below stops the test.
        if (option.parameter == Parameter::HeatThenCool || option.parameter == Parameter::Memory)
            text = text == "yes" ? "1" : "0";
        if (option.parameter == Parameter::Settle) text = text == "equilibrium" ? "1" : "0";
        double value = 0;
        ASSERT_EQ(platform::ReadDecimal(text, value), platform::NumberRead::Read) << option.name;
        // Exact equality works when the text and the constant in the code are the same decimal, as
        // both round to the same double.
        EXPECT_EQ(value, Value(defaults, *option.parameter)) << option.name;
    }
    const TimeRun run;
    EXPECT_EQ(std::to_string(run.steps), OptionOf(Tool::Run, OptionId::Steps).defaultText);
    EXPECT_EQ(std::to_string(run.every), OptionOf(Tool::Run, OptionId::Every).defaultText);
    // The default schedule is not a text, so it is checked by its value at step 0, which must be
    // the 1 the help writes.
    EXPECT_EQ(run.luminosity.At(0, run.steps), 1);
    EXPECT_EQ(OptionOf(Tool::Run, OptionId::Luminosity).defaultText, "1");
}

// Each tool has one row for each name, and its help and completion name
// every option it reads.
TEST(OptionsTest, HelpAndCompletionListEveryOptionOnce) {
    for (const Tool tool : {Tool::Export, Tool::Run, Tool::Scan, Tool::States}) {
        // A new set for each tool, as two tools may use one name; insert reports a name it already
        // holds.
        std::set<std::string_view> names;
        const std::string help = OptionsHelp(tool);
        const std::string completion = CompletionScript(tool, "bash");
        for (const OptionDefinition& option : OptionTable()) {
            // Help lines are rows of the table but not options, so they are not looked for in the
            // completion or through FindOption.
            if (!option.tools.Has(tool) || option.kind == OptionKind::HelpLine) continue;
            EXPECT_TRUE(names.insert(option.name).second) << option.name << " twice";
            const std::string name(option.name);
            // The spaces in front keep the name from matching in the middle of a longer word.
            EXPECT_NE(help.find("  " + name), std::string::npos) << name;
            EXPECT_NE(completion.find(" " + name), std::string::npos) << name;
            // Compares addresses: FindOption must return the row of the table itself, not a copy
            // or another tool's row of the same name.
            EXPECT_EQ(FindOption(tool, option.name), &option);
        }
    }
    // A shell without a script gives an empty text.
    EXPECT_EQ(CompletionScript(Tool::Run, "zsh"), "");
}

}  // namespace
