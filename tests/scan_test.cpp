/*
 * Exercises the scan program from its parsers up to the files it writes. Option texts become axes,
 * the axes a grid of numbered combinations, a shard a contiguous stretch of that grid, each kept
 * combination a sweep, and a sweep one summary row or, when heated and then cooled, two. Tests of
 * the whole path call RunScan in this process through Scan, with string streams for its two
 * outputs, and read back files from a directory that the ScanFiles fixture makes and removes for
 * each test. Pools, progress and summaries are also tested alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include "exportoptions.h"
#include "exportrun.h"
#include "orderedpool.h"
#include "scanaxis.h"
#include "scangrid.h"
#include "scanoptions.h"
#include "scanprogress.h"
#include "scanrun.h"
#include "sweepparameters.h"
#include "sweepsummary.h"
#include "tdaisywld.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    // Matches no status a test expects, so an outcome that was never filled in cannot pass.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a scan in this process and collects what it wrote to its two streams, so a test can compare
// both texts and the exit status without starting a program.
Outcome Scan(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    Outcome run;
    run.status = RunScan(args, out, err, false);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Quotes a whole argument list for a failure message, so the case at fault can be told from its
// neighbours in a table.
std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
    return "'" + text + "'";
}

// Keeps empty parts, since blank cells of a CSV row must hold their column numbers: 'a,,b' gives
// three parts and an empty text gives one empty part. After the last separator find returns npos,
// and substr takes the rest.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines = Split(text, '\n');
    // A text that ends in a newline leaves one empty part behind it. Dropping that part makes the
    // size the number of lines, and an empty file counts as none.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Reads a file byte for byte, with no translation of line ends. A file that cannot be opened reads
// as empty text. On a pipe it blocks until the writer has closed its end.
std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A fresh, empty directory for one test's files.
class ScanFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process number and the test's name keep tests that run at the same time in separate
        // processes out of each other's files.
        Dir = fs::temp_directory_path() /
              ("daisyworld-scan-test-" + std::to_string(::getpid()) + "-" + info->name());
        // Clears what a process of the same number may have left when it ended before TearDown.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string In(const std::string& name) const { return (Dir / name).string(); }
    // Sorted, because a directory is listed in no particular order and the tests compare the names
    // with a fixed list.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path Dir;
};

TEST(ScanAxisTest, ReadsValuesListsAndRangesWithTheirEnds) {
    const struct {
        std::string text;
        Parameter quantity;
        std::vector<double> values;
    } cases[] = {
        {"0.8", Parameter::White, {0.8}},
        {"0.6,0.8,1", Parameter::White, {0.6, 0.8, 1}},
        {"1,0.5", Parameter::White, {1, 0.5}},
        // Values are the decimals A + i * STEP, each rounded once.
        {"0..0.4:0.1", Parameter::White, {0, 0.1, 0.2, 0.3, 0.4}},
        {"0.2..0.8:0.2", Parameter::White, {0.2, 0.4, 0.6, 0.8}},
        {"0.4..1:0.1", Parameter::White, {0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
        {"0..1:0.3", Parameter::White, {0, 0.3, 0.6, 0.9}},
        {"0.5..0.5:0.1", Parameter::White, {0.5}},
        {"1..10", Parameter::Species, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"0..10:5", Parameter::Species, {0, 5, 10}},
        {"3", Parameter::Species, {3}},
        {"2.06425e9", Parameter::Insulation, {2.06425e9}},
        {"0", Parameter::Insulation, {0}},
        {"1e9..3e9:1e9", Parameter::Insulation, {1e9, 2e9, 3e9}},
        {"0.1..0.3:0.1", Parameter::DeathRate, {0.1, 0.2, 0.3}},
    };
    for (const auto& c : cases) {
        ScanAxis axis;
        // An empty text is Parse's word for success; otherwise the text names the problem.
        EXPECT_EQ(ScanAxis::Parse(c.text, c.quantity, axis), "") << c.text;
        std::vector<double> values;
        for (std::uint64_t i = 0; i < axis.Count(); ++i) values.push_back(axis.At(i));
        // Compared without tolerance: adding 0.1 three times gives 0.30000000000000004, which is
        // not the 0.3 expected for the fourth value of 0..0.4:0.1. A range also stops before its
        // end when no step lands there, so 0..1:0.3 ends at 0.9.
        EXPECT_EQ(values, c.values) << c.text;
    }
}

// A range's value is the very double its number reads as when written
// alone, so a scan's rows for it are those of that number.
TEST(ScanAxisTest, RangeValuesAreTheNumbersWrittenAlone) {
    const struct {
        std::string range;
        Parameter parameter;
        std::vector<std::string> alone;
    } cases[] = {
        {"0..1:0.1",
         Parameter::White,
         {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
        {"0.3..0.9:0.3", Parameter::White, {"0.3", "0.6", "0.9"}},
        {"1e9..4e9:1e9", Parameter::Insulation, {"1e9", "2e9", "3e9", "4e9"}},
        {"-0..0.2:0.1", Parameter::White, {"-0", "0.1", "0.2"}},
        {"2.5e-1..7.5E-1:25e-2", Parameter::Black, {"0.25", "0.5", "0.75"}},
        {"0.05..0.35:0.15", Parameter::DeathRate, {"0.05", "0.2", "0.35"}},
        {"1..10:3", Parameter::Species, {"1", "4", "7", "10"}},
        {"15..30:2.5", Parameter::OptimumTemp, {"15", "17.5", "20", "22.5", "25", "27.5", "30"}},
        {"0.002..0.004:0.0005",
         Parameter::GrowthCoefficient,
         {"0.002", "0.0025", "0.003", "0.0035", "0.004"}},
        {"0.005..0.03:0.005",
         Parameter::SeedCover,
         {"0.005", "0.01", "0.015", "0.02", "0.025", "0.03"}},
        {"0.3..0.7:0.1", Parameter::BareAlbedo, {"0.3", "0.4", "0.5", "0.6", "0.7"}},
    };
    for (const auto& c : cases) {
        ScanAxis axis;
        ASSERT_EQ(ScanAxis::Parse(c.range, c.parameter, axis), "") << c.range;
        // Asserted, not expected: the loop below reads one axis value for each text, so the counts
        // must agree first.
        ASSERT_EQ(axis.Count(), c.alone.size()) << c.range;
        for (std::size_t i = 0; i < c.alone.size(); ++i) {
            ScanAxis single;
            ASSERT_EQ(ScanAxis::Parse(c.alone[i], c.parameter, single), "") << c.alone[i];
            // Bits are compared because -0 equals 0 as a double, and the range -0..0.2:0.1 must
            // start at -0 just as '-0' alone does.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(axis.At(i)),
                      std::bit_cast<std::uint64_t>(single.At(0)))
                << c.range << " value " << i << " against " << c.alone[i];
        }
    }
}

// A message quotes the part that is wrong: the single value where one is at fault, as '1.2' in
// 0..1.2:0.1, and the whole text where the step, the order or a repeat is. For 2,3,4,3,2 the
// repeat named is 3, because reading from the left meets a second 3 before a second 2.
TEST(ScanAxisTest, NamesTheValueThatIsWrong) {
    const struct {
        std::string text;
        Parameter quantity;
        std::string problem;
    } cases[] = {
        {"", Parameter::White, "'' is not a number"},
        {"abc", Parameter::White, "'abc' is not a number"},
        // A switch's range would pass through values between off and on.
        {"0..1:1e-14", Parameter::HeatThenCool,
         "'0..1:1e-14' has a step that is not a whole number"},
        {"0..1:0.5", Parameter::Memory, "'0..1:0.5' has a step that is not a whole number"},
        {"0.8,", Parameter::White, "'' is not a number"},
        {"0.8x", Parameter::White, "'0.8x' is not a number"},
        {"nan", Parameter::White, "'nan' is not a number"},
        {"inf", Parameter::Insulation, "'inf' is not a number"},
        {"1e999", Parameter::Insulation, "'1e999' is not a number"},
        {"1.5", Parameter::White, "'1.5' is not between 0 and 1"},
        {"0.5,-0.1", Parameter::White, "'-0.1' is not between 0 and 1"},
        {"0..1.2:0.1", Parameter::White, "'1.2' is not between 0 and 1"},
        {"0..1", Parameter::White, "'0..1' has no step: write A..B:STEP"},
        {"0..1:", Parameter::White, "'0..1:' has a step that is not a number"},
        {"0..1:0", Parameter::White, "'0..1:0' has a step that is not above 0"},
        {"0..1:-0.1", Parameter::White, "'0..1:-0.1' has a step that is not above 0"},
        {"1..0:0.1", Parameter::White, "'1..0:0.1' ends before it starts"},
        {"0..1:1e-300", Parameter::White, "'0..1:1e-300' has too many values"},
        {"0..0.1:0.5", Parameter::White,
         "'0..0.1:0.5' has a step that passes its end: only its first value is left"},
        {"0.5..0.5000000000000001:1e-17", Parameter::White,
         "'0.5..0.5000000000000001:1e-17' has a step too small to tell its values apart"},
        {"0..1:0.1000000000000000000000000000000000000001", Parameter::White,
         "'0..1:0.1000000000000000000000000000000000000001' has more digits than a range can "
         "step through"},
        {"11", Parameter::Species, "'11' is not a whole number from 0 to 10"},
        {"-1", Parameter::Species, "'-1' is not a whole number from 0 to 10"},
        {"2.5", Parameter::Species, "'2.5' is not a whole number from 0 to 10"},
        {"1..10:0.5", Parameter::Species, "'1..10:0.5' has a step that is not a whole number"},
        {"0", Parameter::DeathRate, "'0' is not above 0"},
        {"-1e9", Parameter::Insulation, "'-1e9' is negative"},
        // Two combinations of one sweep, which a join could not tell apart.
        {"0.5,0.5", Parameter::White, "'0.5,0.5' gives '0.5' twice"},
        {"2,3,4,3,2", Parameter::Species, "'2,3,4,3,2' gives '3' twice"},
        {"0,0.5,-0", Parameter::Black, "'0,0.5,-0' gives '-0', the value of '0', a second time"},
        {"0.25,2.5e-1", Parameter::White,
         "'0.25,2.5e-1' gives '2.5e-1', the value of '0.25', a second time"},
    };
    for (const auto& c : cases) {
        ScanAxis axis;
        EXPECT_EQ(ScanAxis::Parse(c.text, c.quantity, axis), c.problem) << c.text;
    }
}

// The count from the axes, which sizes Python's columns, is the count of
// the combinations kept one by one, whatever leaves them out.
TEST(ScanGridTest, TheKeptCountIsTheCombinationsKept) {
    const struct {
        std::vector<std::string> args;
        // Written as a sum over one axis where that shows its origin: for white 0.1..0.9:0.1,
        // black 0.3 leaves 7 whites, 0.05 leaves 9, 0.5 leaves 5 and 0.3000001 leaves 6. Black
        // equal to white is kept.
        std::uint64_t kept;
    } cases[] = {
        {{}, 1},
        {{"--white", "0.1..0.9:0.1", "--black", "0.3,0.05,0.5,0.3000001"}, 7 + 9 + 5 + 6},
        {{"--species", "1,10", "--seed-cover", "0.2"}, 1},
        // Ten times 0.1 is 1 as a double, and fits.
        {{"--species", "0..10", "--seed-cover", "0.1,0.125,0.3,0.5,0.05"}, 11 + 9 + 4 + 3 + 11},
        {{"--species", "3,1,2", "--seed-cover", "0.34..0.5:0.01", "--heat-then-cool", "both",
          "--white", "0.4,0.2", "--black", "0.3"},
         (17 + 17) * 2},
        {{"--species", "1..10", "--seed-cover", "0.35,0.3,0.5", "--white", "0.2..0.4:0.1",
          "--black", "0.3", "--heat-then-cool", "both", "--memory", "both"},
         2 * (2 + 3 + 2) * 2 * 2},
        // Both the seed cover and the floor must fit: with seeds of 0.1 ten
        // species fit under a floor of 0.1 but not 0.2, and at most five
        // under 0.2 whatever the seed.
        {{"--species", "1..10", "--seed-cover", "0.1,0.3", "--floor", "0,0.1,0.2,0.5", "--settle",
          "both"},
         2 * ((10 + 10 + 5 + 2) + (3 + 3 + 3 + 2))},
        {{"--species", "2..4", "--seed-cover", "0.2..0.4:0.01", "--floor", "0.25,0.3"},
         // species 2: every seed and both floors; 3: seeds to 0.33, both
         // floors; 4: seeds to 0.25, the floor of 0.25 only
         21 * 2 + 14 * 2 + 6},
    };
    for (const auto& c : cases) {
        ScanOptions options;
        const std::string problem = ParseScanOptions(c.args, options);
        // A case that does not parse is reported and passed over, so the cases after it still run.
        if (!problem.empty()) {
            ADD_FAILURE() << Joined(c.args) << ": " << problem;
            continue;
        }
        std::uint64_t count = 0;
        ASSERT_TRUE(options.grid.Count(count));
        ScanGrid::Kept one;
        // Walks the whole grid, left-out combinations included, as the slow answer that KeptIn
        // must match. Kept combinations with heating and cooling are also counted apart, since
        // such a sweep has two summary rows instead of one.
        for (std::uint64_t i = 0; i < count; ++i)
            if (const SweepParameters point = options.grid.At(i); point.Kept()) {
                ++one.combinations;
                if (point.heatThenCool) ++one.heatThenCool;
            }
        // KeptIn takes a first index and an end that is not included, the same form as a shard's
        // first and end.
        const ScanGrid::Kept whole = options.grid.KeptIn(0, count);
        EXPECT_EQ(whole.combinations, one.combinations) << Joined(c.args);
        EXPECT_EQ(whole.heatThenCool, one.heatThenCool) << Joined(c.args);
        EXPECT_EQ(whole.combinations, c.kept) << Joined(c.args);
    }
}

TEST(ScanOptionsTest, SplitsTheScanIntoContiguousShards) {
    // 2 x 5 combinations in n shards: the first (10 mod n) shards hold one more.
    const struct {
        int n;
        // For 10 combinations in 3 shards the sizes are 4, 3 and 3; in 13 shards the last three
        // are empty, which is allowed.
        std::vector<std::uint64_t> sizes;
    } cases[] = {{1, {10}},
                 {3, {4, 3, 3}},
                 {4, {3, 3, 2, 2}},
                 {13, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}}};
    for (const auto& c : cases) {
        // Carries the end of one shard to the start of the next, so a gap or an overlap fails at
        // the shard where it occurs, and the last end must be the whole count.
        std::uint64_t next = 0;
        for (int k = 1; k <= c.n; ++k) {
            ScanOptions options;
            const std::vector<std::string> args = {
                "--species",  "1,2",     "--white",
                "0.6..1:0.1", "--shard", std::to_string(k) + "/" + std::to_string(c.n)};
            ASSERT_EQ(ParseScanOptions(args, options), "") << Joined(args);
            EXPECT_EQ(options.first, next) << Joined(args);
            EXPECT_EQ(options.end - options.first, c.sizes[std::size_t(k - 1)]) << Joined(args);
            next = options.end;
        }
        EXPECT_EQ(next, 10U) << c.n << " shards";
    }
    // 10^8 combinations are too many for one run, not for one of 10 shards.
    const std::vector<std::string> large = {"--white", "0..0.9999:1e-4", "--black",
                                            "0..0.9999:1e-4"};
    // The limit applies to the combinations one run has to go through, those left out for black
    // above white included: 10^8 is refused, a tenth of it is accepted.
    ScanOptions options;
    EXPECT_NE(ParseScanOptions(large, options), "");
    std::vector<std::string> sharded = large;
    // The last of ten shards holds the indices from 90,000,000 up to 100,000,000, so its size is
    // 10^7.
    sharded.insert(sharded.end(), {"--shard", "10/10"});
    EXPECT_EQ(ParseScanOptions(sharded, options), "");
    EXPECT_EQ(options.end - options.first, 10'000'000U);
}

// A usage error has to be found before an output appears: the directory is listed after each case
// and must still be empty, even where both outputs were named correctly. Nothing may go to
// standard output either, so a reader of the rows never sees half a result.
TEST_F(ScanFiles, EveryUsageErrorExits64NamingTheOptionAndWritesNoFile) {
    const struct {
        std::vector<std::string> args;
        // Compared as a prefix, since the hint to try --help follows it on standard error and some
        // messages run on.
        std::string message;
        // Files of the test's own for the outputs the case does not name.
        bool ownFiles = true;
    } cases[] = {
        {{"--white", "1.5"}, "daisyworld-scan: --white: '1.5' is not between 0 and 1"},
        {{"--black=-0.2"}, "daisyworld-scan: --black: '-0.2' is not between 0 and 1"},
        {{"--species", "11"},
         "daisyworld-scan: --species: '11' is not a whole number from 0 to 10"},
        {{"--species", "1..x"}, "daisyworld-scan: --species: 'x' is not a number"},
        {{"--death-rate", "0"}, "daisyworld-scan: --death-rate: '0' is not above 0"},
        {{"--insulation", "-1"}, "daisyworld-scan: --insulation: '-1' is negative"},
        {{"--white", "0..1:0"},
         "daisyworld-scan: --white: '0..1:0' has a step that is not above 0"},
        {{"--heat-then-cool", "maybe"},
         "daisyworld-scan: --heat-then-cool: 'maybe' is not no, yes or both"},
        {{"--memory", "maybe"}, "daisyworld-scan: --memory: 'maybe' is not no, yes or both"},
        {{"--settle", "steady"},
         "daisyworld-scan: --settle: 'steady' is not window, equilibrium or both"},
        {{"--floor", "1"}, "daisyworld-scan: --floor: '1' is not from 0 to below 1"},
        {{"--optimum-temperature", "warm"},
         "daisyworld-scan: --optimum-temperature: 'warm' is not a number"},
        {{"--growth-coefficient", "0,0.003"},
         "daisyworld-scan: --growth-coefficient: '0' is not above 0"},
        {{"--seed-cover", "0.01..1:0.01"},
         "daisyworld-scan: --seed-cover: '1' is not above 0 and below 1"},
        {{"--bare-albedo", "2"}, "daisyworld-scan: --bare-albedo: '2' is not between 0 and 1"},
        {{"--luminosity", "0.5"}, "daisyworld-scan: --luminosity: '0.5' is not A..B"},
        {{"--luminosity", "0..1"}, "daisyworld-scan: --luminosity: '0' is not above 0"},
        {{"--luminosity", "1..0.5"}, "daisyworld-scan: --luminosity: '0.5' is not above '1'"},
        {{"--points", "1"},
         "daisyworld-scan: --points: '1' is not a whole number from 2 to 100000"},
        {{"--points", "10,20"}, "daisyworld-scan: --points: '10,20' is not a number"},
        {{"--jobs", "0"}, "daisyworld-scan: --jobs: '0' is not a whole number from 1 to 1024"},
        {{"--jobs", "two"}, "daisyworld-scan: --jobs: 'two' is not a whole number from 1 to 1024"},
        {{"--shard", "4/3"}, "daisyworld-scan: --shard: '4/3' is not K/N with K from 1 to N"},
        {{"--shard", "0/3"}, "daisyworld-scan: --shard: '0/3' is not K/N with K from 1 to N"},
        {{"--shard", "2"}, "daisyworld-scan: --shard: '2' is not K/N with K from 1 to N"},
        {{"--white", "0..1:1e-4", "--black", "0..1:1e-4"},
         "daisyworld-scan: the scan has 100020001 combinations; split it with --shard K/N"},
        {{"--white", "0..1:1e-4", "--black", "0..1:1e-4", "--shard", "1/2"},
         "daisyworld-scan: the scan has 100020001 combinations, 50010001 in shard 1/2; split"},
        {{"--species"}, "daisyworld-scan: --species needs a value"},
        {{"--white", "--quiet"}, "daisyworld-scan: --white needs a value"},
        {{"--quiet=yes"}, "daisyworld-scan: --quiet takes no value"},
        {{"--bogus"}, "daisyworld-scan: unknown option '--bogus'"},
        {{"stray"}, "daisyworld-scan: unexpected argument 'stray'"},
        {{"--summary="}, "daisyworld-scan: --summary: needs a file name, or '-'", false},
        {{"--curves", "-", "--summary", "-"},
         "daisyworld-scan: --curves: '-' is where --summary writes too",
         false},
        {{"--curves", "-"},
         "daisyworld-scan: --curves: '-' is where the summary goes unless --summary names "
         "another file",
         false},
        // Which of two values was meant is not guessed.
        {{"--species", "1", "--species", "3"}, "daisyworld-scan: --species is given twice"},
        {{"--summary", "a.csv", "--summary", "b.csv"},
         "daisyworld-scan: --summary is given twice",
         false},
        {{"--shard", "1/3", "--shard=2/3"}, "daisyworld-scan: --shard is given twice"},
        {{"--quiet", "--quiet"}, "daisyworld-scan: --quiet is given twice"},
        // A scan of nothing is a mistake in its values.
        {{"--white", "0.1..0.15:0.01"},
         "daisyworld-scan: every combination has black above white, and those are left out: "
         "--black is 0.2, --white at most 0.15"},
        {{"--white", "0.5,0.3", "--black", "0.6..1:0.1"},
         "daisyworld-scan: every combination has black above white, and those are left out: "
         "--black is at least 0.6, --white at most 0.5"},
        {{"--species", "10", "--seed-cover", "0.2"},
         "daisyworld-scan: --seed-cover: '0.2' for each of 10 species covers more than the "
         "planet: every combination is left out"},
        {{"--species", "4..10", "--seed-cover", "0.3,0.5"},
         "daisyworld-scan: --seed-cover: '0.3' for each of 4 species covers more than the "
         "planet (the least seed cover, the fewest species): every combination is left out"},
        {{"--white", "0.5,0.5"}, "daisyworld-scan: --white: '0.5,0.5' gives '0.5' twice"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args;
        // The outputs come before the case's own options. A case that names an output itself must
        // go without them, or it would fail for an option given twice instead of for its own
        // fault.
        if (c.ownFiles) args = {"--curves", In("c.csv"), "--summary", In("s.csv")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Scan(args);
        EXPECT_EQ(run.status, 64) << Joined(c.args);
        EXPECT_TRUE(run.err.starts_with(c.message)) << Joined(c.args) << " said " << run.err;
        EXPECT_NE(run.err.find("Try 'daisyworld-scan --help'"), std::string::npos);
        EXPECT_EQ(run.out, "") << Joined(c.args);
        EXPECT_EQ(Files(), std::vector<std::string>()) << Joined(c.args);
    }
}

TEST_F(ScanFiles, AShardWhoseCombinationsAreAllLeftOutIsNotAnEmptyScan) {
    // Only the second shard holds a kept combination.
    const Outcome first = Scan({"--white", "0.1,0.9", "--black", "0.5", "--shard", "1/2",
                                "--summary", In("s.csv"), "--quiet"});
    EXPECT_EQ(first.status, 0) << first.err;
    // Only the header is written. An empty scan as a whole would be a usage error, but here the
    // other shard holds a row, so this one succeeds.
    EXPECT_EQ(Lines(FileText(In("s.csv"))).size(), 1U);
}

TEST_F(ScanFiles, SaysWhyCombinationsAreLeftOut) {
    // Species 10 with black 0.6 has both faults, and is told by the first.
    const Outcome run = Scan({"--species", "1,10", "--seed-cover", "0.2", "--white", "0.5",
                              "--black", "0.2,0.6", "--summary", In("s.csv")});
    EXPECT_EQ(run.status, 0) << run.err;
    // Two species times two blacks make four combinations. Both with black 0.6 are counted as
    // black above white, species 10 among them; species 10 with black 0.2 would need 10 * 0.2 = 2
    // planets for its seeds and falls to the second reason; one sweep remains.
    EXPECT_EQ(run.err,
              "daisyworld-scan: 1 sweep; 2 combinations with black above white left out; 1 "
              "combination whose seeds cover more than the planet left out\n");
    const std::vector<std::string> summary = Lines(FileText(In("s.csv")));
    ASSERT_EQ(summary.size(), 2U);
    EXPECT_TRUE(summary[1].starts_with("1,0.5,0.2,")) << summary[1];

    // Seeds that fit under a floor that does not.
    const Outcome floors =
        Scan({"--species", "1..10", "--floor", "0.3,0.5", "--summary", In("f.csv")});
    EXPECT_EQ(floors.status, 0) << floors.err;
    // Three species fit under a floor of 0.3 and two under 0.5, so 5 of the 20 combinations are
    // kept and 15 left out.
    EXPECT_EQ(floors.err,
              "daisyworld-scan: 5 sweeps; 15 combinations whose seeds or floors "
              "cover more than the planet left out\n");
    const Outcome none =
        Scan({"--species", "4..10", "--floor", "0.3,0.5", "--summary", In("n.csv")});
    // Even the mildest pair, 4 species with a floor of 0.3, needs 1.2 of the planet, so nothing is
    // left to scan and the run is a usage error.
    EXPECT_EQ(none.status, 64);
    EXPECT_TRUE(
        none.err.starts_with("daisyworld-scan: --floor: '0.3' for each of 4 species "
                             "covers more than the planet (the least floor, the fewest "
                             "species): every combination is left out\n"))
        << none.err;
}

// ProgressFits gets the descriptor for standard error, the one for standard output and the output
// names. Two pseudo-terminals are opened so that output to the same terminal and output to another
// one can both be tried.
TEST(ScanProgressTest, ShowsOnlyOnATerminalThatNoOutputGoesTo) {
    int master = -1;
    int terminal = -1;
    int otherMaster = -1;
    int otherTerminal = -1;
    if (::openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0 ||
        ::openpty(&otherMaster, &otherTerminal, nullptr, nullptr, nullptr) != 0)
        GTEST_SKIP() << "no pseudo-terminal: " << std::strerror(errno);
    // Stands for a descriptor that is open but is no terminal.
    const int devNull = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(devNull, 0);
    // Another descriptor number for the same terminal: comparing the numbers alone would take the
    // two for different places.
    const int sameTerminal = ::dup(terminal);
    // Copied into a string at once, since ttyname hands out a buffer that later calls may
    // overwrite.
    const std::string terminalPath = ::ttyname(terminal);

    const struct {
        const char* what;
        int err;
        int out;
        // The names as the options give them. '-' is standard output, so the descriptor in out
        // matters only when '-' is among them.
        std::vector<std::string> outputs;
        bool shown;
    } cases[] = {
        {"'-' on the terminal", terminal, terminal, {"-"}, false},
        {"'-' on the terminal through another descriptor", terminal, sameTerminal, {"-"}, false},
        {"the curves on the terminal", terminal, terminal, {"s.csv", "-"}, false},
        {"the terminal by its name", terminal, devNull, {terminalPath}, false},
        {"'-' elsewhere", terminal, devNull, {"-"}, true},
        {"'-' on another terminal", terminal, otherTerminal, {"-"}, true},
        {"standard output unused", terminal, terminal, {"s.csv"}, true},
        {"standard error not a terminal", devNull, terminal, {"s.csv"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressFits(c.err, c.out, c.outputs), c.shown) << c.what;
    for (const int fd : {master, terminal, otherMaster, otherTerminal, devNull, sameTerminal})
        ::close(fd);
}

TEST(ScanRunTest, HelpAndVersionGoToStandardOutput) {
    const Outcome help = Scan({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: daisyworld-scan [OPTION]...\n"));
    EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
    const Outcome version = Scan({"--version"});
    EXPECT_EQ(version.status, 0);
    // DAISY_VERSION must expand to a string literal, since adjacent literals are what joins the
    // three pieces.
    EXPECT_EQ(version.out, "daisyworld-scan " DAISY_VERSION "\n");
}

std::string Number(double value) {
    // to_chars gives the shortest digits that read back as the same double, 24 characters at the
    // longest, so 32 are enough. It writes no terminator, hence the string is built from the two
    // pointers.
    char buffer[32];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

// A sweep of one species whose points are alive where the pattern has '#'
// (cover 40 %) and dead at the seed where it has '.', the luminosity rising
// by 0.1 from 1, each point's temperatures its number.
TSweep PatternSweep(const std::string& pattern, std::vector<double> luminosity = {}) {
    TSweep sweep(std::int32_t(pattern.size()));
    sweep.NumSpecies = 1;
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        sweep.Luminosity[p] = luminosity.empty() ? 1 + 0.1 * double(p) : luminosity[p];
        sweep.X[p] = double(p);
        // Covers are in percent: 100 * 0.01 is the default seed of 1 %, so an alive point stands
        // 39 above the seed.
        sweep.DaisyCover[0][p] = pattern[p] == '#' ? 40 : 100 * 0.01;
        sweep.AllDaisyCover[p] = sweep.DaisyCover[0][p];
        sweep.PlanetTemp[p] = double(p);
        // Negative, so that a summary that mixed up the planet's temperature with the lifeless one
        // would show the wrong sign.
        sweep.IfNoLifeTemp[p] = -double(p);
        sweep.Passes[p] = 10;
    }
    return sweep;
}

TEST(SweepSummaryTest, MeasuresTheLongestAliveRunAndWhetherTheEndsCutIt) {
    const struct {
        std::string pattern;
        std::int32_t points, runs;
        double from, to;
        bool cutLow, cutHigh;
        double maxCover;
    } cases[] = {
        {"......", 0, 0, 0, 0, false, false, 0},
        {"..###.", 3, 1, 1.2, 1.4, false, false, 39},
        {"###...", 3, 1, 1, 1.2, true, false, 39},
        {"...###", 3, 1, 1.3, 1.5, false, true, 39},
        {"######", 6, 1, 1, 1.5, true, true, 39},
        // Gaps: the longest run is measured, the first of runs as long.
        {"##.###.#", 3, 3, 1.3, 1.5, false, false, 39},
        {".##.##.", 2, 2, 1.1, 1.2, false, false, 39},
    };
    for (const auto& c : cases) {
        const TSweep sweep = PatternSweep(c.pattern);
        const std::vector<SweepSummary> summaries = Summarize(sweep, SweepParameters{});
        ASSERT_EQ(summaries.size(), 1U) << c.pattern;
        const SweepSummary& s = summaries[0];
        EXPECT_EQ(s.invalidPoint, -1) << c.pattern;
        EXPECT_EQ(s.alivePoints, c.points) << c.pattern;
        EXPECT_EQ(s.aliveRuns, c.runs) << c.pattern;
        // The seed's 1 % is taken off the 40 % of an alive point.
        EXPECT_EQ(s.maxCover, c.maxCover) << c.pattern;
        EXPECT_EQ(s.maxRichness, c.points > 0 ? 1 : 0) << c.pattern;
        // The work of dead points counts as well, so the total is 10 for each point whatever the
        // pattern.
        EXPECT_EQ(s.passes, 10 * std::int64_t(c.pattern.size())) << c.pattern;
        if (c.points == 0) continue;
        // The literal 1.2 need not be the double that PatternSweep stored. Rounding (1.2 - 1) * 10
        // gives the point number 2, and 1 + 0.1 * 2 repeats the sweep's own arithmetic, so exact
        // comparison works.
        EXPECT_EQ(s.aliveFrom, 1 + 0.1 * std::round((c.from - 1) * 10)) << c.pattern;
        EXPECT_EQ(s.aliveTo, 1 + 0.1 * std::round((c.to - 1) * 10)) << c.pattern;
        EXPECT_EQ(s.cutLow, c.cutLow) << c.pattern;
        EXPECT_EQ(s.cutHigh, c.cutHigh) << c.pattern;
        // Over the run only: temperatures are the points' numbers.
        const double first = std::round((c.from - 1) * 10);
        const double last = std::round((c.to - 1) * 10);
        EXPECT_EQ(s.tempMin, first) << c.pattern;
        EXPECT_EQ(s.tempMax, last) << c.pattern;
        // Lifeless temperatures fall as the points rise, so the last point of the run gives the
        // minimum.
        EXPECT_EQ(s.lifelessMin, -last) << c.pattern;
        EXPECT_EQ(s.lifelessMax, -first) << c.pattern;
        // The points' temperatures, at most 7, lie below the optimum of 22.5, so the mean distance
        // is 22.5 less the mean temperature: points 2 to 4 average 3 and give 19.5.
        EXPECT_EQ(s.meanAbsDev, 22.5 - (first + last) / 2) << c.pattern;
    }
}

TEST(SweepSummaryTest, ARepeatedLuminosityCountsOnceAndLifeIsJudgedAboveTheSeedInUse) {
    // Points 0 and 1 share a luminosity, as the window's do.
    const TSweep repeated = PatternSweep("###..", {0.6, 0.6, 0.7, 0.8, 0.9});
    const SweepSummary s = Summarize(repeated, SweepParameters{}).at(0);
    // Three points are alive, but the two at 0.6 count as one.
    EXPECT_EQ(s.alivePoints, 2);
    EXPECT_EQ(s.passes, 50);  // the work of every point

    // A species at 4 % is at the seed when the seed is 4 %: a lifeless
    // planet, with no cover above the seeds.
    TSweep seeds = PatternSweep("....");
    for (double& cover : seeds.DaisyCover[0]) cover = 100 * 0.04;
    const SweepSummary dead = Summarize(seeds, SweepParameters{.seedCover = 0.04}).at(0);
    EXPECT_EQ(dead.alivePoints, 0);
    EXPECT_EQ(dead.maxCover, 0);
    EXPECT_EQ(dead.maxRichness, 0);
    // Against the default seed of 1 % the same 4 % is growth, so all four points are alive.
    EXPECT_EQ(Summarize(seeds, SweepParameters{}).at(0).alivePoints, 4);

    // A floor above the seed holds a species that has not grown; settled to
    // equilibrium a species is alive above the floor, whatever the seed.
    EXPECT_EQ(Summarize(seeds, SweepParameters{.floor = 0.04}).at(0).alivePoints, 0);
    // The cover of 0.5 % is below the default seed of 1 % but above the floor of 0.1 %, so the two
    // settle rules must disagree: alive at equilibrium, lifeless by the window's rule.
    TSweep held = PatternSweep("....");
    for (double& cover : held.DaisyCover[0]) cover = 100 * 0.005;
    const SweepParameters equilibrium{.floor = 0.001, .settle = TSettleRule::Equilibrium};
    EXPECT_EQ(Summarize(held, equilibrium).at(0).alivePoints, 4);
    EXPECT_EQ(Summarize(held, SweepParameters{.floor = 0.001}).at(0).alivePoints, 0);
}

TEST(SweepSummaryTest, HeatThenCoolSplitsAfterTheBrightestPoint) {
    const struct {
        std::string what;
        std::optional<TLumRange> range;
        // With 30 luminosities the sweep rises over points 0 to 29 and comes back over 29 more
        // without repeating the brightest, 59 in all, so the fall starts at point 30.
        std::int32_t fallStart, points;
    } cases[] = {
        {"the window's points", std::nullopt, 50, 101},
        {"a range of 30", TLumRange{0.5, 1.6, 30}, 30, 59},
    };
    for (const auto& c : cases) {
        SweepParameters parameters{.heatThenCool = true, .luminosity = c.range};
        const TSweep sweep = RunSweep(parameters);
        ASSERT_EQ(sweep.PointCount(), c.points) << c.what;
        EXPECT_EQ(FallStart(sweep, true), c.fallStart) << c.what;
        // A sweep that is not split has no fall: its start is then one past the last point.
        EXPECT_EQ(FallStart(sweep, false), c.points) << c.what;
        const std::vector<SweepSummary> summaries = Summarize(sweep, parameters);
        ASSERT_EQ(summaries.size(), 2U) << c.what;
        EXPECT_EQ(summaries[0].branch, SweepSummary::Branch::Rise);
        EXPECT_EQ(summaries[1].branch, SweepSummary::Branch::Fall);
        std::int64_t passes = 0;
        for (const std::int32_t p : sweep.Passes) passes += p;
        // Each point belongs to one branch: a point counted in both, or in neither, would make the
        // sums differ.
        EXPECT_EQ(summaries[0].passes + summaries[1].passes, passes) << c.what;
        // Without memory a point depends only on its luminosity: the fall
        // retraces the rise.
        EXPECT_EQ(summaries[1].aliveTo, summaries[0].aliveTo) << c.what;
        if (c.range) {
            EXPECT_EQ(summaries[1].aliveFrom, summaries[0].aliveFrom) << c.what;
        }
    }
}

// The last and first luminosity, on each branch, with a species alive as
// a reader of the curves would find them.
struct Edges {
    double riseFrom = 0, riseTo = 0, fallFrom = 0, fallTo = 0;
};

// A second, simpler way to the edges that Summarize reports. It takes the least and greatest alive
// luminosity of each branch and knows nothing of gaps, so it agrees with the longest run only
// where a branch has a single run.
Edges EdgesByHand(const TSweep& sweep, std::int32_t fallStart, double seed) {
    // 99 lies above the luminosities in use and 0 below them, so the first alive point replaces
    // both.
    Edges edges{99, 0, 99, 0};
    for (std::int32_t c = 0; c < sweep.PointCount(); ++c) {
        // A point is alive when one species covers more than 150 * seed percent, one and a half
        // times the seed: with a seed of 0.01 the bar is 1.5 %.
        bool alive = false;
        for (std::int32_t i = 0; i < sweep.NumSpecies; ++i)
            alive = alive || sweep.DaisyCover[std::size_t(i)][std::size_t(c)] > 150 * seed;
        if (!alive) continue;
        const double l = sweep.Luminosity[std::size_t(c)];
        // References pick the pair of bounds for the branch the point lies on, so one min and one
        // max serve both.
        double& from = c < fallStart ? edges.riseFrom : edges.fallFrom;
        double& to = c < fallStart ? edges.riseTo : edges.fallTo;
        from = std::min(from, l);
        to = std::max(to, l);
    }
    return edges;
}

TEST(SweepSummaryTest, MemoryOpensAHysteresisLoop) {
    const struct {
        std::string what;
        SweepParameters parameters;
    } cases[] = {
        {"one species", {.species = 1, .luminosity = TLumRange{0.3, 1.7, 29}}},
        {"two species", {.luminosity = TLumRange{0.3, 1.7, 29}}},
        {"five species, finer", {.species = 5, .luminosity = TLumRange{0.3, 1.7, 57}}},
        {"the window's points", {}},
        {"a larger seed", {.seedCover = 0.03, .luminosity = TLumRange{0.3, 1.7, 29}}},
    };
    for (const auto& c : cases) {
        // The table holds only what differs between the cases; heating, cooling and memory are set
        // here for all of them.
        SweepParameters parameters = c.parameters;
        parameters.heatThenCool = true;
        parameters.memory = true;
        const TSweep sweep = RunSweep(parameters);
        const std::vector<SweepSummary> s = Summarize(sweep, parameters);
        ASSERT_EQ(s.size(), 2U) << c.what;
        // EdgesByHand matches the summary only for a single run, so this has to hold before the
        // bounds are compared.
        ASSERT_EQ(s[0].aliveRuns, 1) << c.what;
        ASSERT_EQ(s[1].aliveRuns, 1) << c.what;
        const Edges edges = EdgesByHand(sweep, FallStart(sweep, true), parameters.seedCover);
        EXPECT_EQ(s[0].aliveFrom, edges.riseFrom) << c.what;
        EXPECT_EQ(s[0].aliveTo, edges.riseTo) << c.what;
        EXPECT_EQ(s[1].aliveFrom, edges.fallFrom) << c.what;
        EXPECT_EQ(s[1].aliveTo, edges.fallTo) << c.what;
        // An established cover outlasts the star's brightening, and life
        // returns on the way down only below where it died; on the cold side
        // it holds below where it first took hold.
        EXPECT_LT(s[1].aliveTo, s[0].aliveTo) << c.what;
        EXPECT_LT(s[1].aliveFrom, s[0].aliveFrom) << c.what;

        // The same sweep without memory is the control: life must end at the same luminosity on
        // both of its branches.
        parameters.memory = false;
        const TSweep plain = RunSweep(parameters);
        const std::vector<SweepSummary> without = Summarize(plain, parameters);
        EXPECT_EQ(without[1].aliveTo, without[0].aliveTo) << c.what;
        // With memory the rise is the plain rise until life dies.
        EXPECT_EQ(s[0].aliveFrom, without[0].aliveFrom) << c.what;
        EXPECT_GE(s[0].aliveTo, without[0].aliveTo) << c.what;
    }
}

TEST_F(ScanFiles, SummaryRowsAreTheParametersThenEachBranchsMeasures) {
    const Outcome run = Scan({"--species", "1", "--heat-then-cool", "both", "--memory", "yes",
                              "--seed-cover", "0.02", "--luminosity", "0.5..1.5", "--points", "11",
                              "--summary", In("s.csv"), "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(FileText(In("s.csv")));
    // The header, one rise row for the sweep that only heats, and a rise and a fall row for the
    // other.
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0],
              "species,white,black,heat_then_cool,death_rate,insulation,memory,"
              "optimum_temperature,growth_coefficient,seed_cover,bare_albedo,floor,settle,"
              "luminosity_from,luminosity_to,points,branch,alive_from,alive_to,alive_points,alive_"
              "runs,cut_low,"
              "cut_high,temp_min,temp_max,lifeless_min,lifeless_max,mean_abs_dev,max_cover,"
              "max_richness,passes,note");
    // The floor cell reads 0.02 though no floor was given, because it follows the seed cover.
    const char* const begins[] = {
        "1,0.8,0.2,0,0.3,2064250000,1,22.5,0.003265,0.02,0.5,0.02,window,0.5,1.5,11,rise,",
        "1,0.8,0.2,1,0.3,2064250000,1,22.5,0.003265,0.02,0.5,0.02,window,0.5,1.5,11,rise,",
        "1,0.8,0.2,1,0.3,2064250000,1,22.5,0.003265,0.02,0.5,0.02,window,0.5,1.5,11,fall,",
    };
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_TRUE(lines[row + 1].starts_with(begins[row])) << lines[row + 1];
        SweepParameters parameters{.species = 1,
                                   .heatThenCool = row > 0,
                                   .memory = true,
                                   .seedCover = 0.02,
                                   .luminosity = TLumRange{0.5, 1.5, 11}};
        // Summarize gives the rise first and the fall second, so the third row, the only fall,
        // takes index 1.
        const SweepSummary s = Summarize(RunSweep(parameters), parameters).at(row == 2);
        const std::vector<std::string> fields = Split(lines[row + 1], ',');
        // Columns 0 to 15 are the inputs, 16 the branch, 17 to 30 the measures and 31 the note;
        // later tests pick fields by these numbers.
        ASSERT_EQ(fields.size(), 32U);
        EXPECT_EQ(fields[17], Number(s.aliveFrom));
        EXPECT_EQ(fields[18], Number(s.aliveTo));
        EXPECT_EQ(fields[19], std::to_string(s.alivePoints));
        EXPECT_EQ(fields[27], Number(s.meanAbsDev));
        EXPECT_EQ(fields[28], Number(s.maxCover));
        EXPECT_EQ(fields[30], std::to_string(s.passes));
    }

    // No life: the run's measures are empty.
    const Outcome dead =
        Scan({"--species", "1", "--death-rate", "1", "--summary", In("d.csv"), "--quiet"});
    ASSERT_EQ(dead.status, 0) << dead.err;
    // Blank and 0 differ: bounds and temperatures have no value without a run, while counts, cuts
    // and covers are truly 0. The three luminosity cells are blank because no range was given, and
    // the 101 passes come to one a point for the window's 101 points.
    EXPECT_EQ(
        Lines(FileText(In("d.csv"))).at(1),
        "1,0.8,0.2,0,1,2064250000,0,22.5,0.003265,0.01,0.5,0.01,window,,,,rise,,,0,0,0,0,,,,,,0,0,"
        "101,");
}

TEST_F(ScanFiles, EachNewParameterMovesTheAliveRangeAsItsPhysicsSays) {
    // A higher optimum favours a brighter star; a darker bare ground warms
    // the planet, so life holds to a dimmer star.
    const auto range = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--species", "2", "--summary", In("s.csv"), "--quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome run = Scan(args);
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::pair<double, double>> ranges;
        for (const std::string& line : Lines(FileText(In("s.csv")))) {
            if (line.starts_with("species")) continue;
            const std::vector<std::string> fields = Split(line, ',');
            ranges.emplace_back(std::stod(fields[17]), std::stod(fields[18]));
        }
        return ranges;
    };
    const auto optimum = range({"--optimum-temperature", "17.5,22.5,27.5"});
    ASSERT_EQ(optimum.size(), 3U);
    EXPECT_LT(optimum[0].second, optimum[1].second);
    EXPECT_LT(optimum[1].second, optimum[2].second);
    const auto bare = range({"--luminosity", "0.5..1.6", "--bare-albedo", "0.3,0.5"});
    ASSERT_EQ(bare.size(), 2U);
    // Luminosities lie on a grid of points, so a small shift may leave the bound on the same
    // point; equality is accepted here.
    EXPECT_LE(bare[0].first, bare[1].first);
    const auto growth = range({"--growth-coefficient", "0.002,0.003265"});
    ASSERT_EQ(growth.size(), 2U);
    // A larger coefficient makes growth fall off faster away from the optimum, so the alive range
    // gets narrower.
    EXPECT_LT(growth[1].second - growth[1].first, growth[0].second - growth[0].first);
}

TEST_F(ScanFiles, ARangesRowIsTheRowOfItsValueWrittenAlone) {
    const std::vector<std::string> common = {"--species", "3", "--black", "0", "--quiet"};
    std::vector<std::string> ranged = common;
    ranged.insert(ranged.end(), {"--white", "0..1:0.1", "--summary", In("range.csv")});
    const Outcome range = Scan(ranged);
    ASSERT_EQ(range.status, 0) << range.err;
    const std::vector<std::string> rows = Lines(FileText(In("range.csv")));
    // Values where multiplied steps go wrong: 3 * 0.1, 6 * 0.1 and 7 * 0.1 as doubles each differ
    // in the last bit from 0.3, 0.6 and 0.7.
    for (const char* alone : {"0.3", "0.6", "0.7"}) {
        std::vector<std::string> single = common;
        single.insert(single.end(), {"--white", alone, "--summary", In("one.csv")});
        const Outcome one = Scan(single);
        ASSERT_EQ(one.status, 0) << one.err;
        // The file holds the header and one row; comparing whole rows covers the inputs and the
        // measures alike.
        const std::string row = Lines(FileText(In("one.csv"))).at(1);
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end())
            << "no row of the range is " << row;
    }
}

TEST_F(ScanFiles, SweepsThatLeaveTheModelsDomainStopThereWithANote) {
    // Insulation 9e9 drives the fourth root's argument below 0 at point 98;
    // 1e10 does so at once.
    const Outcome run =
        Scan({"--species=1", "--white=1", "--black=1", "--heat-then-cool=yes",
              "--insulation=9e9,1e10", "--curves", In("c.csv"), "--summary", In("s.csv")});
    // A sweep that stops is a result with a note, not a failure of the scan, so the status is 0.
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string curves = FileText(In("c.csv"));
    // Points from the failing one on are dropped, so no value that is not finite may reach the
    // curves.
    EXPECT_EQ(curves.find("nan"), std::string::npos);
    EXPECT_EQ(curves.find("inf"), std::string::npos);
    const std::vector<std::string> rows = Lines(curves);
    // The header and points 0 to 97 of the first sweep; the second stops at point 0 and has no
    // row.
    ASSERT_EQ(rows.size(), 1U + 98U);
    EXPECT_TRUE(rows.back().starts_with(
        "1,1,1,1,0.3,9e+09,0,22.5,0.003265,0.01,0.5,0.01,window,,,,fall,97,"))
        << rows.back();

    // The rise ended before the sweep stopped and is measured; the fall
    // and the sweep stopped at once are not.
    const std::vector<std::string> summary = Lines(FileText(In("s.csv")));
    // Two sweeps with two branches each, and the header: stopped sweeps keep their summary rows.
    ASSERT_EQ(summary.size(), 5U);
    const std::string inputs = "1,1,1,1,0.3,9e+09,0,22.5,0.003265,0.01,0.5,0.01,window,,,,";
    EXPECT_TRUE(summary[1].starts_with(inputs + "rise,")) << summary[1];
    // An empty last cell means that the note is blank and the branch was measured in full.
    EXPECT_TRUE(summary[1].ends_with(",")) << summary[1];
    // The stop at point 98 lies on the fall, which starts at point 50, so the measures are left
    // blank instead of describing half a branch.
    EXPECT_EQ(summary[2],
              inputs + "fall,,,,,,,,,,,,,,,invalid floating point operation at point 98");
    EXPECT_EQ(summary[3],
              "1,1,1,1,0.3,1e+10,0,22.5,0.003265,0.01,0.5,0.01,window,,,,rise,,,,,,,,,,,,,,,"
              "invalid floating point operation at point 0");
    EXPECT_EQ(summary[4],
              "1,1,1,1,0.3,1e+10,0,22.5,0.003265,0.01,0.5,0.01,window,,,,fall,,,,,,,,,,,,,,,"
              "invalid floating point operation at point 0");
    EXPECT_EQ(run.err,
              "daisyworld-scan: 2 sweeps; 2 sweeps stopped by an invalid floating point "
              "operation\n");
}

// A scan with left-out combinations, a sweep that stops early, both
// heating orders, with and without memory.
const std::vector<std::string> MixedScan = {
    "--species",        "0..3", "--white",      "0.2..1:0.2",      "--black",  "0..0.6:0.3",
    "--heat-then-cool", "both", "--insulation", "2.06425e9,9.5e9", "--memory", "both",
    "--settle",         "both", "--quiet"};

TEST_F(ScanFiles, OutputIsTheSameForAnyNumberOfJobsAndShardsJoinToTheWhole) {
    // Runs the mixed scan into files named for the run and returns the summary and the curves as
    // text. With --quiet in the options both streams must stay empty.
    const auto scan = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = MixedScan;
        args.insert(args.end(),
                    {"--summary", In(name + ".summary"), "--curves", In(name + ".curves")});
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome run = Scan(args);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_EQ(run.out + run.err, "") << name;
        return std::pair{FileText(In(name + ".summary")), FileText(In(name + ".curves"))};
    };
    // One job is the reference that the other job counts and the joined shards are held to.
    const auto whole = scan("jobs1", {"--jobs", "1"});
    // 4 species, 12 of the 15 albedo pairs, 2 insulations, 2 memories, 2
    // settle rules; with heat-then-cool a sweep has two rows.
    EXPECT_EQ(Lines(whole.first).size(), 1U + 4 * 12 * (1 + 2) * 2 * 2 * 2);
    // Makes sure the scan does hold stopped sweeps, as otherwise the comparisons below would not
    // cover them.
    EXPECT_NE(whole.first.find("invalid floating point operation"), std::string::npos);
    for (const char* jobs : {"2", "3", "16"}) {
        EXPECT_EQ(scan(std::string("jobs") + jobs, {"--jobs", jobs}), whole) << jobs << " jobs";
    }

    // The grid has 960 combinations: 3 shards hold 320 each, while of 7 the first holds 138 and
    // the others 137, so both an even and an uneven split are joined.
    for (int n : {3, 7}) {
        std::pair<std::string, std::string> joined;
        for (int k = 1; k <= n; ++k) {
            const std::string shard = std::to_string(k) + "/" + std::to_string(n);
            const auto part = scan("shard", {"--shard", shard, "--jobs", "2"});
            const std::string header[2] = {Lines(whole.first)[0], Lines(whole.second)[0]};
            EXPECT_TRUE(part.first.starts_with(header[0] + '\n')) << shard;
            EXPECT_TRUE(part.second.starts_with(header[1] + '\n')) << shard;
            // Each shard writes its own header. The first keeps it; from the others it is cut
            // together with its newline, which is the extra 1.
            joined.first += k == 1 ? part.first : part.first.substr(header[0].size() + 1);
            joined.second += k == 1 ? part.second : part.second.substr(header[1].size() + 1);
        }
        EXPECT_EQ(joined, whole) << n << " shards";
    }
}

// A scan given the spread's albedos one by one is the spread's scan, bit for
// bit, with a column that says them; its shards join as any scan's do.
TEST_F(ScanFiles, AlbedosGivenAsTheSpreadGiveItsRowsWithAColumnSayingThem) {
    const std::vector<std::string> common = {"--death-rate", "0.2,0.3",  "--heat-then-cool",
                                             "both",         "--points", "40"};
    const auto scan = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = common;
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(),
                    {"--summary", In(name + ".summary"), "--curves", In(name + ".curves")});
        const Outcome run = Scan(args);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        return std::pair{Lines(FileText(In(name + ".summary"))),
                         Lines(FileText(In(name + ".curves")))};
    };
    // Three species spread evenly from 0.25 to 0.75 put the middle one at 0.5. These values are
    // exact in binary, so the list given below is the same set of albedos.
    const auto spread = scan("spread", {"--species", "3", "--white", "0.75", "--black", "0.25"});
    const std::vector<std::string> albedos = {"--albedos", "0.25,0.5,0.75"};
    const auto given = scan("given", albedos);
    for (const auto& [a, b] :
         {std::pair{spread.first, given.first}, {spread.second, given.second}}) {
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        const std::vector<std::string> header = Split(b[0], ',');
        // A name that is not found gives the header's size, which the assertion below catches
        // before the column is used.
        const auto column = std::find(header.begin(), header.end(), "albedos") - header.begin();
        ASSERT_LT(std::size_t(column), header.size()) << b[0];
        EXPECT_EQ(header[std::size_t(column) + 1], "branch");
        for (std::size_t r = 0; r < a.size(); ++r) {
            std::vector<std::string> fields = Split(b[r], ',');
            if (r > 0) {
                EXPECT_EQ(fields[std::size_t(column)], "0.25 0.5 0.75") << b[r];
            }
            // With the extra cell taken out, the rest is put together again and must equal the
            // spread's row character for character; the header line goes through the same steps.
            fields.erase(fields.begin() + column);
            std::string row;
            for (const std::string& field : fields) row += (row.empty() ? "" : ",") + field;
            EXPECT_EQ(row, a[r]) << r;
        }
    }

    std::vector<std::string> join = albedos;
    join.insert(join.begin(), common.begin(), common.end());
    // A join repeats the options of the scan, then names the output and after it the shard files
    // in their order.
    join.insert(join.end(), {"--join", In("joined.summary")});
    for (const char* shard : {"1/2", "2/2"}) {
        std::vector<std::string> part = albedos;
        // shard[0] is the digit before the slash, which gives the files part1 and part2.
        part.insert(part.end(),
                    {"--shard", shard, "--summary", In(std::string("part") + shard[0])});
        part.insert(part.begin(), common.begin(), common.end());
        ASSERT_EQ(Scan(part).status, 0) << shard;
        join.push_back(In(std::string("part") + shard[0]));
    }
    const Outcome joined = Scan(join);
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(Lines(FileText(In("joined.summary"))), given.first);
}

TEST_F(ScanFiles, MemoryBothAddsTheMemorySweepsBesideThePlainOnes) {
    const std::vector<std::string> common = {"--species", "1..3", "--heat-then-cool", "both",
                                             "--quiet"};
    const auto summary = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--summary", In("s.csv")});
        EXPECT_EQ(Scan(args).status, 0);
        return Lines(FileText(In("s.csv")));
    };
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--memory", "both"});
    const std::vector<std::string> both = summary(args);
    const std::vector<std::string> plain = summary(common);
    ASSERT_EQ(both.size(), 1U + 2 * (plain.size() - 1));
    std::vector<std::string> withoutMemory;
    std::size_t withMemory = 0;
    for (std::size_t l = 1; l < both.size(); ++l) {
        const std::vector<std::string> fields = Split(both[l], ',');
        if (fields.at(6) == "0")
            withoutMemory.push_back(both[l]);
        else
            withMemory += fields.at(6) == "1";
    }
    // The plain rows must come through unchanged and in their old order, so switching memory to
    // both only adds rows among them.
    EXPECT_EQ(withoutMemory, std::vector<std::string>(plain.begin() + 1, plain.end()));
    EXPECT_EQ(withMemory, plain.size() - 1);
}

TEST_F(ScanFiles, EquilibriumRowsAreTheEquilibriumSweepsAndBothDoublesTheRows) {
    const std::vector<std::string> common = {"--species", "1..4", "--heat-then-cool", "both",
                                             "--memory",  "both", "--quiet"};
    const auto summary = [&](std::vector<std::string> args) {
        args.insert(args.begin(), common.begin(), common.end());
        args.insert(args.end(), {"--summary", In("s.csv")});
        const Outcome run = Scan(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return Lines(FileText(In("s.csv")));
    };
    const std::vector<std::string> window = summary({});
    const std::vector<std::string> equilibrium = summary({"--settle", "equilibrium"});
    const std::vector<std::string> both = summary({"--settle", "both"});
    ASSERT_EQ(equilibrium.size(), window.size());
    ASSERT_EQ(both.size(), 1U + 2 * (window.size() - 1));
    // The rule is the fastest axis: both holds the window scan's rows and
    // the equilibrium scan's, each in its own order.
    std::vector<std::string> ofWindow;
    std::vector<std::string> ofEquilibrium;
    // Column 12 names the settle rule; picking rows by it undoes their interleaving and keeps each
    // rule's rows in order.
    for (std::size_t l = 1; l < both.size(); ++l)
        (Split(both[l], ',').at(12) == "window" ? ofWindow : ofEquilibrium).push_back(both[l]);
    EXPECT_EQ(ofWindow, std::vector<std::string>(window.begin() + 1, window.end()));
    EXPECT_EQ(ofEquilibrium, std::vector<std::string>(equilibrium.begin() + 1, equilibrium.end()));

    // Each equilibrium row is that of its sweep run alone.
    std::size_t line = 1;
    // The loops run in the grid's order, species slowest and memory fastest here, and line moves
    // on with each row, so a change in the order of the axes would show as a wrong row.
    for (std::int32_t species = 1; species <= 4; ++species)
        for (const bool heat : {false, true})
            for (const bool memory : {false, true}) {
                const SweepParameters parameters{.species = species,
                                                 .heatThenCool = heat,
                                                 .memory = memory,
                                                 .settle = TSettleRule::Equilibrium};
                for (const SweepSummary& s : Summarize(RunSweep(parameters), parameters)) {
                    ASSERT_LT(line, equilibrium.size());
                    const std::vector<std::string> fields = Split(equilibrium[line++], ',');
                    EXPECT_EQ(fields.at(0), std::to_string(species));
                    EXPECT_EQ(fields.at(17), Number(s.aliveFrom));
                    EXPECT_EQ(fields.at(18), Number(s.aliveTo));
                    EXPECT_EQ(fields.at(27), Number(s.meanAbsDev));
                    EXPECT_EQ(fields.at(29), std::to_string(s.maxRichness));
                    EXPECT_EQ(fields.at(30), std::to_string(s.passes));
                }
            }
    // No row is left over: 4 species, 2 memories and 1 + 2 branches make 24 rows after the header.
    EXPECT_EQ(line, equilibrium.size());
}

TEST_F(ScanFiles, AWhiteOf1ThatTheSpreadPassesByItsRoundingSettlesToEquilibrium) {
    // Four species from 0.2 to 1: the whitest's albedo is 1 + 2e-16.
    const Outcome run = Scan({"--species", "4", "--white", "1", "--black", "0.2", "--settle",
                              "equilibrium", "--summary", In("s.csv"), "--quiet"});
    // The step between the four is 0.8 / 3, which has no exact binary value, so the last albedo
    // can come out a little above the 1 that was given.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(FileText(In("s.csv"))).size(), 2U);
}

TEST_F(ScanFiles, TheFloorIsEachSweepsSeedCoverUntilGiven) {
    const auto rows = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--species", "1", "--summary", In("s.csv"), "--quiet"});
        EXPECT_EQ(Scan(args).status, 0);
        // Returned as copies, so the next call may overwrite the same file.
        return Lines(FileText(In("s.csv")));
    };
    // Each seed cover's row is its own sweep's, floor and all.
    const std::vector<std::string> seeds = rows({"--seed-cover", "0.002,0.02"});
    ASSERT_EQ(seeds.size(), 3U);
    // Run in company or alone, a seed cover must give the same row; a single floor shared by the
    // whole scan would change one of them.
    EXPECT_EQ(seeds[1], rows({"--seed-cover", "0.002"}).at(1));
    EXPECT_EQ(Split(seeds[1], ',').at(11), "0.002");
    EXPECT_EQ(Split(seeds[2], ',').at(11), "0.02");
    // A floor equal to the seed cover is the default, bit for bit.
    EXPECT_EQ(rows({"--floor", "0.01"}).at(1), rows({}).at(1));
    // Held by the floor, the equilibrium sweep does not depend on the seed
    // it starts from.
    const std::vector<std::string> held =
        rows({"--settle", "equilibrium", "--floor", "0.001", "--seed-cover", "0.01,0.002,0.001"});
    ASSERT_EQ(held.size(), 4U);
    // Only the bounds and the number of alive points must agree; the passes are not compared,
    // since the start may change the work it takes to settle.
    for (std::size_t l = 2; l < held.size(); ++l)
        for (const std::size_t field : {17U, 18U, 19U})
            EXPECT_EQ(Split(held[l], ',').at(field), Split(held[1], ',').at(field)) << held[l];
}

TEST_F(ScanFiles, TheNewAxesGiveTheSameBytesForAnyNumberOfJobs) {
    const std::vector<std::string> scan = {"--species",
                                           "1,4",
                                           "--memory",
                                           "both",
                                           "--heat-then-cool",
                                           "both",
                                           "--optimum-temperature",
                                           "20,25",
                                           "--growth-coefficient",
                                           "0.003,0.0035",
                                           "--seed-cover",
                                           "0.005,0.02",
                                           "--bare-albedo",
                                           "0.4,0.5",
                                           "--luminosity",
                                           "0.55..1.65",
                                           "--points",
                                           "40",
                                           "--quiet"};
    // Filled by the first run, with one job; the later runs are compared with it.
    std::string whole;
    for (const char* jobs : {"1", "2", "5"}) {
        std::vector<std::string> args = scan;
        args.insert(args.end(),
                    {"--jobs", jobs, "--summary", In("s.csv"), "--curves", In("c.csv")});
        const Outcome run = Scan(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // Both outputs in one text, so a difference in either fails the comparison.
        const std::string files = FileText(In("s.csv")) + FileText(In("c.csv"));
        if (whole.empty())
            whole = files;
        else
            EXPECT_EQ(files, whole) << jobs << " jobs";
    }
    // 2 x 2 x 2 x 2 x 2 x 2 x 2 sweeps, half of them with two branches.
    EXPECT_EQ(Lines(FileText(In("s.csv"))).size(), 1U + 64 * 3);
}

// The curves' rows in the columns of the export tool's CSV, by name, and
// without the columns of species not in use.
std::string AsExportRows(const std::string& curves, const std::string& exportHeader) {
    // The export header gives the names and their order, and each is looked up in the scan's
    // header. A name the scan lacks gets an index past the last column, on which the checked
    // access below throws instead of comparing a wrong cell.
    const std::vector<std::string> lines = Lines(curves);
    const std::vector<std::string> names = Split(lines.at(0), ',');
    std::vector<std::size_t> columns;
    for (const std::string& name : Split(exportHeader, ','))
        columns.push_back(std::size_t(std::find(names.begin(), names.end(), name) - names.begin()));
    std::string rows;
    // Starts at 1 to leave out the header, as the exported text is gathered without one too.
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const std::vector<std::string> fields = Split(lines[l], ',');
        for (std::size_t c = 0; c < columns.size(); ++c)
            rows += (c ? "," : "") + fields.at(columns[c]);
        rows += '\n';
    }
    return rows;
}

TEST_F(ScanFiles, WithTheModelsConstantsEverySweepIsTheExportToolsBitForBit) {
    const std::vector<std::vector<std::string>> inputs = {
        {"--species", "2", "--white", "0.8", "--black", "0.2"},
        {"--species", "0", "--white", "0.8", "--black", "0.2"},
        {"--species", "1", "--white", "0.7", "--black", "0.7"},
        {"--species", "10", "--white", "1", "--black", "0", "--heat-then-cool"},
        {"--species", "7", "--white", "0.65", "--black", "0.35", "--heat-then-cool"},
    };
    std::string scanned;
    std::string exported;
    for (const auto& input : inputs) {
        std::vector<std::string> args = input;
        args.insert(args.end(), {"--csv", In("e.csv"), "--quiet"});
        ExportOptions options;
        ASSERT_EQ(ParseExportOptions(args, options), "") << Joined(args);
        std::ostringstream err;
        ASSERT_EQ(RunExport(options, err), 0) << Joined(args) << ": " << err.str();
        const std::string csv = FileText(In("e.csv"));
        exported += csv.substr(csv.find('\n') + 1);

        std::vector<std::string> scan = input;
        // The export tool takes --heat-then-cool as a switch, while the scan is given a value for
        // it. The option is last in the inputs that have it, so looking at the back is enough.
        if (scan.back() == "--heat-then-cool") scan.back() += "=yes";
        scan.insert(scan.end(), {"--curves", In("c.csv"), "--summary", In("s.csv"), "--quiet"});
        const Outcome run = Scan(scan);
        ASSERT_EQ(run.status, 0) << Joined(scan) << ": " << run.err;
        // The header is taken anew from each export, because its columns depend on the species in
        // use.
        scanned += AsExportRows(FileText(In("c.csv")), csv.substr(0, csv.find('\n')));
    }
    // The rows of all inputs are compared as one text, digit for digit, with no tolerance for
    // another order of arithmetic.
    EXPECT_EQ(scanned, exported);
}

TEST_F(ScanFiles, FilesAreWrittenWholeOrNotAtAll) {
    const Outcome missingDir = Scan({"--summary", In("none/s.csv"), "--species", "1"});
    // Status 73 is EX_CANTCREAT of sysexits.h, as 64 is its EX_USAGE.
    EXPECT_EQ(missingDir.status, 73);
    EXPECT_TRUE(missingDir.err.starts_with("daisyworld-scan: cannot write ")) << missingDir.err;
    EXPECT_NE(missingDir.err.find(In("none/s.csv")), std::string::npos) << missingDir.err;

    // The summary could be written, the curves not: neither appears.
    const Outcome oneBad = Scan({"--summary", In("s.csv"), "--curves", In("none/c.csv")});
    EXPECT_EQ(oneBad.status, 73);
    EXPECT_EQ(Files(), std::vector<std::string>());

    // The same file twice is a usage error.
    const Outcome twice = Scan({"--summary", In("s.csv"), "--curves", In("./s.csv")});
    // The two names are spelled differently, so the check has to compare the files they lead to,
    // not the texts.
    EXPECT_EQ(twice.status, 64) << twice.err;
    EXPECT_EQ(Files(), std::vector<std::string>());

    const Outcome good = Scan({"--summary", In("s.csv"), "--curves", In("c.csv"), "--quiet"});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(Files(), (std::vector<std::string>{"c.csv", "s.csv"}));
    // The header and the 101 points of one default sweep.
    EXPECT_EQ(Lines(FileText(In("c.csv"))).size(), 102U);

    // A link stays a link, to the file written anew; a pipe is written as
    // the rows come.
    fs::create_symlink("c.csv", Dir / "link.csv");
    ASSERT_EQ(::mkfifo(In("pipe").c_str(), 0600), 0);
    std::string piped;
    // The reader has to run on its own thread and start before the scan: opening a pipe for
    // writing blocks until someone opens it for reading, and FileText ends only when the writing
    // end is closed.
    std::jthread reader([&] { piped = FileText(In("pipe")); });
    const Outcome special =
        Scan({"--summary", In("pipe"), "--curves", In("link.csv"), "--species", "3", "--quiet"});
    // The reader's thread writes piped, so it may be read only after this join.
    reader.join();
    EXPECT_EQ(special.status, 0) << special.err;
    EXPECT_EQ(Files(), (std::vector<std::string>{"c.csv", "link.csv", "pipe", "s.csv"}));
    // Replacing the link itself would leave a plain file here and the old rows in c.csv; the next
    // line checks that the new species reached the target.
    EXPECT_TRUE(fs::is_symlink(Dir / "link.csv"));
    EXPECT_TRUE(FileText(In("c.csv")).find("\n3,0.8,0.2,0,") != std::string::npos);
    EXPECT_EQ(Lines(piped).size(), 2U);
    EXPECT_TRUE(piped.find("\n3,0.8,0.2,0,") != std::string::npos);
}

TEST(OrderedPoolTest, HandsBackResultsInIndexOrderWhateverTheirTimes) {
    constexpr std::uint64_t count = 300;
    for (std::size_t workers : {1U, 2U, 5U}) {
        // The sleep is (300 - index) % 7 times 50 microseconds: index 0 waits 300 and index 6 not
        // at all, so with several workers 6 can be done before 0 and has to be held back.
        OrderedPool<std::uint64_t> pool(
            workers, count, [](std::size_t, std::uint64_t index, std::uint64_t& result) {
                // Later indices often finish first.
                std::this_thread::sleep_for(std::chrono::microseconds((count - index) % 7 * 50));
                result = index * index;
            });
        std::uint64_t result = 0;
        // The index moves on only when a result came. Take returns false when its wait runs out
        // first, and then the same index is waited for again.
        for (std::uint64_t i = 0; i < count;) {
            if (!pool.Take(result, std::chrono::milliseconds(100))) continue;
            EXPECT_EQ(result, i * i) << workers << " workers";
            ++i;
        }
        // After the last result there is nothing more to hand out, so even with no wait the answer
        // is false.
        EXPECT_FALSE(pool.Take(result, std::chrono::milliseconds(0)));
    }
}

TEST(OrderedPoolTest, PassesOnWhatTheWorkThrew) {
    OrderedPool<int> pool(2, 100, [](std::size_t, std::uint64_t index, int& result) {
        // Thrown inside the work; the pool has to carry it over to the thread that calls Take.
        if (index == 40) throw std::runtime_error("index 40");
        result = int(index);
    });
    int result = 0;
    std::string thrown;
    try {
        // Has no end of its own: only the exception leaves it, so a pool that swallowed the error
        // would keep the test running for good.
        for (;;) pool.Take(result, std::chrono::milliseconds(100));
    } catch (const std::runtime_error& error) {
        thrown = error.what();
    }
    EXPECT_EQ(thrown, "index 40");
}

}  // namespace
