/*
 * Checks the chart exporter at two levels: the option parser and caption suffix are called
 * directly, and the built program is run as a child process. Launch forks and executes it, waits
 * for its end and hands back exit status, standard output and standard error as one Outcome;
 * Export is the short form for a plain run. For picture and curve tests the expected result is
 * calculated in this process from the same input texts and compared exactly with what the program
 * wrote. The failure tests look at the folder afterwards as well, since a refused or failed run
 * must leave no new file and no changed one. Exit statuses follow sysexits: 64 for a bad command
 * line, 73 for an output that cannot be created, 74 for a failed write, with 2 for input texts the
 * request rejects.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <charconv>
#include <csignal>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "calculaterequest.h"
#include "chartsvg.h"
#include "daisychart.h"
#include "exportoptions.h"
#include "image.h"
#include "parametertext.h"
#include "printable.h"
#include "scratchfolder.h"
#include "smallfilesystem.h"
#include "svgchartfont.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "tsvggrout.h"
#include "tteegrout.h"
#include "txyarray.h"

namespace {

// Labels a failing case. Each argument goes through Printable, as some cases hold escape sequences
// or bytes that are not UTF-8. {"--csv", "-"} gives '--csv -'; an empty argument at the start
// leaves no trace, because the separator is only added once there is text.
std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        if (!text.empty()) text += ' ';
        text += Printable(arg);
    }
    return "'" + text + "'";
}

// Flattens the options to one string, so that a whole parse result is compared in one EXPECT_EQ
// and a mismatch prints both sides. A field that is not streamed here is not compared: the scale
// and the model parameters are left out, and the two tests after the first one check them.
std::string Describe(const ExportOptions& o) {
    std::ostringstream s;
    s << "species '" << o.species << "' white '" << o.whitest << "' black '" << o.blackest
      << "' heat " << o.heatThenCool << " csv '" << o.csvPath << "' png '" << o.pngPath << "' svg '"
      << o.svgPath << "' quiet " << o.quiet << " help " << o.help << " version " << o.version;
    return s.str();
}

// Good lines have their resulting options compared with the expected ones. For refused lines the
// options are not looked at, so nothing here fixes what a failed parse leaves in them.
TEST(ExportOptionsTest, ReadsTheCommandLineAndNamesWhatIsWrongWithIt) {
    const struct {
        std::vector<std::string> args;
        std::string problem;  // empty when the line is good
        ExportOptions expected;
    } cases[] = {
        {{}, "", {}},
        {{"--species", "-3"}, "", {.species = "-3"}},
        {{"--species=-3"}, "", {.species = "-3"}},
        {{"--species="}, "", {.species = ""}},
        {{"--white", "1.5", "--black=-0.2", "--heat-then-cool"},
         "",
         {.whitest = "1.5", .blackest = "-0.2", .heatThenCool = true}},
        {{"--csv", "-", "--png", "a.png", "--quiet"},
         "",
         {.csvPath = "-", .pngPath = "a.png", .quiet = true}},
        {{"--svg", "a.svg", "--png=b.png"}, "", {.pngPath = "b.png", .svgPath = "a.svg"}},
        {{"--species", "3", "--species", "4"}, "--species is given twice", {}},
        {{"--csv=a", "--csv", "b"}, "--csv is given twice", {}},
        {{"--svg=a", "--svg", "b"}, "--svg is given twice", {}},
        {{"--quiet", "--quiet"}, "--quiet is given twice", {}},
        {{"--as-window", "--white=a=b"}, "", {.whitest = "a=b"}},
        {{"--help"}, "", {.help = true}},
        {{"--version"}, "", {.version = true}},
        {{"--species"}, "--species needs a value", {}},
        {{"--csv", "--quiet"}, "--csv needs a value", {}},
        {{"--csv="}, "--csv: needs a file name", {}},
        {{"--png", "-"}, "--png: needs a file name", {}},
        {{"--svg="}, "--svg: needs a file name", {}},
        {{"--svg", "-"}, "--svg: needs a file name", {}},
        {{"--bogus"}, "unknown option '--bogus'", {}},
        {{"--"}, "unknown option '--'", {}},
        {{"-s", "3"}, "unexpected argument '-s'", {}},
        {{"stray"}, "unexpected argument 'stray'", {}},
        {{"--quiet", "stray"}, "unexpected argument 'stray'", {}},
        {{"--quiet=yes"}, "--quiet takes no value", {}},
    };
    for (const auto& c : cases) {
        // Fresh options for each case, so a value set by one line cannot show up in the next.
        ExportOptions options;
        const std::string problem = ParseExportOptions(c.args, options);
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "") << Joined(c.args);
            EXPECT_EQ(Describe(options), Describe(c.expected)) << Joined(c.args);
        } else {
            // Only the beginning is fixed; the parser may add more text after it. The message
            // printed on failure therefore shows the whole of it.
            EXPECT_TRUE(problem.starts_with(c.problem))
                << Joined(c.args) << " gave '" << problem << "'";
        }
    }
}

// The limits themselves are accepted (1 and 4) and values just outside them refused (0.5 and
// 4.01). Texts that are only partly a number, such as "2x", "1,5" or " 2", are refused whole
// instead of being read up to the odd character.
TEST(ExportOptionsTest, ReadsTheScaleFromOneToFour) {
    const struct {
        std::vector<std::string> args;
        double scale;  // 0: refused
    } cases[] = {
        {{}, 1},
        {{"--scale", "2"}, 2},
        {{"--scale=1.5"}, 1.5},
        {{"--scale", "1"}, 1},
        {{"--scale", "4"}, 4},
        {{"--scale", "0.5"}, 0},
        {{"--scale", "4.01"}, 0},
        {{"--scale", "-2"}, 0},
        {{"--scale="}, 0},
        {{"--scale", "2x"}, 0},
        {{"--scale", "1,5"}, 0},
        {{"--scale", "nan"}, 0},
        {{"--scale", "inf"}, 0},
        {{"--scale", " 2"}, 0},
    };
    for (const auto& c : cases) {
        // The scale is the PNG's.
        std::vector<std::string> args{"--png", "chart.png"};
        // The case's arguments go last, because the expected message below takes the refused text
        // from c.args.back().
        args.insert(args.end(), c.args.begin(), c.args.end());
        ExportOptions options;
        const std::string problem = ParseExportOptions(args, options);
        if (c.scale != 0) {
            EXPECT_EQ(problem, "") << Joined(c.args);
            EXPECT_EQ(options.scale, c.scale) << Joined(c.args);
        } else {
            // Rebuilds the refused text from the last argument. For "--scale=" the text after '='
            // is empty, so the message quotes ''. For a separate "0.5" there is no '=': find
            // returns npos, npos + 1 wraps to 0, and substr(0) is the whole argument.
            EXPECT_EQ(problem, "--scale: '" + c.args.back().substr(c.args.back().find('=') + 1) +
                                   "' is not a number from 1 to 4")
                << Joined(c.args);
        }
    }
    // A repeated option is refused even though both values are valid and the two are spelled
    // differently, one with a space and one with '='.
    ExportOptions options;
    EXPECT_EQ(ParseExportOptions({"--scale", "1.25", "--scale=3"}, options),
              "--scale is given twice");
}

// Each parameter the window does not have: read as a number, checked as
// every front end checks it, and named in a message the way the others are.
TEST(ExportOptionsTest, ReadsAndChecksEveryParameterOfTheModel) {
    // The starting point for the comparison at the end of the loop: the parameters as they are
    // when the command line names none.
    const SweepParameters defaults;
    const struct {
        std::vector<std::string> args;
        std::string problem;  // empty when the line is good
        // Rows that expect a problem leave these two at their defaults. They are not read for such
        // a row, since the loop goes on to the next case once the message has been compared.
        Parameter parameter = Parameter::Species;
        double value = 0;
    } cases[] = {
        {{"--death-rate", "0.4"}, "", Parameter::DeathRate, 0.4},
        {{"--insulation=1e9"}, "", Parameter::Insulation, 1e9},
        {{"--optimum-temperature", "-5"}, "", Parameter::OptimumTemp, -5},
        {{"--growth-coefficient", "0.004"}, "", Parameter::GrowthCoefficient, 0.004},
        {{"--seed-cover", "0.02"}, "", Parameter::SeedCover, 0.02},
        // The seeds of one species fit; the request checks them once it has
        // read the species.
        {{"--species", "1", "--seed-cover", "0.6"}, "", Parameter::SeedCover, 0.6},
        {{"--bare-albedo", "0"}, "", Parameter::BareAlbedo, 0},
        {{"--memory"}, "", Parameter::Memory, 1},
        {{"--luminosity", "0.5..2"}, "", Parameter::LuminosityTo, 2},
        {{"--luminosity", "0.5..2"}, "", Parameter::Points, 100},
        {{"--points", "7", "--luminosity=1..1.5"}, "", Parameter::Points, 7},
        {{"--points", "7"}, "", Parameter::LuminosityFrom, 0.6},
        {{"--death-rate", "0"}, "--death-rate: '0' is not above 0"},
        {{"--death-rate", "0,4"}, "--death-rate: '0,4' is not a number"},
        {{"--death-rate", " 0.4"}, "--death-rate: ' 0.4' is not a number"},
        {{"--insulation", "-1"}, "--insulation: '-1' is negative"},
        {{"--optimum-temperature", "inf"}, "--optimum-temperature: 'inf' is not a number"},
        {{"--growth-coefficient", "-0.1"}, "--growth-coefficient: '-0.1' is not above 0"},
        {{"--seed-cover", "1"}, "--seed-cover: '1' is not above 0 and below 1"},
        {{"--bare-albedo", "1.5"}, "--bare-albedo: '1.5' is not between 0 and 1"},
        {{"--luminosity", "1.4"}, "--luminosity: '1.4' is not A..B"},
        {{"--luminosity", "0..1"}, "--luminosity: '0' is not above 0"},
        {{"--luminosity", "1..x"}, "--luminosity: 'x' is not a number"},
        {{"--luminosity", "1.4..1.2"}, "--luminosity: '1.2' is not above '1.4'"},
        {{"--points", "1"}, "--points: '1' is not a whole number from 2 to 100000"},
        {{"--points", "2.5"}, "--points: '2.5' is not a whole number from 2 to 100000"},
        {{"--death-rate", "0.4", "--death-rate=0.5"}, "--death-rate is given twice"},
        {{"--memory", "--memory"}, "--memory is given twice"},
        {{"--memory=yes"}, "--memory takes no value"},
        {{"--seed-cover"}, "--seed-cover needs a value"},
    };
    for (const auto& c : cases) {
        ExportOptions options;
        const std::string problem = ParseExportOptions(c.args, options);
        if (!c.problem.empty()) {
            // The whole message is compared here, not just its beginning, so option name, quoted
            // text and reason are all fixed.
            EXPECT_EQ(problem, c.problem) << Joined(c.args);
            continue;
        }
        ASSERT_EQ(problem, "") << Joined(c.args);
        // An exact comparison of doubles: the text must be read as the same double the compiler
        // makes of the literal.
        EXPECT_EQ(Value(options.parameters, c.parameter), c.value) << Joined(c.args);
        // Only what the line names moves.
        SweepParameters expected = defaults;
        // Memory and the range are taken from the parse result, because a row names one value
        // while an option can set several. "0.5..2" sets both ends, but its row only names
        // LuminosityTo 2; with the default start of 0.6 the expected caption would read 0.6..2 and
        // the comparison would fail.
        expected.memory = options.parameters.memory;
        expected.luminosity = options.parameters.luminosity;
        SetValue(expected, c.parameter, c.value);
        // The two sets are compared through their caption suffix, which names the parameters that
        // are off their defaults. A parameter moved by mistake would appear in one suffix and not
        // in the other.
        EXPECT_EQ(CaptionSuffix(options.parameters), CaptionSuffix(expected)) << Joined(c.args);
    }
}

// The first three rows set a parameter to its own default and expect silence, so it is the value
// that counts and not whether it was set. The range is named as a whole when any part of it moves:
// 201 points alone still prints both ends, 0.6..1.491.
TEST(CaptionSuffixTest, NamesEachParameterOffItsDefaultAndNothingElse) {
    const struct {
        Parameter parameter;
        double value;
        std::string suffix;
    } cases[] = {
        {Parameter::DeathRate, 0.3, ""},
        {Parameter::Insulation, 2.06425e9, ""},
        {Parameter::Memory, 0, ""},
        {Parameter::DeathRate, 0.4, ", death rate 0.4"},
        {Parameter::Insulation, 1e9, ", insulation 1e+09"},
        {Parameter::Memory, 1, ", with memory"},
        {Parameter::OptimumTemp, 25, ", optimum temperature 25"},
        {Parameter::GrowthCoefficient, 0.004, ", growth coefficient 0.004"},
        {Parameter::SeedCover, 0.02, ", seed cover 0.02"},
        {Parameter::BareAlbedo, 0.45, ", bare albedo 0.45"},
        {Parameter::LuminosityTo, 1.4, ", luminosity 0.6..1.4 over 100 points"},
        {Parameter::Points, 201, ", luminosity 0.6..1.491 over 201 points"},
    };
    for (const auto& c : cases) {
        // One parameter is changed on otherwise default values, so whatever the suffix holds comes
        // from that change.
        SweepParameters parameters;
        SetValue(parameters, c.parameter, c.value);
        EXPECT_EQ(CaptionSuffix(parameters), c.suffix) << OptionName(c.parameter) << ' ' << c.value;
    }
    SweepParameters several;
    several.deathRate = 0.4;
    several.memory = true;
    several.luminosity = TLumRange{0.6, 1.4, 201};
    EXPECT_EQ(CaptionSuffix(several),
              ", death rate 0.4, with memory, luminosity 0.6..1.4 over 201 points");
    // The albedos are set last and yet come first in the expected text: the order of the suffix is
    // fixed and does not follow the order of assignment.
    SetAlbedos(several, {0.7, 0.25, 0.5});
    EXPECT_EQ(CaptionSuffix(several),
              ", albedos 0.7 0.25 0.5, death rate 0.4, with memory, luminosity 0.6..1.4 over 201 "
              "points");
}

using Names = std::vector<std::string>;

// Takes the first list by value and appends to that copy, so neither operand of the caller
// changes. It lets a call put "--quiet" before a case's arguments in one expression.
Names operator+(Names first, const Names& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// What one run of the program left behind. The status stays -1 if waiting for the child fails,
// which no exit status or signal can produce, so such a run cannot pass for a finished one.
struct Outcome {
    int status = -1;  // as the shell reports it: the exit status, or 128 + the signal
    std::string out;
    std::string err;
};

// Callers fill this by position, as in Launch({args, environment, output}), so the order of the
// fields is part of its interface. The default initialisers let a caller stop after any field.
struct Invocation {
    std::vector<std::string> args;
    std::vector<std::string> environment{};    // "NAME=value" to set, "NAME" to remove
    std::string standardOutput{};              // "" to capture, a file to write to, "closed"
    std::function<void()> inChild{};           // between fork and exec
    std::function<void(pid_t)> whenStopped{};  // then the program is continued
};

// Reads with pread from offset 0, because the child wrote through a duplicate of this descriptor
// and the two share one file position, which now stands at the end; a plain read would return
// nothing. It also closes the descriptor, so each one can be read back once. A read error ends the
// loop like the end of the file does.
std::string ReadBack(int fd) {
    std::string bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n <= 0) break;
        bytes.append(buffer, std::size_t(n));
        at += n;
    }
    close(fd);
    return bytes;
}

// Runs the built program with the arguments as bytes.
Outcome Launch(const Invocation& run) {
    // The child's environment is built in two passes. The first copies the inherited variables
    // whose names are not in run.environment, the second appends the entries that hold a '='. So
    // "DISPLAY" alone removes the variable, while "QT_QPA_PLATFORM=xcb" replaces it; without the
    // first pass the child would get two entries of the same name.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& change : run.environment)
            replaced = replaced || change.substr(0, change.find('=')) == name;
        if (!replaced) environment.push_back(entry);
    }
    for (const std::string& change : run.environment)
        if (change.find('=') != std::string::npos) environment.push_back(change);
    // Only the suite's build of the program pauses between its renames.
    const char* program = run.whenStopped ? DAISY_EXPORT_PAUSABLE : DAISY_EXPORT;
    // Both arrays borrow the characters of the strings in environment and run.args, so neither
    // list may change from here until execve. Each ends in a null pointer, which is how execve
    // finds its end. The casts are needed because execve takes pointers to non-const characters.
    std::vector<char*> envp, argv{const_cast<char*>(program)};
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // Files in memory take the output instead of pipes: the child can write any amount while the
    // parent only waits, whereas a full pipe would block both. MFD_CLOEXEC closes these two at
    // exec; the duplicates made by dup2 do not carry that flag and stay open as descriptors 1 and
    // 2.
    const int out = memfd_create("out", MFD_CLOEXEC), err = memfd_create("err", MFD_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        if (run.standardOutput == "closed") {
            // The program then starts with number 1 free, and the next descriptor it opens would
            // get that number. One of the cases that expect "Bad file descriptor" depends on this.
            close(STDOUT_FILENO);
        } else if (!run.standardOutput.empty()) {
            // Opened without O_CREAT, so the target has to exist already, as /dev/full does.
            const int fd = open(run.standardOutput.c_str(), O_WRONLY);
            dup2(fd, STDOUT_FILENO);
        } else {
            dup2(out, STDOUT_FILENO);
        }
        // Standard error is captured in all three cases, so a program without a usable standard
        // output can still be heard.
        dup2(err, STDERR_FILENO);
        // An ignored signal stays ignored across exec. If the tests are started with SIGHUP
        // ignored, for instance under nohup, the program would inherit that, so the defaults are
        // put back first.
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, SIG_DFL);
        // Runs after the redirections and in the child alone. Process limits set here outlive the
        // exec and so bind the program but not the tests.
        if (run.inChild) run.inChild();
        execve(argv[0], argv.data(), envp.data());
        // Reached only if execve fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which would otherwise run or be written a second time. 127 is
        // what a shell reports for a command it cannot find.
        _exit(127);
    }
    Outcome outcome;
    // WUNTRACED makes waitpid return for a stopped child as well as for an ended one. Each stop
    // calls the hook, continues the child and waits again; without the flag a child that stops
    // itself would leave this loop waiting for ever.
    for (int status; waitpid(pid, &status, WUNTRACED) == pid;) {
        if (WIFSTOPPED(status)) {
            if (run.whenStopped) run.whenStopped(pid);
            // Sent even when the hook has sent another signal. A SIGTERM to a stopped process
            // stays pending and only takes effect once the process is continued.
            kill(pid, SIGCONT);
            continue;
        }
        // A child ended by SIGTERM, signal 15, gives 128 + 15 = 143, while a normal exit gives its
        // own status.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
    }
    // Read only now that the wait is over, so nothing more can arrive from the program.
    outcome.out = ReadBack(out);
    outcome.err = ReadBack(err);
    return outcome;
}

// A run with the inherited environment, both streams captured and no hooks.
Outcome Export(const std::vector<std::string>& args) {
    return Launch({args});
}

// A final newline does not add an empty line: "a\nb\n" and "a\nb" both give two. A test that cares
// about the last newline has to look for it in the text itself.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Splits at every comma and knows no quoting, which is enough for these tables. An empty field at
// the start or in the middle is kept, so ",1,2" gives three fields, but one after a final comma is
// dropped.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

// The whole field must be one number.
bool ReadNumber(const std::string& field, double& value) {
    const char* end = field.data() + field.size();
    // from_chars does not depend on the locale and skips no leading blanks, so " 1" fails. For
    // "0.5x" it reads 0.5 and stops at the x, which is short of the end, and the field is refused
    // although value has been set.
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    return ec == std::errc() && ptr == end && !field.empty();
}

// What the window would show for the same texts: a chart over an image of
// its size, with the world bound to it.
class ExportTool : public testing::Test {
protected:
    // Takes the same path from texts to picture as a request in the window. Calls reuse the one
    // chart and world, so image and series hold the result of the latest call, and a test has to
    // compare before it calculates again.
    void Calculate(const std::string& species, const std::string& whitest,
                   const std::string& blackest, bool heat) {
        TextInputs inputs(species, whitest, blackest, heat);
        CalculateRequest(inputs, chart, world);
    }

    // The order of these members matters. Each of out, page, chart and world is built from the one
    // before it, and destruction in reverse order takes the world down while its chart still
    // exists, and the chart before the output it draws on.
    platform::Image image{601, 305};
    TImageGrOut out{&image};
    std::unique_ptr<TGrData> page = MakeDaisyChart(&out);
    TGrData& chart = *page;
    TDaisyWld world{&chart};
    QTemporaryDir dir;
};

// The inputs as text, exactly as typed, so that correcting and rejecting them is part of what is
// compared.
struct Texts {
    std::string species, whitest, blackest;
    bool heat;
};

// Compares every number in the CSV with the series of a chart calculated here. The comparison is
// exact, so the program must write enough digits for each double to be read back unchanged.
TEST_F(ExportTool, WritesTheChartStoresValuesExactlyAsCsv) {
    // The columns that do not depend on the number of species. With species 0 they are the whole
    // header.
    const std::string planet = "point,X,luminosity,If no life,Temperature,All daisy";
    const struct {
        std::vector<std::string> args;
        Texts texts;
        std::string header;
    } cases[] = {
        {{}, {"2", "0.8", "0.2", false}, planet + ",Daisy 1,Daisy 2"},
        {{"--species", "11", "--heat-then-cool"},
         {"11", "0.8", "0.2", true},
         planet +
             ",Daisy 1,Daisy 2,Daisy 3,Daisy 4,Daisy 5,Daisy 6,Daisy 7,Daisy 8,Daisy 9,Daisy 10"},
        {{"--species=-3", "--white", "0.3", "--black", "0.6"},
         {"-3", "0.3", "0.6", false},
         planet + ",Daisy 1"},
        {{"--species", "0"}, {"0", "0.8", "0.2", false}, planet},
    };
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath(QStringLiteral("curves.csv")).toStdString();
    for (const auto& c : cases) {
        // The default run goes to a file, the others to standard output.
        std::vector<std::string> args = c.args;
        // Only the case without arguments writes a file. The others use standard output, which
        // shows that with --quiet nothing but the table goes there.
        const bool toFile = args.empty();
        args.insert(args.end(), {"--quiet", "--csv", toFile ? file : "-"});
        const Outcome run = Export(args);
        ASSERT_EQ(run.status, 0) << Joined(args) << ": " << run.err;

        std::string csv = run.out;
        if (toFile) {
            QFile written(QString::fromStdString(file));
            ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file;
            csv = written.readAll().toStdString();
            EXPECT_EQ(run.out, "") << Joined(args);
        }
        EXPECT_TRUE(csv.ends_with('\n')) << Joined(args);
        const std::vector<std::string> lines = Lines(csv);
        // The header and points 0 to 100. A failed assertion ends the test here, before the loop
        // below could index past the end.
        ASSERT_EQ(lines.size(), 102u) << Joined(args);
        EXPECT_EQ(lines[0], c.header) << Joined(args);

        Calculate(c.texts.species, c.texts.whitest, c.texts.blackest, c.texts.heat);
        const std::size_t columns = Fields(c.header).size();
        // Three columns, point, X and luminosity, come before the first series, so slot k stands
        // in column k + 2. The default header has 8 columns, which makes slot 5 the last one, in
        // column 7; with no species there are 6 columns and 3 slots.
        const std::int32_t lastSlot = std::int32_t(columns) - 3;
        for (std::int32_t i = 0; i <= 100; ++i) {
            const std::vector<std::string> row = Fields(lines[std::size_t(i) + 1]);
            const std::string where = Joined(args) + " point " + std::to_string(i);
            ASSERT_EQ(row.size(), columns) << where;
            EXPECT_EQ(row[0], std::to_string(i)) << where;
            double expectedX, expectedY, value;
            // The table has a single X column for all series, and it is checked against the X
            // values of slot 1.
            chart.GetSeries(1)->GetPoint(i, expectedX, expectedY);
            ASSERT_TRUE(ReadNumber(row[1], value)) << where << " X '" << row[1] << "'";
            EXPECT_EQ(value, expectedX) << where << " X";
            ASSERT_TRUE(ReadNumber(row[2], value)) << where << " luminosity '" << row[2] << "'";
            // The luminosity is taken from the sweep of the world, because the chart's series
            // supply only X and Y.
            EXPECT_EQ(value, world.GetSweep().Luminosity[std::size_t(i)]) << where;
            for (std::int32_t k = 1; k <= lastSlot; ++k) {
                chart.GetSeries(k)->GetPoint(i, expectedX, expectedY);
                ASSERT_TRUE(ReadNumber(row[std::size_t(k) + 2], value))
                    << where << " slot " << k << " '" << row[std::size_t(k) + 2] << "'";
                EXPECT_EQ(value, expectedY) << where << " slot " << k;
            }
        }
    }
}

TEST_F(ExportTool, WritesThePictureTheWindowShowsAsPng) {
    // The last row gives a text that is not a number. With --as-window the run must still end with
    // status 0, and its picture must match what the same text leaves on the chart here.
    const struct {
        std::vector<std::string> args;
        Texts texts;
    } cases[] = {
        {{}, {"2", "0.8", "0.2", false}},
        {{"--species", "11", "--white", "1.5", "--black", "0.1", "--heat-then-cool"},
         {"11", "1.5", "0.1", true}},
        {{"--as-window", "--black", "abc"}, {"2", "0.8", "abc", false}},
    };
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("chart.png"));
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--quiet", "--png", file.toStdString()});
        const Outcome run = Export(args);
        ASSERT_EQ(run.status, 0) << Joined(args) << ": " << run.err;

        Calculate(c.texts.species, c.texts.whitest, c.texts.blackest, c.texts.heat);
        // A file that cannot be read as a PNG gives a null image, whose size fails the next check
        // before any pixels are compared.
        const QImage written(file, "PNG");
        ASSERT_EQ(written.size(), QSize(601, 305)) << Joined(args);
        // Both sides are converted to one format first, so that the comparison is about the
        // colours and not about how the PNG reader or the chart stores its pixels.
        EXPECT_TRUE(written.convertToFormat(QImage::Format_RGB32) ==
                    image.Picture().convertToFormat(QImage::Format_RGB32))
            << Joined(args) << ": the picture differs from the window's";
    }
}

// With --chart report, the same sweep on the report chart: the size asked
// for, the caption as its title, a loop's two ways named. --size alone is
// refused, as it would size nothing.
TEST_F(ExportTool, DrawsTheReportChartWhenAsked) {
    ASSERT_TRUE(dir.isValid());
    const std::string png = dir.filePath(QStringLiteral("chart.png")).toStdString();
    const std::string svg = dir.filePath(QStringLiteral("chart.svg")).toStdString();
    // The scale multiplies the PNG alone: 640x480 at scale 2 gives 1280x960 pixels, while the SVG
    // of the same run still states 640 by 480.
    const Outcome run = Export({"--quiet", "--chart", "report", "--size", "640x480", "--scale", "2",
                                "--heat-then-cool", "--memory", "--png", png, "--svg", svg});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(QImage(QString::fromStdString(png), "PNG").size(), QSize(1280, 960));
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* expected :
         {"width=\"640\" height=\"480\"", "with memory", "Luminosity (\u00D7 reference)",
          ">rising<", ">falling<", "Daisy 2, albedo 0.8"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;

    const Outcome refused = Export({"--size", "640x480", "--png", png});
    EXPECT_EQ(refused.status, 64);
    EXPECT_NE(refused.err.find("--size: sizes the report chart"), std::string::npos) << refused.err;
}

// The SVG is the chart as drawn on a 1:1 bitmap, whatever the picture's scale.
TEST_F(ExportTool, WritesTheSameChartAsSvg) {
    // The same settings appear twice in this test, as options in a case's arguments and as
    // parameters here for the expected chart. A change to one has to be made in the other too.
    SweepParameters warm;
    warm.optimumTemp = 27.5;
    warm.deathRate = 0.4;
    SweepParameters loop;
    loop.memory = true;
    loop.luminosity = TLumRange{0.6, 2.4, 61};
    const struct {
        std::vector<std::string> args;
        Texts texts;
        SweepParameters parameters{};
    } cases[] = {
        {{}, {"2", "0.8", "0.2", false}},
        {{"--species", "11", "--black", "0.3", "--heat-then-cool"}, {"11", "0.8", "0.3", true}},
        {{"--scale", "1.5"}, {"2", "0.8", "0.2", false}},
        {{"--optimum-temperature", "27.5", "--death-rate", "0.4"},
         {"2", "0.8", "0.2", false},
         warm},
        {{"--memory", "--heat-then-cool", "--luminosity", "0.6..2.4", "--points", "61"},
         {"2", "0.8", "0.2", true},
         loop},
    };
    ASSERT_TRUE(dir.isValid());
    const QString svgFile = dir.filePath(QStringLiteral("chart.svg"));
    const QString pngFile = dir.filePath(QStringLiteral("chart.png"));
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(),
                    {"--quiet", "--svg", svgFile.toStdString(), "--png", pngFile.toStdString()});
        const Outcome run = Export(args);
        ASSERT_EQ(run.status, 0) << Joined(args) << ": " << run.err;

        // The expected chart is built anew for each case instead of using the fixture's, because
        // it needs a second output. The tee passes the drawing on to picture and SVG, so a single
        // request produces both of the expected results.
        platform::Image picture(601, 305);
        TImageGrOut pictureOut(&picture);
        TSvgGrOut svg(&pictureOut, platform::SvgChartFont());
        TTeeGrOut both(&pictureOut, &svg);
        const std::unique_ptr<TGrData> expected = MakeDaisyChart(&both);
        TDaisyWld expectedWorld(expected.get());
        TextInputs inputs(c.texts.species, c.texts.whitest, c.texts.blackest, c.texts.heat);
        const std::string caption =
            ParameterRequest(inputs, *expected, expectedWorld, c.parameters);
        // Confirms that the parameters reached the request; otherwise two default charts could be
        // compared and found equal.
        EXPECT_TRUE(caption.ends_with(CaptionSuffix(c.parameters))) << caption;

        QFile written(svgFile);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << Joined(args);
        // A comparison of the complete text. EXPECT_TRUE on the result keeps a failure to one
        // line, where EXPECT_EQ would print both documents.
        EXPECT_TRUE(written.readAll().toStdString() == svg.Svg())
            << Joined(args) << ": the SVG differs from the chart's";
        const QImage png(pngFile, "PNG");
        if (png.size() != QSize(601, 305)) continue;  // drawn at another scale
        EXPECT_TRUE(png.convertToFormat(QImage::Format_RGB32) ==
                    picture.Picture().convertToFormat(QImage::Format_RGB32))
            << Joined(args) << ": the picture beside the SVG differs from the window's";
    }
}

// The rows of a heat-then-cool sweep's CSV, without their point numbers.
std::vector<std::string> SweepRows(const std::vector<std::string>& args) {
    std::vector<std::string> full = args;
    full.insert(full.end(), {"--quiet", "--heat-then-cool", "--csv", "-"});
    const Outcome run = Export(full);
    // EXPECT and not ASSERT, since an ASSERT returns without a value and cannot be used in a
    // function that returns one. Callers check the number of rows before they index them.
    EXPECT_EQ(run.status, 0) << Joined(full) << ": " << run.err;
    std::vector<std::string> rows = Lines(run.out);
    // The comma stays in place, so "7,1,2" becomes ",1,2". Fields then gives an empty first field
    // and the other columns keep their usual numbers, with the luminosity still at index 2.
    for (std::string& row : rows) row.erase(0, row.find(','));
    return rows;
}

// Albedos given as the spread lays them out are the spread's sweep, bit for
// bit, by either rule; only the header's names say they were given.
TEST_F(ExportTool, AlbedosGivenAsTheSpreadGiveTheSpreadsRows) {
    for (const char* settle : {"window", "equilibrium"}) {
        // Three species between 0.25 and 0.75 lie (0.75 - 0.25) / 2 = 0.25 apart, which gives
        // 0.25, 0.5 and 0.75. Binary fractions hold these values exactly, so the two runs can be
        // asked to agree to the last digit.
        std::vector<std::string> spread =
            SweepRows({"--species", "3", "--white", "0.75", "--black", "0.25", "--settle", settle});
        std::vector<std::string> given =
            SweepRows({"--albedos", "0.25,0.5,0.75", "--settle", settle});
        ASSERT_EQ(given.size(), spread.size()) << settle;
        ASSERT_FALSE(given.empty());
        EXPECT_TRUE(
            given[0].ends_with(",Daisy 1 (albedo 0.25),Daisy 2 (albedo 0.5),Daisy 3 (albedo 0.75)"))
            << given[0];
        // The headers differ by design, as the given albedos are part of the column names, so they
        // are taken off before the rows are compared.
        given.erase(given.begin());
        spread.erase(spread.begin());
        EXPECT_EQ(given, spread) << settle;
    }
}

TEST_F(ExportTool, ARangeGivesItsPointsUpAndBackDown) {
    // For N rising points the sweep has 2N - 1, as the turning point is counted once. With N = 7
    // the points run from 0 to 12, the top is point 6, and the file has 14 lines with its header.
    const struct {
        std::vector<std::string> args;
        std::size_t rising;
        double from, to;
    } cases[] = {
        {{"--luminosity", "0.5..2", "--points", "7"}, 7, 0.5, 2},
        {{"--luminosity", "0.5..2", "--points", "2"}, 2, 0.5, 2},
        {{"--luminosity", "0.8..1.2"}, 100, 0.8, 1.2},
        {{"--points", "1001"}, 1001, 0.6, 1.491},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> rows = SweepRows(c.args);
        ASSERT_EQ(rows.size(), 2 * c.rising) << Joined(c.args);  // the header and 2N - 1 points
        // Point p is row p + 1, after the header. The size check above keeps the three points
        // asked for below within the rows.
        auto luminosity = [&](std::size_t point) {
            double value = 0;
            EXPECT_TRUE(ReadNumber(Fields(rows[point + 1])[2], value)) << Joined(c.args);
            return value;
        };
        // Both ends must be exactly the numbers given, not merely close to them, and the way down
        // must come back to exactly the value it started from.
        EXPECT_EQ(luminosity(0), c.from) << Joined(c.args);
        EXPECT_EQ(luminosity(c.rising - 1), c.to) << Joined(c.args);
        EXPECT_EQ(luminosity(2 * c.rising - 2), c.from) << Joined(c.args);
    }
}

// Without memory the way down retraces the way up; with it the planet
// remembers, and the two branches part: the hysteresis loop.
TEST_F(ExportTool, MemoryOpensTheLoopBetweenRisingAndFallingPoints) {
    const std::vector<std::string> plain = SweepRows({});
    ASSERT_EQ(plain.size(), 102u);
    // Points 10 and 88 share one luminosity.
    EXPECT_EQ(plain[11], plain[89]);
    const std::vector<std::string> memory = SweepRows({"--memory"});
    ASSERT_EQ(memory.size(), 102u);
    EXPECT_EQ(Fields(memory[11])[2], Fields(memory[89])[2]) << "not one luminosity";
    EXPECT_NE(memory[11], memory[89]);
    EXPECT_EQ(memory[1], plain[1]) << "the first point starts from the seed";

    // Far out, one way is alive where the other is dead.
    const std::vector<std::string> loop =
        SweepRows({"--memory", "--luminosity", "0.6..2.4", "--points", "181"});
    ASSERT_EQ(loop.size(), 362u);
    bool aliveOneWayOnly = false;
    // 181 rising points give 361 in all, so point i on the way up and point 360 - i on the way
    // down have the same luminosity, in rows i + 1 and 361 - i. The loop stops before point 180,
    // the top, which would be compared with itself.
    for (std::size_t i = 0; i < 180; ++i) {
        double up = 0, down = 0;
        ASSERT_TRUE(ReadNumber(Fields(loop[i + 1])[5], up));
        ASSERT_TRUE(ReadNumber(Fields(loop[360 - i + 1])[5], down));
        // Column 5 is "All daisy", and a value above 2 counts as alive here. One luminosity at
        // which the two ways disagree is enough.
        aliveOneWayOnly = aliveOneWayOnly || (up > 2) != (down > 2);
    }
    EXPECT_TRUE(aliveOneWayOnly);
}

TEST_F(ExportTool, ReportsTheCorrectedTextsAndTheCaptionUnlessQuiet) {
    const struct {
        std::vector<std::string> args;
        std::string report;
    } cases[] = {
        {{},
         "species: 2\nwhitest: 0.8\nblackest: 0.2\n"
         "caption: 2 Species of Daisy between albedos 0.8 and 0.2\n"},
        {{"--species", "11", "--white", "1.5", "--black", "-0.2"},
         "species: 10\nwhitest: 1.0\nblackest: 0.0\n"
         "caption: 10 Species of Daisy between albedos 1.0 and 0.0\n"},
        {{"--species", "$A", "--white", "0.3", "--black", "0.6"},
         "species: $A\nwhitest: 0.6\nblackest: 0.6\n"
         "caption: $A Species of Daisy between albedos 0.6 and 0.6\n"},
        {{"--species", "11", "--quiet"}, ""},
        {{"--death-rate", "0.3", "--insulation", "2.06425e9", "--seed-cover", "0.01"},
         "caption: 2 Species of Daisy between albedos 0.8 and 0.2\n"},
        {{"--bare-albedo", "0.45", "--memory", "--luminosity", "0.6..1.4", "--points", "201"},
         "caption: 2 Species of Daisy between albedos 0.8 and 0.2, bare albedo 0.45, with "
         "memory, luminosity 0.6..1.4 over 201 points\n"},
        // The boxes take the albedos' count and extremes; the caption adds the list.
        {{"--albedos", "0.7,0.25,0.5"},
         "species: 3\nwhitest: 0.7\nblackest: 0.25\n"
         "caption: 3 Species of Daisy between albedos 0.7 and 0.25, albedos 0.7 0.25 0.5\n"},
        {{"--albedos", "0.4"},
         "species: 1\nwhitest: 0.4\nblackest: 0.4\n"
         "caption: 1 Species of Daisy between albedos 0.4 and 0.4, albedos 0.4\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = Export(c.args);
        EXPECT_EQ(run.status, 0) << Joined(c.args) << ": " << run.err;
        // The report belongs on standard error, which leaves standard output free for a CSV.
        EXPECT_EQ(run.out, "") << Joined(c.args);
        if (c.report.empty()) {
            // For a quiet run only the caption is looked for, so an unrelated warning on standard
            // error does not fail this case.
            EXPECT_EQ(run.err.find("caption:"), std::string::npos) << Joined(c.args) << run.err;
        } else {
            EXPECT_TRUE(run.err.ends_with(c.report)) << Joined(c.args) << " reported\n" << run.err;
        }
    }
}

// Every case writes into an empty folder holding only the subfolder "sub";
// "@" in an argument stands for the folder.
TEST_F(ExportTool, FailsWithItsStatusAndMessageAndLeavesNoFile) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--species", "abc"}, 2, "'abc' is not a valid integer value.\n"},
        {{"--species="}, 2, "'' is not a valid integer value.\n"},
        {{"--species", "11", "--white", "1e400"}, 2, "Floating point overflow.\n"},
        {{"--bogus"}, 64, "unknown option '--bogus'"},
        {{"--species"}, 64, "--species needs a value"},
        {{"--white", "--heat-then-cool"}, 64, "--white needs a value"},
        {{"stray"}, 64, "unexpected argument 'stray'"},
        {{"--species", "\x1b[2J"}, 2, "'\\x1b[2J' is not a valid integer value.\n"},
        {{"--bogus\x1b[2J"}, 64, "unknown option '--bogus\\x1b[2J'"},
        {{"--species", "3", "--species", "4"}, 64, "--species is given twice"},
        // As daisyworld-run says it, of the species the request reads ("12"
        // is corrected to 10).
        {{"--species", "10", "--seed-cover", "0.2"},
         64,
         "daisyworld-export: --seed-cover: '0.2' for each of 10 species covers more than the "
         "planet\n"},
        {{"--species", "12", "--seed-cover", "0.11"},
         64,
         "daisyworld-export: --seed-cover: '0.11' for each of 10 species covers more than the "
         "planet\n"},
        {{"--csv", "@/missing/out.csv"}, 73, "cannot write '@/missing/out.csv'"},
        {{"--png", "@/sub"}, 73, "cannot write '@/sub'"},
        {{"--csv", "@/sub"}, 73, "cannot write '@/sub'"},
        {{"--csv", "@/out.csv", "--png", "@/missing/out.png"},
         73,
         "cannot write '@/missing/out.png'"},
        {{"--svg", "@/sub"}, 73, "cannot write '@/sub'"},
        {{"--csv", "@/out.csv", "--png", "@/out.png", "--svg", "@/missing/out.svg"},
         73,
         "cannot write '@/missing/out.svg'"},
        // Checked before the sweep, which would leave the model's domain (65).
        {{"--insulation", "1.5e10", "--png", "@/file/out.png"},
         73,
         "cannot write '@/file/out.png': Not a directory"},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        // Besides the subfolder there is an empty regular file. A path that leads through it,
        // "@/file/out.png", fails with "Not a directory", which a missing folder would not give.
        QFile file(folder.filePath(QStringLiteral("file")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        const std::string at = folder.path().toStdString();
        // Each round searches from the start and replaces one '@', so the folder's own path must
        // not contain that character, or the loop would keep finding it.
        auto place = [&](std::string text) {
            for (std::size_t p; (p = text.find('@')) != std::string::npos;) text.replace(p, 1, at);
            return text;
        };
        std::vector<std::string> args;
        for (const std::string& arg : c.args) args.push_back(place(arg));
        // Cases that fail before any writing are given all three outputs, so that the check of the
        // folder below has something to catch. The cases with status 73 name their own outputs,
        // which are part of what they test.
        if (c.status != 73)
            args.insert(args.end(), {"--csv", at + "/out.csv", "--png", at + "/out.png", "--svg",
                                     at + "/out.svg"});

        const Outcome run = Export(args);
        EXPECT_EQ(run.status, c.status) << Joined(args) << ": " << run.err;
        EXPECT_NE(run.err.find(place(c.message)), std::string::npos) << Joined(args) << " said\n"
                                                                     << run.err;
        // For a rejected value the message must be the last thing said, without the hint at --help
        // that follows a usage error.
        if (c.status == 2) {
            EXPECT_TRUE(run.err.ends_with(c.message)) << Joined(args) << run.err;
        }
        if (c.status == 64) {
            EXPECT_TRUE(run.err.ends_with("Try 'daisyworld-export --help' for more information.\n"))
                << Joined(args);
        }
        // Before the request: no caption.
        if (c.status == 73) {
            EXPECT_EQ(run.err.find("caption:"), std::string::npos) << Joined(args) << run.err;
        }
        EXPECT_EQ(run.out, "") << Joined(args);
        // Hidden entries are listed too, so a temporary file with a leading dot would be noticed.
        // This also covers the runs where one output was fine and another was not: out.csv must
        // not remain when the PNG or the SVG cannot be written.
        const QStringList left =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, (QStringList{QStringLiteral("file"), QStringLiteral("sub")}))
            << Joined(args) << " left " << left.join(u' ').toStdString();
        EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("sub"))).isEmpty()) << Joined(args);
    }
}

// A failed write to standard output must end in status 74 with the reason, even for --help and
// --version.
TEST(ExportProgram, PrintsItsUsageAndVersionOrSaysWhyItCannot) {
    const std::string cannot = "daisyworld-export: cannot write to standard output: ";
    // Writes to /dev/full fail with ENOSPC and writes to a closed descriptor with EBADF. The texts
    // are the C library's English messages for these two errors.
    const std::string full = cannot + "No space left on device\n";
    const std::string closed = cannot + "Bad file descriptor\n";
    const struct {
        Names args;
        std::string standardOutput;
        int status;
        std::string out, err;
    } cases[] = {
        {{"--help"}, "", 0, ExportUsage(), ""},
        {{"--version"}, "", 0, "daisyworld-export " DAISY_VERSION "\n", ""},
        {{"--help"}, "/dev/full", 74, "", full},
        {{"--version"}, "/dev/full", 74, "", full},
        {{"--help"}, "closed", 74, "", closed},
        // Qt's own descriptors must not take standard output's number.
        {{"--quiet", "--csv", "-"}, "closed", 74, "", closed},
    };
    for (const auto& c : cases) {
        const std::string where = Joined(c.args) + " to " + c.standardOutput;
        // Without a run-time directory, Qt would warn about it.
        const Outcome run = Launch({c.args, {"XDG_RUNTIME_DIR"}, c.standardOutput});
        // Both streams are compared in full, so a single extra line of warning fails the case too.
        EXPECT_EQ(run.status, c.status) << where;
        EXPECT_EQ(run.out, c.out) << where;
        EXPECT_EQ(run.err, c.err) << where;
    }
}

TEST_F(ExportTool, NeedsNoDisplayAndSaysNothingUnasked) {
    // The two rows that name xcb or wayland also remove the display variables. A program that
    // obeyed the inherited platform name would find no display to connect to, yet these runs must
    // succeed and draw the same picture.
    const struct {
        std::vector<std::string> environment;
        bool quiet;
    } cases[] = {
        {{"XDG_RUNTIME_DIR"}, true},
        {{"XDG_RUNTIME_DIR"}, false},
        {{"QT_QPA_PLATFORM=xcb", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}, true},
        {{"QT_QPA_PLATFORM=wayland", "DISPLAY", "WAYLAND_DISPLAY"}, true},
        {{"QT_QPA_PLATFORM=minimal"}, true},
    };
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath(QStringLiteral("chart.png")).toStdString();
    // Calculated once, before the loop, because the cases differ in their environment and not in
    // their inputs.
    Calculate("2", "0.8", "0.2", false);
    for (const auto& c : cases) {
        const Names args = c.quiet ? Names{"--quiet", "--png", file} : Names{"--png", file};
        const Outcome run = Launch({args, c.environment});
        const std::string where = Joined(c.environment) + (c.quiet ? " quiet" : "");
        ASSERT_EQ(run.status, 0) << where << ": " << run.err;
        // The whole of standard error is compared, unlike in the report test above, which only
        // looks at its end. Any message about the platform or a missing run-time directory
        // therefore fails the case.
        EXPECT_EQ(run.err, c.quiet ? ""
                                   : "species: 2\nwhitest: 0.8\nblackest: 0.2\n"
                                     "caption: 2 Species of Daisy between albedos 0.8 and 0.2\n")
            << where;
        // The caption and the labels drawn with real fonts, as in the window.
        const QImage written(QString::fromStdString(file), "PNG");
        EXPECT_TRUE(written.convertToFormat(QImage::Format_RGB32) ==
                    image.Picture().convertToFormat(QImage::Format_RGB32))
            << where << ": the picture differs from the window's";
    }
}

// A quick test of completeness: the header's beginning and the header plus 101 points. It notices
// a table with lines missing but does not check the numbers.
bool IsCsv(const std::string& bytes) {
    return bytes.starts_with("point,X,") && Lines(bytes).size() == 102;
}

// lstat does not follow a symbolic link, so a link is reported as a link. A path that does not
// exist gives 0, which matches none of the types asked for.
mode_t TypeOf(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// Every case runs in an empty folder; "@" in an argument stands for it.
TEST(ExportProgram, WritesInPlaceWhatIsNotARegularFileAndNamesAsGiven) {
    // The first name holds bytes that cannot occur in UTF-8, so it survives only if it is passed
    // on unconverted. The second leaves 5 bytes below the usual Linux limit of 255 for a file
    // name, so a temporary name made by adding a longer suffix to it would be refused.
    const std::string byteName = "\xff\xfe.csv", longName(250, 'n');
    const struct {
        const char* what;
        Names args;
        std::function<bool(const std::string& folder)> prepare;  // false: not here
        std::function<void(const std::string& folder, const std::string& why)> check;
    } cases[] = {
        {"a FIFO read by a child",
         {"--csv", "@/fifo"},
         [](const std::string& folder) {
             // The FIFO needs a reader before the program starts, since opening one for writing
             // blocks until somebody opens it for reading.
             EXPECT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
             // The reader copies what comes to a file of its own, and gives
             // up after a while if the FIFO is never opened.
             if (fork() == 0) {
                 alarm(20);
                 const int in = open((folder + "/fifo").c_str(), O_RDONLY);
                 const int out = open((folder + "/received").c_str(), O_WRONLY | O_CREAT, 0600);
                 char buffer[4096];
                 // read returns 0 once the last writer has closed the FIFO, which ends the copy.
                 for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;)
                     if (write(out, buffer, std::size_t(n)) != n) break;
                 // The child is a copy of the test process, so it must end here and not return
                 // into the loop to run the remaining cases a second time.
                 _exit(0);
             }
             return true;
         },
         [](const std::string& folder, const std::string& why) {
             // Waits for the reader, so that "received" is complete before it is read. Launch
             // waits for its own child by process id and leaves this one to be collected here.
             wait(nullptr);
             // Still a FIFO: a program that renamed a finished file over the path would have left
             // a regular file.
             EXPECT_EQ(TypeOf(folder + "/fifo"), S_IFIFO) << why;
             EXPECT_TRUE(IsCsv(ReadFile(folder + "/received"))) << why;
         }},
        {"a copy of /dev/null",
         {"--csv", "@/null", "--png", "@/null.png"},
         [](const std::string& folder) {
             // Device 1, 3 is the null device on Linux, and making one needs root. With a copy in
             // the scratch folder, a run that replaced the device would not touch the system's own
             // /dev/null.
             return geteuid() == 0 &&
                    mknod((folder + "/null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
         },
         [](const std::string& folder, const std::string& why) {
             EXPECT_EQ(TypeOf(folder + "/null"), S_IFCHR) << why;
             // The PNG next to it is an ordinary new file. No third entry may be left over from
             // writing either of them.
             EXPECT_EQ(Entries(folder), (Names{"null", "null.png"})) << why;
         }},
        {"a name that is not UTF-8",
         {"--csv", "@/" + byteName},
         [](const std::string&) { return true; },
         [&](const std::string& folder, const std::string& why) {
             EXPECT_EQ(Entries(folder), Names{byteName}) << why;
             EXPECT_TRUE(IsCsv(ReadFile(folder + "/" + byteName))) << why;
         }},
        {"a 250-byte name, replaced",
         {"--csv", "@/" + longName},
         [&](const std::string& folder) {
             // Puts an old file in place, so that this case goes through replacement and not just
             // creation.
             WriteFile(folder + "/" + longName, "old");
             return true;
         },
         [&](const std::string& folder, const std::string& why) {
             EXPECT_EQ(Entries(folder), Names{longName}) << why;
             EXPECT_TRUE(IsCsv(ReadFile(folder + "/" + longName))) << why;
         }},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        if (!c.prepare(folder.Path())) {
            std::cout << "[  SKIPPED ] " << c.what << ": needs root and a folder with devices\n";
            continue;
        }
        Names args;
        for (std::string arg : c.args) {
            // Only a leading '@' is replaced here, so the rest of the name reaches the program
            // byte for byte.
            if (arg[0] == '@') arg = folder.Path() + arg.substr(1);
            args.push_back(arg);
        }
        const Outcome run = Export(Names{"--quiet"} + args);
        EXPECT_EQ(run.status, 0) << c.what << ": " << Printable(run.err);
        EXPECT_EQ(run.err, "") << c.what;
        c.check(folder.Path(), c.what);
    }
}

// Each case starts with two good files and must end with the same two, unchanged, whatever stopped
// the run: a refused command line, a signal or a lack of room.
TEST(ExportProgram, LeavesTheOldFileAsItWasWhenItFails) {
    SmallFileSystem disk;
    // A reference into disk, which has to outlive it. The case that goes through
    // "/../files/old.csv" relies on the last part of this path being "files".
    const std::string& folder = disk.Folder();
    const std::string old = "'" + folder + "/old.csv'";
    // The reason depends on how the space is limited. A mounted file system runs out of room
    // (ENOSPC), while a limit on the size of a file gives "File too large" (EFBIG).
    const std::string fullReason = disk.Mounted() ? "No space left on device" : "File too large";
    const struct {
        const char* what;
        Names args;
        int status;
        std::string err;
        std::function<void(pid_t)> whenStopped{};
    } cases[] = {
        {"the same file twice",
         {"--csv", folder + "/old.csv", "--png", folder + "/old.csv"},
         64,
         "daisyworld-export: " + old + " is named twice\n"},
        {"the SVG on the CSV's file",
         {"--csv", folder + "/old.csv", "--svg", folder + "/old.csv"},
         64,
         "daisyworld-export: " + old + " is named twice\n"},
        {"the same file by another name",
         {"--csv", folder + "/old.csv", "--png", folder + "/../files/old.csv"},
         64,
         "daisyworld-export: " + old + " and '" + folder +
             "/../files/old.csv' are the same file\n"},
        {"standard output twice",
         {"--csv", "-", "--png", "/proc/self/fd/1"},
         64,
         "daisyworld-export: standard output and '/proc/self/fd/1' are the same file\n"},
        {"a symbolic link loop",
         {"--csv", folder + "/old.csv", "--png", folder + "/loop"},
         73,
         "daisyworld-export: cannot write '" + folder +
             "/loop': Too many levels of symbolic links\n"},
        {"SIGTERM while writing",
         {"--csv", folder + "/old.csv", "--png", folder + "/old.png"},
         128 + SIGTERM,
         "",
         [&](pid_t child) {
             // The five entries are the link "loop", the two old files and one temporary for each
             // output. The program has stopped before its first rename, so both new files are
             // written and neither old one has been replaced.
             EXPECT_EQ(Entries(folder).size(), 5u) << "stopped without its two temporaries";
             // Takes effect when Launch continues the child after this hook. The program must then
             // remove both temporaries and still end by the signal, which gives 128 + SIGTERM.
             kill(child, SIGTERM);
         }},
        // Last: from here on the disk is full.
        {"a full disk",
         {"--csv", folder + "/old.csv", "--png", folder + "/old.png"},
         73,
         "daisyworld-export: cannot write " + old + ": " + fullReason + "\n"},
    };
    // The link points to itself, so resolving it fails with ELOOP. It is made once and stays for
    // all the cases, which is why the listing below expects it.
    symlink("loop", (folder + "/loop").c_str());
    for (const auto& c : cases) {
        // Both files are written again for each case, so damage done by one is not blamed on the
        // next. It has to happen before the room is taken away below.
        WriteFile(folder + "/old.csv", "good");
        WriteFile(folder + "/old.png", "good");
        // The case of the full disk is known by its message. GTEST_SKIP leaves the whole test, so
        // this case has to be the last one or those after it would not run.
        if (c.err.find(fullReason) != std::string::npos) {
            if (const std::string why = disk.Unavailable(); !why.empty()) GTEST_SKIP() << why;
            disk.LeaveRoom(4096);
        }
        // The variable that makes the program stop before a rename is set only together with a
        // hook, which also makes Launch choose the build that can pause. The limit on file size is
        // applied in the child, so the tests can go on writing their own files.
        const Outcome run =
            Launch({Names{"--quiet"} + c.args,
                    c.whenStopped ? Names{"DAISY_WRITER_STOP_BEFORE_RENAME=1"} : Names{}, "",
                    [&] { disk.LimitThisProcess(); }, c.whenStopped});
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        // Only the beginning is compared, as usage errors are followed by the hint at --help.
        EXPECT_TRUE(run.err.starts_with(c.err)) << c.what << " said\n" << run.err;
        EXPECT_EQ(run.out, "") << c.what;
        // The listing shows that no temporary remains. The two checks after it show that neither
        // old file was cut short or overwritten, including the one whose own output had nothing
        // wrong with it.
        EXPECT_EQ(Entries(folder), (Names{"loop", "old.csv", "old.png"})) << c.what;
        EXPECT_EQ(ReadFile(folder + "/old.csv"), "good") << c.what;
        EXPECT_EQ(ReadFile(folder + "/old.png"), "good") << c.what;
    }
}

}  // namespace
