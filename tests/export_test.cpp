#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "calculaterequest.h"
#include "daisychart.h"
#include "exportoptions.h"
#include "image.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "txyarray.h"

namespace {

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
    return "'" + text + "'";
}

std::string Describe(const ExportOptions& o) {
    std::ostringstream s;
    s << "species '" << o.species << "' white '" << o.whitest << "' black '" << o.blackest
      << "' heat " << o.heatThenCool << " csv '" << o.csvPath << "' png '" << o.pngPath
      << "' quiet " << o.quiet << " help " << o.help << " version " << o.version;
    return s.str();
}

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
        {{"--species", "3", "--species", "4"}, "--species is given twice", {}},
        {{"--csv=a", "--csv", "b"}, "--csv is given twice", {}},
        {{"--quiet", "--quiet"}, "--quiet is given twice", {}},
        {{"--white=a=b"}, "", {.whitest = "a=b"}},
        {{"--help"}, "", {.help = true}},
        {{"--version"}, "", {.version = true}},
        {{"--species"}, "--species needs a value", {}},
        {{"--csv", "--quiet"}, "--csv needs a value", {}},
        {{"--csv="}, "--csv needs a file name", {}},
        {{"--png", "-"}, "--png needs a file name", {}},
        {{"--bogus"}, "unknown option '--bogus'", {}},
        {{"--"}, "unknown option '--'", {}},
        {{"-s", "3"}, "unexpected argument '-s'", {}},
        {{"stray"}, "unexpected argument 'stray'", {}},
        {{"--quiet", "stray"}, "unexpected argument 'stray'", {}},
        {{"--quiet=yes"}, "--quiet takes no value", {}},
    };
    for (const auto& c : cases) {
        ExportOptions options;
        const std::string problem = ParseExportOptions(c.args, options);
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "") << Joined(c.args);
            EXPECT_EQ(Describe(options), Describe(c.expected)) << Joined(c.args);
        } else {
            EXPECT_TRUE(problem.starts_with(c.problem))
                << Joined(c.args) << " gave '" << problem << "'";
        }
    }
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built program; Qt may add its own warnings to standard error.
Outcome Export(const std::vector<std::string>& args) {
    QStringList arguments;
    for (const std::string& arg : args) arguments << QString::fromStdString(arg);
    QProcess process;
    process.start(QStringLiteral(DAISY_EXPORT), arguments);
    process.waitForFinished(-1);
    Outcome outcome;
    if (process.exitStatus() == QProcess::NormalExit) outcome.status = process.exitCode();
    outcome.out = process.readAllStandardOutput().toStdString();
    outcome.err = process.readAllStandardError().toStdString();
    return outcome;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

// The whole field must be one number.
bool ReadNumber(const std::string& field, double& value) {
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    return ec == std::errc() && ptr == end && !field.empty();
}

// What the window would show for the same texts: a chart over an image of
// its size, with the world bound to it.
class ExportTool : public testing::Test {
protected:
    void Calculate(const std::string& species, const std::string& whitest,
                   const std::string& blackest, bool heat) {
        TextInputs inputs(species, whitest, blackest, heat);
        CalculateRequest(inputs, chart, world);
    }

    platform::Image image{601, 305};
    TImageGrOut out{&image};
    std::unique_ptr<TGrData> page = MakeDaisyChart(&out);
    TGrData& chart = *page;
    TDaisyWld world{&chart};
    QTemporaryDir dir;
};

struct Texts {
    std::string species, whitest, blackest;
    bool heat;
};

TEST_F(ExportTool, WritesTheChartStoresValuesExactlyAsCsv) {
    const std::string planet = "point,X,If no life,Temperature,All daisy";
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
        ASSERT_EQ(lines.size(), 102u) << Joined(args);
        EXPECT_EQ(lines[0], c.header) << Joined(args);

        Calculate(c.texts.species, c.texts.whitest, c.texts.blackest, c.texts.heat);
        const std::size_t columns = Fields(c.header).size();
        const std::int32_t lastSlot = std::int32_t(columns) - 2;
        for (std::int32_t i = 0; i <= 100; ++i) {
            const std::vector<std::string> row = Fields(lines[std::size_t(i) + 1]);
            const std::string where = Joined(args) + " point " + std::to_string(i);
            ASSERT_EQ(row.size(), columns) << where;
            EXPECT_EQ(row[0], std::to_string(i)) << where;
            double expectedX, expectedY, value;
            chart.GetSeries(1)->GetPoint(i, expectedX, expectedY);
            ASSERT_TRUE(ReadNumber(row[1], value)) << where << " X '" << row[1] << "'";
            EXPECT_EQ(value, expectedX) << where << " X";
            for (std::int32_t k = 1; k <= lastSlot; ++k) {
                chart.GetSeries(k)->GetPoint(i, expectedX, expectedY);
                ASSERT_TRUE(ReadNumber(row[std::size_t(k) + 1], value))
                    << where << " slot " << k << " '" << row[std::size_t(k) + 1] << "'";
                EXPECT_EQ(value, expectedY) << where << " slot " << k;
            }
        }
    }
}

