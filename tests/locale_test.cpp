/*
 * Checks that the decimal separator on a chart's axis labels follows the locale while the CSV does
 * not. The label text is formatted in this process after changing Qt's default locale; the CSV and
 * the picture come from the export program, started twice with different LC_ALL values, and their
 * bytes are compared.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <string>

#include "image.h"
#include "timagegrout.h"

namespace {

// The export tool's CSV and picture under a locale.
struct Exported {
    QByteArray csv;
    QByteArray png;
};

Exported ExportUnder(const QString& locale, const QTemporaryDir& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set in the child's environment alone, so this process keeps its own locale.
    env.insert(QStringLiteral("LC_ALL"), locale);
    const QString png = dir.filePath(locale + QStringLiteral(".png"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(DAISY_EXPORT),
                  {QStringLiteral("--quiet"), QStringLiteral("--csv"), QStringLiteral("-"),
                   QStringLiteral("--png"), png});
    // Waits up to 30 seconds, since the exit code and the picture are complete once the child has
    // ended.
    process.waitForFinished(30000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QFile file(png);
    file.open(QIODevice::ReadOnly);
    return {process.readAllStandardOutput(), file.readAll()};
}

// Restores the default locale whatever the test does with it.
class LocaleTest : public testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(saved); }
    // A default-constructed QLocale takes the default in force, here before the test body changes
    // it.
    QLocale saved;
};

TEST_F(LocaleTest, AxisLabelsTakeTheLocalesSeparatorButTheCsvDoesNot) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    platform::Image image(10, 10);
    TImageGrOut german(&image);
    EXPECT_EQ(german.FormatValue(-12.926981919060609), "-12,927");

    QLocale::setDefault(QLocale::c());
    TImageGrOut plain(&image);
    EXPECT_EQ(plain.FormatValue(-12.926981919060609), "-12.927");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Exported c = ExportUnder(QStringLiteral("C.UTF-8"), dir);
    const Exported de = ExportUnder(QStringLiteral("de_DE.UTF-8"), dir);
    // The leading newline ties the match to the start of a row.
    EXPECT_NE(c.csv.indexOf("\n0,0,0.6,-12.926981919060609,"), -1) << c.csv.left(200).toStdString();
    EXPECT_EQ(de.csv, c.csv);
    ASSERT_FALSE(c.png.isEmpty());
    EXPECT_NE(de.png, c.png) << "the German chart should show its labels with a comma";
}

}  // namespace
