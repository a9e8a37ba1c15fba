#include "offscreengui.h"

#include <QString>

namespace {

QtMessageHandler passOn = nullptr;
bool quietMessages = false;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: "))) return;
    if (quietMessages && (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)) return;
    passOn(type, context, message);
}

// Runs before the application is made, so that its own messages pass the
// filter too.
QtMessageHandler Install(bool quiet) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    quietMessages = quiet;
    passOn = qInstallMessageHandler(Filter);
    return passOn;
}

}  // namespace

OffscreenGui::OffscreenGui(char* program, bool quiet)
    : Argv{program, nullptr}, Previous(Install(quiet)), App(Argc, Argv) {}

OffscreenGui::~OffscreenGui() {
    qInstallMessageHandler(Previous);
}