TEST_F(ExportTool, WritesThePictureTheWindowShowsAsPng) {
    const struct {
        std::vector<std::string> args;
        Texts texts;
    } cases[] = {
        {{}, {"2", "0.8", "0.2", false}},
        {{"--species", "11", "--white", "1.5", "--black", "0.1", "--heat-then-cool"},
         {"11", "1.5", "0.1", true}},
        {{"--black", "abc"}, {"2", "0.8", "abc", false}},
    };
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("chart.png"));
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--quiet", "--png", file.toStdString()});
        const Outcome run = Export(args);
        ASSERT_EQ(run.status, 0) << Joined(args) << ": " << run.err;

        Calculate(c.texts.species, c.texts.whitest, c.texts.blackest, c.texts.heat);
        const QImage written(file, "PNG");
        ASSERT_EQ(written.size(), QSize(601, 305)) << Joined(args);
        EXPECT_TRUE(written.convertToFormat(QImage::Format_RGB32) ==
                    image.Picture().convertToFormat(QImage::Format_RGB32))
            << Joined(args) << ": the picture differs from the window's";
    }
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
    };
    for (const auto& c : cases) {
        const Outcome run = Export(c.args);
        EXPECT_EQ(run.status, 0) << Joined(c.args) << ": " << run.err;
        EXPECT_EQ(run.out, "") << Joined(c.args);
        if (c.report.empty()) {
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
        {{"--csv", "@/missing/out.csv"}, 73, "cannot write '@/missing/out.csv'"},
        {{"--png", "@/sub"}, 73, "cannot write '@/sub'"},
        {{"--csv", "@/sub"}, 73, "cannot write '@/sub'"},
        {{"--csv", "@/out.csv", "--png", "@/missing/out.png"},
         73,
         "cannot write '@/missing/out.png'"},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        const std::string at = folder.path().toStdString();
        auto place = [&](std::string text) {
            for (std::size_t p; (p = text.find('@')) != std::string::npos;) text.replace(p, 1, at);
            return text;
        };
        std::vector<std::string> args;
        for (const std::string& arg : c.args) args.push_back(place(arg));
        if (c.status != 73)
            args.insert(args.end(), {"--csv", at + "/out.csv", "--png", at + "/out.png"});

        const Outcome run = Export(args);
        EXPECT_EQ(run.status, c.status) << Joined(args) << ": " << run.err;
        EXPECT_NE(run.err.find(place(c.message)), std::string::npos) << Joined(args) << " said\n"
                                                                     << run.err;
        if (c.status == 2) {
            EXPECT_TRUE(run.err.ends_with(c.message)) << Joined(args) << run.err;
        }
        if (c.status == 64) {
            EXPECT_NE(run.err.find("Usage: daisyworld-export"), std::string::npos) << Joined(args);
        }
        EXPECT_EQ(run.out, "") << Joined(args);
        const QStringList left =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, QStringList{QStringLiteral("sub")})
            << Joined(args) << " left " << left.join(u' ').toStdString();
        EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("sub"))).isEmpty()) << Joined(args);
    }
}

TEST(ExportProgram, PrintsItsUsageAndVersion) {
    const Outcome help = Export({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: daisyworld-export")) << help.out;

    const Outcome version = Export({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "daisyworld-export " DAISY_VERSION "\n");
}

}  // namespace
