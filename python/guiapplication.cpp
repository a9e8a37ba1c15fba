#include "guiapplication.h"

#include <QGuiApplication>
#include <QString>
#include <clocale>
#include <stdexcept>
#include <string>

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt's warnings about the run-time directory (XDG_RUNTIME_DIR not set, its
// permissions) concern a desktop session, which drawing offscreen does not
// use; as in the export tool they are dropped and every other message goes
// on to Qt's handler.
void FilterQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: "))) return;
    if (qtHandler) qtHandler(type, context, message);
}

}  // namespace

void EnsureGuiApplication() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (!qobject_cast<QGuiApplication*>(app))
            throw std::runtime_error(
                "the process runs a Qt application without GUI support; drawing needs a "
                "QGuiApplication");
        return;
    }
    // The platform is named on the command line rather than in the
    // environment, which programs the caller starts later would inherit. A
    // display platform would abort the whole process where there is no
    // display, and could draw text other than the export tool does.
    static int argc = 3;
    static char name[] = "daisyworld";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};

    // Qt sets the C library's locale from the environment; Python and the
    // modules it has loaded keep the one they had.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    qtHandler = qInstallMessageHandler(FilterQtMessage);
    new QGuiApplication(argc, argv);  // lives as long as the process
    std::setlocale(LC_ALL, locale.c_str());
}
