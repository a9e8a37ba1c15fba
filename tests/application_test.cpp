#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "application.h"
#include "clipboard.h"
#include "errors.h"
#include "imageview.h"
#include "strtonum.h"

namespace {

using platform::Application;

TEST(Title, IsTheFileNameWithoutExtensionInLowerCaseAfterTheFirstLetter) {
    struct Case {
        const char* path;
        const char* title;
    };
    const Case cases[] = {
        {"daisyworld", "daisyworld"},
        {"/usr/bin/DaisyWorld.exe", "Daisyworld"},
        {"DAISYWORLD", "Daisyworld"},
        {"./build/app/Daisy_World2", "Daisy_world2"},
        {"/opt/v1.2/Prog.Name.bin", "Prog.name"},
        {"\xC3\x89"
         "COLE",
         "\xC3\x89"
         "cole"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::TitleFromFileName(c.path), c.title) << "'" << c.path << "'";
    }
}

TEST(Title, ComesFromTheRunningProgramsFile) {
    EXPECT_EQ(Application::Title(), "application_test");
}

struct Shown {
    std::string title;
    std::string text;
};

// Puts a recorder in place of the message box.
class GuardTest : public testing::Test {
protected:
    void SetUp() override {
        platform::SetErrorDisplay([this](const std::string& title, const std::string& text) {
            shown.push_back({title, text});
        });
    }
    void TearDown() override { platform::SetErrorDisplay({}); }

    std::vector<Shown> shown;
};

TEST_F(GuardTest, ShowsTheErrorOnceAndKeepsWhatTheHandlerDidBefore) {
    int steps = 0;
    platform::Guard([&] {
        ++steps;
        platform::StrToInt("abc");
        ++steps;
    });
    EXPECT_EQ(steps, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, Application::Title());
    EXPECT_EQ(shown[0].text, "'abc' is not a valid integer value.");
}

TEST_F(GuardTest, ShowsMessagesWithTheFullStopRule) {
    struct Case {
        std::exception_ptr error;
        const char* text;
    };
    const Case cases[] = {
        {std::make_exception_ptr(platform::EOverflow()), "Floating point overflow."},
        {std::make_exception_ptr(platform::Exception("Cannot open clipboard")),
         "Cannot open clipboard."},
        {std::make_exception_ptr(std::runtime_error("ends with a stop.")), "ends with a stop."},
    };
    for (const Case& c : cases) {
        shown.clear();
        platform::Guard([&] { std::rethrow_exception(c.error); });
        ASSERT_EQ(shown.size(), 1u) << c.text;
        EXPECT_EQ(shown[0].text, c.text);
    }
}

// Anything that escaped into Qt's event loop would end the program.
TEST_F(GuardTest, KeepsEverythingThrownOutOfTheEventLoop) {
    platform::Guard([] { throw 42; });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unknown error.");

    platform::SetErrorDisplay([](const std::string&, const std::string&) {
        throw std::runtime_error("the display failed");
    });
    EXPECT_NO_THROW(platform::Guard([] { throw platform::EOverflow(); }));
}

TEST_F(GuardTest, ShowsNothingWhenTheHandlerSucceeds) {
    bool ran = false;
    platform::Guard([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(shown.empty());
}

TEST(ErrorBox, IsAModalStopBoxWithOneOkButton) {
    const auto box = platform::MakeErrorBox("Daisyworld", "<b>'x' is not a valid integer value.");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->windowTitle(), "Daisyworld");
    EXPECT_EQ(box->text(), "<b>'x' is not a valid integer value.");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
}

TEST(ErrorBox, IsTheDefaultDisplay) {
    QString title, text;
    bool modal = false;
    // Answers the box from inside its own event loop.
    // If no modal box turns up, any box is closed after a few seconds so that
    // the test fails rather than waits for ever.
    int ticks = 0;
    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            modal = box->isModal();
            answered = true;
            box->button(QMessageBox::Ok)->click();
        } else if (++ticks > 500) {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget)) box->reject();
        }
    });
    answer.start(10);
    platform::Guard([] { throw platform::EZeroDivide(); });
    answer.stop();
    ASSERT_TRUE(answered) << "no modal error box came";
    EXPECT_EQ(title.toStdString(), Application::Title());
    EXPECT_EQ(text, "Floating point division by zero.");
    EXPECT_TRUE(modal);
}

QImage SmallPicture() {
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(6, 4, qRgb(0, 0, 255));
    picture.setPixel(3, 2, qRgb(12, 34, 56));
    return picture;
}

TEST(Clipboard, ReplacesItsContentsWithACopyOfTheBitmap) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("previous");
    QImage picture = SmallPicture();
    platform::CopyToClipboard(picture);
    picture.fill(Qt::black);

    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->hasText());
    const QImage copied = clipboard->image();
    ASSERT_EQ(copied.size(), QSize(7, 5));
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), SmallPicture());
}

TEST(ImageView, ShowsItsPictureUnscaledAtTheTopLeft) {
    platform::ImageView view(20, 10);
    EXPECT_EQ(view.minimumSize(), QSize(20, 10));
    EXPECT_EQ(view.maximumSize(), QSize(20, 10));
    EXPECT_EQ(view.GetImage().Width(), 20);
    EXPECT_EQ(view.GetImage().Height(), 10);

    platform::Canvas& canvas = view.GetImage().GetCanvas();
    canvas.Brush.Color = 0x0000FF;
    canvas.FillRect({2, 3, 6, 7});
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, view.GetImage().Picture().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(shown.pixel(2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(1, 3), qRgb(255, 255, 255));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST(ImageView, RepaintsWhenTheImageChanges) {
    platform::ImageView view(20, 10);
    view.GetImage().GetCanvas();
    view.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    view.installEventFilter(&counter);
    QCoreApplication::processEvents();
    ASSERT_EQ(counter.paints, 0);

    view.GetImage().GetCanvas().FillRect({0, 0, 5, 5});
    QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
}

}  // namespace
