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
#include "scanoptions.h"
#include "scanprogress.h"
#include "scanrun.h"
#include "tdaisywld.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

Outcome Scan(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    Outcome run;
    run.status = RunScan(args, out, err, false);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
    return "'" + text + "'";
}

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
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A fresh, empty directory for one test's files.
class ScanFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Dir = fs::temp_directory_path() /
              ("daisyworld-scan-test-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string In(const std::string& name) const { return (Dir / name).string(); }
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
        {"1,1", Parameter::White, {1, 1}},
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
        EXPECT_EQ(ScanAxis::Parse(c.text, c.quantity, axis), "") << c.text;
        std::vector<double> values;
        for (std::uint64_t i = 0; i < axis.Count(); ++i) values.push_back(axis.At(i));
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
    };
    for (const auto& c : cases) {
        ScanAxis axis;
        ASSERT_EQ(ScanAxis::Parse(c.range, c.parameter, axis), "") << c.range;
        ASSERT_EQ(axis.Count(), c.alone.size()) << c.range;
        for (std::size_t i = 0; i < c.alone.size(); ++i) {
            ScanAxis single;
            ASSERT_EQ(ScanAxis::Parse(c.alone[i], c.parameter, single), "") << c.alone[i];
            EXPECT_EQ(std::bit_cast<std::uint64_t>(axis.At(i)),
                      std::bit_cast<std::uint64_t>(single.At(0)))
                << c.range << " value " << i << " against " << c.alone[i];
        }
    }
}

TEST(ScanAxisTest, NamesTheValueThatIsWrong) {
    const struct {
        std::string text;
        Parameter quantity;
        std::string problem;
    } cases[] = {
        {"", Parameter::White, "'' is not a number"},
        {"abc", Parameter::White, "'abc' is not a number"},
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
    };
    for (const auto& c : cases) {
        ScanAxis axis;
        EXPECT_EQ(ScanAxis::Parse(c.text, c.quantity, axis), c.problem) << c.text;
    }
}

TEST(ScanOptionsTest, SplitsTheScanIntoContiguousShards) {
    // 2 x 5 combinations in n shards: the first (10 mod n) shards hold one more.
    const struct {
        int n;
        std::vector<std::uint64_t> sizes;
    } cases[] = {{1, {10}},
                 {3, {4, 3, 3}},
                 {4, {3, 3, 2, 2}},
                 {13, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}}};
    for (const auto& c : cases) {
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
    ScanOptions options;
    EXPECT_NE(ParseScanOptions(large, options), "");
    std::vector<std::string> sharded = large;
    sharded.insert(sharded.end(), {"--shard", "10/10"});
    EXPECT_EQ(ParseScanOptions(sharded, options), "");
    EXPECT_EQ(options.end - options.first, 10'000'000U);
}

