#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The program's start-up and event loop. Reads no command line: Qt sees
// only the program name.
class Application {
public:
    explicit Application(const char* programName);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void Initialize() {}

    // Builds a form; the first one built is the main window. The form's
    // constructor should run its own start-up code through Guard, so that an
    // error there is shown and the window is still made.
    template <class F>
    void CreateForm(F*& form) {
        auto created = std::make_unique<F>();
        form = created.get();
        if (!mainForm) mainForm = form;
        forms.push_back(std::move(created));
    }

    // Shows the main window and dispatches events until it closes.
    void Run();

    // The running program's title, from its file's name.
    static std::string Title();

private:
    std::string programName;
    int argc = 1;
    char* argv[2];
    QApplication app;
    // Declared after app: forms are destroyed while it still exists.
    std::vector<std::unique_ptr<QWidget>> forms;
    QWidget* mainForm = nullptr;
};

// A program file's name without directory and extension, every letter after
// the first in lower case.
std::string TitleFromFileName(const std::string& path);

// Shows an error's message (see DisplayMessage) under the application's
// title. By default a modal message box; tests may put another display in
// its place, and an empty one restores the box.
using ErrorDisplay = std::function<void(const std::string& title, const std::string& text)>;
void SetErrorDisplay(ErrorDisplay display);
// Shows the error; never throws, whatever the display does.
void HandleException(const std::exception& error) noexcept;
// The same for something thrown that is not a std::exception.
void HandleUnknownException() noexcept;

// The default display's box, not yet shown: stop icon, one OK button.
std::unique_ptr<QMessageBox> MakeErrorBox(const std::string& title, const std::string& text);

// Runs an event handler so that an error ends the handler, is shown, and
// never reaches Qt's event loop, whatever was thrown.
template <class F>
void Guard(F&& handler) noexcept {
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleUnknownException();
    }
}

}  // namespace platform
