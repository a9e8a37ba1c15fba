#include <QGuiApplication>
#include <QString>
#include <iostream>
#include <string>

#include "exportoptions.h"
#include "exportrun.h"
#include "outputwriter.h"
#include "printable.h"
#include "standardstreams.h"
#include "runguard.h"

namespace {

// Help and version go through the writer, so that a failure to write them
// is seen.
int Show(const std::string& text) {
    try {
        OutputWriter({"-"}).WriteWhole({text});
    } catch (const OutputWriter::Error& error) {
        std::cerr << "daisyworld-export: " << error.what() << '\n';
        return ExportCannotShow;
    }
    return ExportDone;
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

int Export(int argc, char** argv) {
    ExportOptions options;
    if (const std::string problem = ParseExportOptions({argv + 1, argv + argc}, options);
        !problem.empty()) {
        std::cerr << "daisyworld-export: " << Printable(problem) << "\n\n" << ExportUsage();
        return ExportUsageError;
    }
    if (options.help) return Show(ExportUsage());
    if (options.version) return Show("daisyworld-export " DAISY_VERSION "\n");

    // The chart is drawn off screen whatever the environment names: the tool
    // needs no display, and the offscreen platform draws text with the
    // system's fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    quiet = options.quiet;
    qtHandler = qInstallMessageHandler(FilterQtMessage);
    // Qt sees only the program's name: every argument is ours.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    return RunExport(options, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    OpenClosedStandardStreams();
    return RunGuarded("daisyworld-export", std::cerr, [&] { return Export(argc, argv); });
}
