#include <QGuiApplication>
#include <QString>
#include <iostream>
#include <optional>
#include <string>

#include "outputwriter.h"
#include "printable.h"
#include "runoptions.h"
#include "runtool.h"
#include "standardstreams.h"

namespace {

// Help and version go through the writer, so that a failure to write them
// is seen.
int Show(const std::string& text) {
    try {
        OutputWriter({"-"}).WriteWhole({text});
    } catch (const OutputWriter::Error& error) {
        std::cerr << "daisyworld-run: " << error.what() << '\n';
        return RunCannotShow;
    }
    return RunDone;
}

QtMessageHandler qtHandler = nullptr;
bool quiet = false;

// Qt's warnings about the run-time directory concern a desktop session,
// which the tool does not have; with --quiet only errors are let through.
void FilterQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: "))) return;
    if (quiet && (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)) return;
    qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    OpenClosedStandardStreams();
    RunOptions options;
    if (const std::string problem = ParseRunOptions({argv + 1, argv + argc}, options);
        !problem.empty()) {
        std::cerr << "daisyworld-run: " << Printable(problem) << "\n\n" << RunUsage();
        return RunUsageError;
    }
    if (options.help) return Show(RunUsage());
    if (options.version) return Show("daisyworld-run " DAISY_VERSION "\n");

    // Only a chart needs Qt, which then draws off screen whatever the
    // environment names: the tool needs no display.
    std::optional<QGuiApplication> app;
    int qtArgc = 1;
    if (!options.pngPath.empty() || !options.svgPath.empty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        quiet = options.quiet;
        qtHandler = qInstallMessageHandler(FilterQtMessage);
        // Qt sees only the program's name: every argument is ours.
        app.emplace(qtArgc, argv);
    }
    return RunTool(options, std::cerr);
}