TEST_F(ScanFiles, EveryUsageErrorExits64NamingTheOptionAndWritesNoFile) {
    const struct {
        std::vector<std::string> args;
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
    };
    for (const auto& c : cases) {
        std::vector<std::string> args;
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
    EXPECT_EQ(Lines(FileText(In("s.csv"))).size(), 1U);
}

TEST(ScanProgressTest, ShowsOnlyOnATerminalThatNoOutputGoesTo) {
    int master = -1;
    int terminal = -1;
    int otherMaster = -1;
    int otherTerminal = -1;
    if (::openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0 ||
        ::openpty(&otherMaster, &otherTerminal, nullptr, nullptr, nullptr) != 0)
        GTEST_SKIP() << "no pseudo-terminal: " << std::strerror(errno);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(devNull, 0);
    const int sameTerminal = ::dup(terminal);
    const std::string terminalPath = ::ttyname(terminal);

    const struct {
        const char* what;
        int err;
        int out;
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
    EXPECT_EQ(version.out, "daisyworld-scan " DAISY_VERSION "\n");
}

std::string Number(double value) {
    char buffer[32];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

// The summary row's measures, worked out from the sweep's series here in
// the plainest way.
std::vector<std::string> ExpectedMeasures(const TSweep& sweep) {
    std::vector<std::size_t> alive;
    double maxCover = sweep.AllDaisyCover[0];
    int maxRichness = 0;
    long passes = 0;
    for (std::size_t p = 0; p < 101; ++p) {
        int richness = 0;
        for (int k = 0; k < sweep.NumSpecies; ++k) richness += sweep.DaisyCover[k][p] > 1.5;
        if (richness > 0) alive.push_back(p);
        maxRichness = std::max(maxRichness, richness);
        maxCover = std::max(maxCover, sweep.AllDaisyCover[p]);
        passes += sweep.Passes[p];
    }
    std::vector<std::string> fields = {std::to_string(alive.size())};
    if (alive.empty()) {
        fields.insert(fields.end(), 7, "");
    } else {
        const double inf = std::numeric_limits<double>::infinity();
        double tempMin = inf, tempMax = -inf, bareMin = inf, bareMax = -inf;
        double sum = 0;
        for (std::size_t p : alive) {
            tempMin = std::min(tempMin, sweep.PlanetTemp[p]);
            tempMax = std::max(tempMax, sweep.PlanetTemp[p]);
            bareMin = std::min(bareMin, sweep.IfNoLifeTemp[p]);
            bareMax = std::max(bareMax, sweep.IfNoLifeTemp[p]);
            sum += std::fabs(sweep.PlanetTemp[p] - 22.5);
        }
        for (double v : {sweep.X[alive.front()], sweep.X[alive.back()], tempMin, tempMax, bareMin,
                         bareMax, sum / double(alive.size())})
            fields.push_back(Number(v));
    }
    fields.insert(fields.end(),
                  {Number(maxCover), std::to_string(maxRichness), std::to_string(passes), ""});
    return fields;
}

TEST_F(ScanFiles, SummaryHoldsTheMeasuresOfEachSweep) {
    const struct {
        std::string what;
        std::int32_t species;
        double white, black;
        bool heat;
        double deathRate;
        std::vector<std::string> args;
    } cases[] = {
        {"the default", 2, 0.8, 0.2, false, 0.3, {}},
        {"no species", 0, 0.8, 0.2, false, 0.3, {"--species", "0"}},
        {"one species", 1, 0.8, 0.2, true, 0.3, {"--species", "1", "--heat-then-cool", "yes"}},
        {"equal albedos", 5, 0.5, 0.5, false, 0.3, {"--species=5", "--white=0.5", "--black=0.5"}},
        {"ten species",
         10,
         1,
         0,
         true,
         0.3,
         {"--species=10", "--white=1", "--black=0", "--heat-then-cool=yes"}},
        {"no alive point", 1, 0.8, 0.2, false, 1, {"--species", "1", "--death-rate", "1"}},
    };
    for (const auto& c : cases) {
        TDaisyWld world(nullptr);
        world.SetDeathRate(c.deathRate);
        world.Run(c.species, c.heat, c.white, c.black);
        std::vector<std::string> expected = {std::to_string(c.species), Number(c.white),
                                             Number(c.black),           c.heat ? "1" : "0",
                                             Number(c.deathRate),       "2064250000"};
        const std::vector<std::string> measures = ExpectedMeasures(world.GetSweep());
        expected.insert(expected.end(), measures.begin(), measures.end());

        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--summary", In("s.csv")});
        const Outcome run = Scan(args);
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        const std::vector<std::string> lines = Lines(FileText(In("s.csv")));
        ASSERT_EQ(lines.size(), 2U) << c.what;
        EXPECT_EQ(lines[0],
                  "species,white,black,heat_then_cool,death_rate,insulation,alive_points,"
                  "alive_from_X,alive_to_X,temp_min,temp_max,lifeless_min,lifeless_max,"
                  "mean_abs_dev,max_cover,max_richness,passes,note");
        EXPECT_EQ(Split(lines[1], ','), expected) << c.what;
    }
}

TEST_F(ScanFiles, ARangesRowIsTheRowOfItsValueWrittenAlone) {
    const std::vector<std::string> common = {"--species", "3", "--black", "0", "--quiet"};
    std::vector<std::string> ranged = common;
    ranged.insert(ranged.end(), {"--white", "0..1:0.1", "--summary", In("range.csv")});
    const Outcome range = Scan(ranged);
    ASSERT_EQ(range.status, 0) << range.err;
    const std::vector<std::string> rows = Lines(FileText(In("range.csv")));
    for (const char* alone : {"0.3", "0.6", "0.7"}) {
        std::vector<std::string> single = common;
        single.insert(single.end(), {"--white", alone, "--summary", In("one.csv")});
        const Outcome one = Scan(single);
        ASSERT_EQ(one.status, 0) << one.err;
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
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string curves = FileText(In("c.csv"));
    EXPECT_EQ(curves.find("nan"), std::string::npos);
    EXPECT_EQ(curves.find("inf"), std::string::npos);
    const std::vector<std::string> rows = Lines(curves);
    ASSERT_EQ(rows.size(), 1U + 98U);
    EXPECT_TRUE(rows.back().starts_with("1,1,1,1,0.3,9e+09,97,")) << rows.back();

    const std::string summary = FileText(In("s.csv"));
    EXPECT_EQ(summary.substr(summary.find('\n') + 1),
              "1,1,1,1,0.3,9e+09,,,,,,,,,,,,invalid floating point operation at point 98\n"
              "1,1,1,1,0.3,1e+10,,,,,,,,,,,,invalid floating point operation at point 0\n");
    EXPECT_EQ(run.err,
              "daisyworld-scan: 2 sweeps; 2 sweeps stopped by an invalid floating point "
              "operation\n");
}

// A scan with left-out combinations, a sweep that stops early, and both
// heating orders.
const std::vector<std::string> MixedScan = {
    "--species",        "0..3", "--white",      "0.2..1:0.2",      "--black", "0..0.6:0.3",
    "--heat-then-cool", "both", "--insulation", "2.06425e9,9.5e9", "--quiet"};

TEST_F(ScanFiles, OutputIsTheSameForAnyNumberOfJobsAndShardsJoinToTheWhole) {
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
    const auto whole = scan("jobs1", {"--jobs", "1"});
    // 4 species, 12 of the 15 albedo pairs, 2 heating orders, 2 insulations.
    EXPECT_EQ(Lines(whole.first).size(), 1U + 4 * 12 * 2 * 2);
    EXPECT_NE(whole.first.find("invalid floating point operation"), std::string::npos);
    for (const char* jobs : {"2", "3", "16"}) {
        EXPECT_EQ(scan(std::string("jobs") + jobs, {"--jobs", jobs}), whole) << jobs << " jobs";
    }

    for (int n : {3, 7}) {
        std::pair<std::string, std::string> joined;
        for (int k = 1; k <= n; ++k) {
            const std::string shard = std::to_string(k) + "/" + std::to_string(n);
            const auto part = scan("shard", {"--shard", shard, "--jobs", "2"});
            const std::string header[2] = {Lines(whole.first)[0], Lines(whole.second)[0]};
            EXPECT_TRUE(part.first.starts_with(header[0] + '\n')) << shard;
            EXPECT_TRUE(part.second.starts_with(header[1] + '\n')) << shard;
            joined.first += k == 1 ? part.first : part.first.substr(header[0].size() + 1);
            joined.second += k == 1 ? part.second : part.second.substr(header[1].size() + 1);
        }
        EXPECT_EQ(joined, whole) << n << " shards";
    }
}

// The curves of a sweep, less the six inputs and the columns of species not
// in use: the export tool's CSV rows.
std::string AsExportRows(const std::string& curves) {
    std::string rows;
    for (const std::string& line : Lines(curves)) {
        std::string row = line;
        for (int column = 0; column < 6; ++column) row.erase(0, row.find(',') + 1);
        row.erase(row.find_last_not_of(',') + 1);
        rows += row + '\n';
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
    for (const auto& input : inputs) {
        std::vector<std::string> args = input;
        if (args.back() == "--heat-then-cool") args.back() += "=yes";
        args.insert(args.end(), {"--curves", In("c.csv"), "--summary", In("s.csv"), "--quiet"});
        const Outcome run = Scan(args);
        ASSERT_EQ(run.status, 0) << Joined(args) << ": " << run.err;
        const std::string curves = FileText(In("c.csv"));
        scanned += AsExportRows(curves.substr(curves.find('\n') + 1));
    }
    std::string exported;
    for (const auto& input : inputs) {
        std::vector<std::string> args = input;
        args.insert(args.end(), {"--csv", In("e.csv"), "--quiet"});
        ExportOptions options;
        ASSERT_EQ(ParseExportOptions(args, options), "") << Joined(args);
        std::ostringstream err;
        ASSERT_EQ(RunExport(options, err), 0) << Joined(args) << ": " << err.str();
        // The scan's curves do not have the export's luminosity column (the third).
        std::istringstream rows(FileText(In("e.csv")));
        std::string row;
        std::getline(rows, row);
        while (std::getline(rows, row)) {
            const std::size_t x = row.find(',', row.find(',') + 1);
            exported += row.erase(x, row.find(',', x + 1) - x) + '\n';
        }
    }
    EXPECT_EQ(scanned, exported);
}

TEST_F(ScanFiles, FilesAreWrittenWholeOrNotAtAll) {
    const Outcome missingDir = Scan({"--summary", In("none/s.csv"), "--species", "1"});
    EXPECT_EQ(missingDir.status, 73);
    EXPECT_TRUE(missingDir.err.starts_with("daisyworld-scan: cannot write ")) << missingDir.err;
    EXPECT_NE(missingDir.err.find(In("none/s.csv")), std::string::npos) << missingDir.err;

    // The summary could be written, the curves not: neither appears.
    const Outcome oneBad = Scan({"--summary", In("s.csv"), "--curves", In("none/c.csv")});
    EXPECT_EQ(oneBad.status, 73);
    EXPECT_EQ(Files(), std::vector<std::string>());

    // The same file twice is a usage error.
    const Outcome twice = Scan({"--summary", In("s.csv"), "--curves", In("./s.csv")});
    EXPECT_EQ(twice.status, 64) << twice.err;
    EXPECT_EQ(Files(), std::vector<std::string>());

    const Outcome good = Scan({"--summary", In("s.csv"), "--curves", In("c.csv"), "--quiet"});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(Files(), (std::vector<std::string>{"c.csv", "s.csv"}));
    EXPECT_EQ(Lines(FileText(In("c.csv"))).size(), 102U);

    // A link stays a link, to the file written anew; a pipe is written as
    // the rows come.
    fs::create_symlink("c.csv", Dir / "link.csv");
    ASSERT_EQ(::mkfifo(In("pipe").c_str(), 0600), 0);
    std::string piped;
    std::jthread reader([&] { piped = FileText(In("pipe")); });
    const Outcome special =
        Scan({"--summary", In("pipe"), "--curves", In("link.csv"), "--species", "3", "--quiet"});
    reader.join();
    EXPECT_EQ(special.status, 0) << special.err;
    EXPECT_EQ(Files(), (std::vector<std::string>{"c.csv", "link.csv", "pipe", "s.csv"}));
    EXPECT_TRUE(fs::is_symlink(Dir / "link.csv"));
    EXPECT_TRUE(FileText(In("c.csv")).find("\n3,0.8,0.2,0,") != std::string::npos);
    EXPECT_EQ(Lines(piped).size(), 2U);
    EXPECT_TRUE(piped.find("\n3,0.8,0.2,0,") != std::string::npos);
}

TEST(OrderedPoolTest, HandsBackResultsInIndexOrderWhateverTheirTimes) {
    constexpr std::uint64_t count = 300;
    for (std::size_t workers : {1U, 2U, 5U}) {
        OrderedPool<std::uint64_t> pool(
            workers, count, [](std::size_t, std::uint64_t index, std::uint64_t& result) {
                // Later indices often finish first.
                std::this_thread::sleep_for(std::chrono::microseconds((count - index) % 7 * 50));
                result = index * index;
            });
        std::uint64_t result = 0;
        for (std::uint64_t i = 0; i < count;) {
            if (!pool.Take(result, std::chrono::milliseconds(100))) continue;
            EXPECT_EQ(result, i * i) << workers << " workers";
            ++i;
        }
        EXPECT_FALSE(pool.Take(result, std::chrono::milliseconds(0)));
    }
}

TEST(OrderedPoolTest, PassesOnWhatTheWorkThrew) {
    OrderedPool<int> pool(2, 100, [](std::size_t, std::uint64_t index, int& result) {
        if (index == 40) throw std::runtime_error("index 40");
        result = int(index);
    });
    int result = 0;
    std::string thrown;
    try {
        for (;;) pool.Take(result, std::chrono::milliseconds(100));
    } catch (const std::runtime_error& error) {
        thrown = error.what();
    }
    EXPECT_EQ(thrown, "index 40");
}

}  // namespace
