/*
 * Runs the steady-state tool inside the test process, from its arguments to the files it writes,
 * and checks its status, messages and output. Arguments go through RunTool, which parses them and
 * starts the run only when parsing finds no problem. Tests that write files give paths in a
 * scratch folder of their own, then read the results back as text or as an image, or list the
 * folder to see that nothing else was left.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scratchfolder.h"
#include "statesoptions.h"
#include "statesrun.h"

namespace {

// What a run left behind: err holds either the parser's problem or all that RunStates wrote to its
// error stream, so tests search both in the same way.
struct Outcome {
    int status = 0;
    std::string err;
};

// Takes the arguments without a program name. A parsing problem returns before RunStates is
// called, so a refused command line does no work.
Outcome RunTool(const std::vector<std::string>& args) {
    StatesOptions options;
    std::ostringstream err;
    if (const std::string problem = ParseStatesOptions(args, options); !problem.empty())
        return {StatesUsageError, problem};
    const int status = RunStates(options, err);
    return {status, err.str()};
}

// A newline at the end of the text adds no empty last line, so the size is the number of rows,
// header included. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::size_t Fields(const std::string& line) {
    return std::size_t(std::count(line.begin(), line.end(), ',')) + 1;
}

TEST(StatesToolTest, RefusesWhatItCannotTrace) {
    // Each text in says need only occur somewhere in the message, so it may be just a part of it.
    // In the case of ten species at a floor of 0.1, the floors add up to 10 * 0.1 = 1, which
    // leaves no bare ground.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--albedos", "0.2,0.2"}, "--albedos: '0.2' is given twice"},
        {{"--albedos", "0.2,1.5"}, "--albedos: '1.5' is not an albedo from 0 to 1"},
        {{"--albedos", "0.3", "--species", "3"}, "--species and --albedos exclude each other"},
        {{"--luminosity", "1.2..0.8"}, "--luminosity: '1.2..0.8' does not rise from above 0"},
        {{"--luminosity", "0.8"}, "--luminosity: '0.8' is not A..B"},
        {{"--resolution", "0"}, "--resolution: '0' is not a number above 0"},
        {{"--resolution", "1e-9"}, "makes more than a million rows a branch"},
        {{"--floor", "1"}, "--floor: '1' is not from 0 to below 1"},
        {{"--death-rate", "0"}, "--death-rate: '0' is not above 0"},
        {{"--csv", "-", "--points-csv", "-"}, "both write to '-'"},
        {{"--floor", "0.1", "--floor", "0.2"}, "--floor is given twice"},
        {{"--species", "10", "--floor", "0.1"}, "the species at the floor cover the whole planet"},
        {{"--size", "300x200"}, "--size: '300x200' is not a size WxH from 320x240"},
        {{"--scale", "2"}, "--scale needs --png"},
        {{"--png", "-"}, "--png: needs a file name"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunTool(c.args);
        EXPECT_EQ(outcome.status, StatesUsageError) << c.says;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << c.says << " / " << outcome.err;
    }
}

// A row a state with every column, branch after branch; the special points
// name branches that exist.
TEST(StatesToolTest, WritesEveryBranchAndItsPoints) {
    const ScratchFolder folder;
    const Outcome outcome = RunTool({"--albedos", "0.7,0.25,0.5", "--resolution", "0.01", "--csv",
                                     folder / "states.csv", "--points-csv", folder / "points.csv"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto rows = Lines(ReadFile(folder / "states.csv"));
    ASSERT_GT(rows.size(), 100u);
    EXPECT_EQ(rows[0].substr(0, 41), "branch,species_present,luminosity,stable,");
    std::set<std::string> sets;
    // The loop starts at the header, so that must have the same 15 fields as the rows.
    for (const std::string& row : rows) {
        EXPECT_EQ(Fields(row), 8u + 3 + 3 + 1) << row;
        // Cuts out the second field: in "0,1+2,0.9" the commas are at 1 and 5, so it takes 5 - 1 -
        // 1 = 3 characters from position 2, "1+2".
        sets.insert(
            row.substr(row.find(',') + 1, row.find(',', row.find(',') + 1) - row.find(',') - 1));
    }
    EXPECT_TRUE(sets.contains("none") && sets.contains("2") && sets.contains("1+2")) << rows[1];
    const auto points = Lines(ReadFile(folder / "points.csv"));
    ASSERT_GT(points.size(), 1u);
    EXPECT_EQ(points[0], "kind,luminosity,branch,species");
    for (std::size_t i = 1; i < points.size(); ++i) EXPECT_EQ(Fields(points[i]), 4u) << points[i];
}

// An output that cannot be made fails before the work and leaves no file.
TEST(StatesToolTest, AnOutputThatCannotBeMadeFailsAndWritesNothing) {
    const ScratchFolder folder;
    const Outcome outcome =
        RunTool({"--csv", folder / "states.csv", "--points-csv", folder / "no/such/points.csv"});
    EXPECT_EQ(outcome.status, 73);
    EXPECT_NE(outcome.err.find("no/such/points.csv"), std::string::npos) << outcome.err;
    // The folder for states.csv exists and only the points path is bad, so an empty folder shows
    // that the good output was not left behind either.
    EXPECT_TRUE(Entries(folder.Path()).empty());
}

// The chart of the states as PNG and SVG, at the size asked for, naming the
// axes and the folds; a picture alone sends no CSV to standard output.
TEST(StatesToolTest, DrawsTheStatesWithTheirFolds) {
    const ScratchFolder folder;
    const Outcome outcome =
        RunTool({"--species", "2", "--png", folder / "states.png", "--svg", folder / "states.svg",
                 "--size", "640x480", "--scale", "2", "--resolution", "0.01"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString(folder / "states.png")));
    // The scale multiplies the picture's pixels, 640 * 2 by 480 * 2, while the SVG below keeps the
    // size asked for.
    EXPECT_EQ(picture.size(), QSize(1280, 960));
    const std::string svg = ReadFile(folder / "states.svg");
    // The angle brackets make a label match as a whole: a bare "stable" would also be found inside
    // "unstable".
    for (const char* text : {"width=\"640\" height=\"480\"", "Steady states, 2 species",
                             "Luminosity (\u00D7 reference)", ">stable<", ">unstable<", ">fold<",
                             "Daisy 1, albedo 0.2"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    EXPECT_EQ(Entries(folder.Path()).size(), 2u);
}

// With no insulation the local temperature no longer depends on a species' own albedo, so species
// grow alike and can share the cover in any proportion. That is reported in the error text, yet
// the status stays 0.
TEST(StatesToolTest, NamesContinuaRatherThanListingThem) {
    const ScratchFolder folder;
    const Outcome outcome =
        RunTool({"--species", "3", "--insulation", "0", "--points-csv", folder / "p.csv"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.err.find("species 1 and 2 coexist on a continuum"), std::string::npos)
        << outcome.err;
}

}  // namespace
