/*
 * Starts the Qt application, runs its main window and shows errors to the user. Both exception
 * handlers pass their message to Show, which takes the title from the program's file name and uses
 * the display set by SetErrorDisplay, or a message box when there is none.
 */
#include "application.h"

#include <QCoreApplication>
#include <QString>

#include "errors.h"

namespace platform {

namespace {

ErrorDisplay& CurrentDisplay() {
    static ErrorDisplay display;
    return display;
}

}  // namespace

// QApplication keeps references to argc and argv, so both are members declared before app and
// outlive it.
Application::Application(const char* name)
    : programName(name), argv{programName.data(), nullptr}, app(argc, argv) {}

Application::~Application() = default;

void Application::Run() {
    if (!mainForm) return;
    mainForm->show();
    QApplication::exec();
}

std::string Application::Title() {
    // Qt knows the file path only once an application exists; an error shown earlier gets an empty
    // title.
    if (!QCoreApplication::instance()) return {};
    return TitleFromFileName(QCoreApplication::applicationFilePath().toStdString());
}

std::string TitleFromFileName(const std::string& path) {
    QString name = QString::fromStdString(path);
    // Without a slash lastIndexOf gives -1 and the whole name is kept. "/opt/DaisyWorld.bin"
    // becomes "Daisyworld".
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return {};
    // A first letter outside the basic plane takes two UTF-16 units, which must not be split.
    const qsizetype first = name.front().isHighSurrogate() ? 2 : 1;
    return (name.left(first) + name.mid(first).toLower()).toStdString();
}

void SetErrorDisplay(ErrorDisplay display) {
    CurrentDisplay() = std::move(display);
}

namespace {

// A display that fails cannot show its own failure; the error is dropped
// rather than let out into the event loop.
void Show(const char* message) noexcept {
    try {
        const std::string title = Application::Title();
        const std::string text = DisplayMessage(message);
        if (const ErrorDisplay& display = CurrentDisplay()) {
            display(title, text);
        } else {
            MakeErrorBox(title, text)->exec();
        }
    } catch (...) {
    }
}

}  // namespace

void HandleException(const std::exception& error) noexcept {
    Show(error.what());
}

void HandleUnknownException() noexcept {
    Show("Unknown error");
}

std::unique_ptr<QMessageBox> MakeErrorBox(const std::string& title, const std::string& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QString::fromStdString(title),
                                             QString::fromStdString(text), QMessageBox::Ok);
    // Otherwise Qt could take a message that contains markup for rich text.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

}  // namespace platform
