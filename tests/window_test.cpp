#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <array>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "application.h"
#include "calculaterequest.h"
#include "daisychart.h"
#include "exportoptions.h"
#include "exportrun.h"
#include "image.h"
#include "labelfit.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tform1.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "world.h"

namespace {

using Texts = std::array<std::string, 3>;

// The chart a request draws from these texts on a chart and world of its own.
QImage ReferenceChart(const Texts& texts, bool heat) {
    platform::Image image(ChartWidth, ChartHeight);
    TImageGrOut out(&image);
    const std::unique_ptr<TGrData> chart = MakeDaisyChart(&out);
    TDaisyWld world(chart.get());
    TextInputs inputs(texts[0], texts[1], texts[2], heat);
    CalculateRequest(inputs, *chart, world);
    return image.Picture().copy();
}

struct Shown {
    std::string title;
    std::string text;
};

// A fresh window, built but not shown, with the error display captured.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        platform::SetErrorDisplay([this](const std::string& title, const std::string& text) {
            shown.push_back({title, text});
        });
        form = std::make_unique<TForm1>();
    }
    void TearDown() override {
        FreeWorld();
        form.reset();
        platform::SetErrorDisplay({});
    }

    void Show() {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    QImage Chart() { return form->Image1.GetImage().Picture().copy(); }
    Texts Boxes() const {
        return {form->Edit1.text().toStdString(), form->Edit2.text().toStdString(),
                form->Edit3.text().toStdString()};
    }
    void SetBoxes(const Texts& texts) {
        form->Edit1.setText(QString::fromStdString(texts[0]));
        form->Edit2.setText(QString::fromStdString(texts[1]));
        form->Edit3.setText(QString::fromStdString(texts[2]));
    }
    void ExpectWorld(int species, double whitest, double blackest, const std::string& name) {
        ASSERT_NE(World, nullptr) << name;
        EXPECT_EQ(World->GetNumSpecies(), species) << name;
        EXPECT_EQ(World->GetWhiteAlbedo(), whitest) << name;
        EXPECT_EQ(World->GetBlackAlbedo(), blackest) << name;
    }

    std::vector<Shown> shown;
    std::unique_ptr<TForm1> form;
};

TEST_F(WindowTest, OpensWithTheDefaultChartAlreadyDrawn) {
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Boxes(), (Texts{"2", "0.8", "0.2"}));
    EXPECT_FALSE(form->CheckBox1.isChecked());
    ExpectWorld(2, 0.8, 0.2, "start-up");
    EXPECT_TRUE(shown.empty());

    const QImage chart = Chart();
    EXPECT_EQ(chart.size(), QSize(601, 305));
    int ink = 0;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x) ink += chart.pixel(x, y) != chart.pixel(0, 0);
    EXPECT_GT(ink, 1000) << "the image is blank";
    EXPECT_TRUE(chart == ReferenceChart({"2", "0.8", "0.2"}, false));
}

TEST_F(WindowTest, ComponentsStandWhereTheLayoutPutsThemWhateverTheWindowSize) {
    TForm1& f = *form;
    const struct {
        QWidget* widget;
        QWidget* parent;
        QRect geometry;
        QString text;
    } table[] = {
        {&f.Image1, &f, {8, 8, 601, 305}, {}},
        {&f.Panel1, &f, {8, 328, 601, 41}, {}},
        {&f.Label1, &f.Panel1, {8, 8, 59, 13}, "Num Daisies"},
        {&f.Label2, &f.Panel1, {136, 8, 72, 13}, "Whitest Albedo"},
        {&f.Label3, &f.Panel1, {304, 8, 77, 13}, "Blackest Albedo"},
        {&f.Label4, &f.Panel1, {472, 8, 70, 13}, "Heat then cool"},
        {&f.Edit1, &f.Panel1, {80, 8, 41, 21}, "2"},
        {&f.Edit2, &f.Panel1, {224, 8, 57, 21}, "0.8"},
        {&f.Edit3, &f.Panel1, {392, 8, 57, 21}, "0.2"},
        {&f.CheckBox1, &f.Panel1, {552, 8, 17, 17}, ""},
        {&f.Button1, &f, {616, 40, 57, 25}, "Calculate"},
        {&f.Button2, &f, {616, 104, 57, 25}, "Exit"},
        {&f.Button3, &f, {616, 72, 57, 25}, "ToClipBrd"},
    };
    for (const QSize size : {QSize(678, 373), QSize(900, 600), QSize(300, 200)}) {
        f.resize(size);
        for (const auto& row : table) {
            const std::string name = row.widget->metaObject()->className() + std::string(" ") +
                                     row.text.toStdString() + " at " + std::to_string(size.width());
            EXPECT_EQ(row.widget->parentWidget(), row.parent) << name;
            const QRect g = row.widget->geometry();
            EXPECT_EQ(g.topLeft(), row.geometry.topLeft()) << name;
            EXPECT_EQ(g.height(), row.geometry.height()) << name;
            if (auto* label = qobject_cast<QLabel*>(row.widget)) {
                EXPECT_EQ(label->text(), row.text) << name;
                // Our font runs wider than the original's: labels grow to show their text.
                EXPECT_GE(g.width(), row.geometry.width()) << name;
                EXPECT_GE(g.width(), label->sizeHint().width()) << name;
            } else {
                EXPECT_EQ(g.width(), row.geometry.width()) << name;
            }
            if (auto* edit = qobject_cast<QLineEdit*>(row.widget)) {
                EXPECT_EQ(edit->text(), row.text) << name;
            }
            if (auto* button = qobject_cast<QAbstractButton*>(row.widget)) {
                EXPECT_EQ(button->text(), row.text) << name;
            }
            if (auto* button = qobject_cast<QPushButton*>(row.widget)) {
                EXPECT_FALSE(button->isDefault()) << name;
                EXPECT_FALSE(button->autoDefault()) << name;
            }
        }
    }

    EXPECT_EQ(f.windowTitle(), "Tolver's DaisyWorld Simulator");
    f.resize(678, 373);
    EXPECT_EQ(f.geometry(), QRect(201, 107, 678, 373));
    EXPECT_EQ(f.palette().color(QPalette::Window), f.palette().color(QPalette::Button));
    EXPECT_EQ(f.font().pixelSize(), 11);
    EXPECT_EQ(QFontInfo(f.Edit1.font()).family(), "Liberation Sans");
    EXPECT_EQ(f.Panel1.frameShape(), QFrame::Panel);
    EXPECT_EQ(f.Panel1.frameShadow(), QFrame::Raised);
    EXPECT_EQ(f.Panel1.lineWidth(), 1);
    EXPECT_TRUE(f.windowIcon().availableSizes().contains(QSize(32, 32)));

    std::vector<QWidget*> tabs;
    QWidget* w = &f.Edit1;
    do {
        if (w->focusPolicy() & Qt::TabFocus) tabs.push_back(w);
        w = w->nextInFocusChain();
    } while (w != &f.Edit1 && tabs.size() < 20);
    EXPECT_EQ(tabs, (std::vector<QWidget*>{&f.Edit1, &f.Edit2, &f.Edit3, &f.CheckBox1, &f.Button1,
                                           &f.Button2, &f.Button3}));
}

TEST_F(WindowTest, EachLabelFitsItsStoredWidthAndStopsBeforeItsControl) {
    ExpectLabelsFitTheirStoredWidths(*form);
}

TEST_F(WindowTest, ScreenReadersNameEachControlByItsLabelAndTheChartByItsCaption) {
    const struct {
        QLabel* label;
        QWidget* control;
        QString name;
    } table[] = {
        {&form->Label1, &form->Edit1, "Num Daisies"},
        {&form->Label2, &form->Edit2, "Whitest Albedo"},
        {&form->Label3, &form->Edit3, "Blackest Albedo"},
        {&form->Label4, &form->CheckBox1, "Heat then cool"},
    };
    for (const auto& row : table) {
        const std::string name = row.name.toStdString();
        EXPECT_EQ(row.label->buddy(), row.control) << name;
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(row.control);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->text(QAccessible::Name), row.name) << name;
        const auto labels = control->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << name;
        EXPECT_EQ(labels[0].first->object(), row.label) << name;
        const auto labelled =
            QAccessible::queryAccessibleInterface(row.label)->relations(QAccessible::Labelled);
        ASSERT_EQ(labelled.size(), 1) << name;
        EXPECT_EQ(labelled[0].first->object(), row.control) << name;
    }

    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(&form->Image1);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->role(), QAccessible::Graphic);
    EXPECT_EQ(chart->text(QAccessible::Name), "DaisyWorld chart");
    EXPECT_EQ(chart->text(QAccessible::Description),
              "2 Species of Daisy between albedos 0.8 and 0.2");
    SetBoxes({"11", "0.9", "0.1"});
    form->Button1Click(nullptr);
    EXPECT_EQ(chart->text(QAccessible::Description),
              "10 Species of Daisy between albedos 0.9 and 0.1");
    // A refused request leaves the picture, and so its description.
    SetBoxes({"abc", "0.9", "0.1"});
    QTest::mouseClick(&form->Button1, Qt::LeftButton);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(chart->text(QAccessible::Description),
              "10 Species of Daisy between albedos 0.9 and 0.1");
}

// What a screen reader gets from the error box: an alert with the title, the
// message and one button.
TEST(ErrorBoxForScreenReaders, IsAnAlertWithItsTitleTextAndOneButton) {
    const auto box = platform::MakeErrorBox("Daisyworld", "'x' is not a valid integer value.");
    box->show();
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(box.get());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name).toStdString(), "Daisyworld");
    EXPECT_EQ(alert->text(QAccessible::Value).toStdString(), "'x' is not a valid integer value.");
    EXPECT_EQ(alert->text(QAccessible::Description).toStdString(), "");
    std::vector<std::string> buttons;
    const std::function<void(QAccessibleInterface*)> collect = [&](QAccessibleInterface* node) {
        if (node->role() == QAccessible::PushButton)
            buttons.push_back(node->text(QAccessible::Name).toStdString());
        for (int i = 0; i < node->childCount(); ++i) collect(node->child(i));
    };
    collect(alert);
    EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
}

TEST_F(WindowTest, ATooltipOverThePlotShowsTheNearestPointAndChangesNothing) {
    const struct {
        QPoint at;
        const char* tip;
    } cases[] = {
        {{300, 150},
         "Point 66\nX: 0.55147\nIf no life: 35.31\nTemperature: 20.695\nAll daisy: 65.721\n"
         "Daisy 1: 18.162\nDaisy 2: 47.56"},
        {{300, 5}, ""},    // the title
        {{5, 150}, ""},    // left of the Y axis
        {{590, 150}, ""},  // the legend
        {{300, 290}, ""},  // the caption
    };
    Show();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("kept");
    const QImage before = Chart();
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.at.x()) + "," + std::to_string(c.at.y());
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); })) << name;
        QHelpEvent help(QEvent::ToolTip, c.at, form->Image1.mapToGlobal(c.at));
        QCoreApplication::sendEvent(&form->Image1, &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text().toStdString() : "", c.tip) << name;
    }
    EXPECT_TRUE(Chart() == before);
    EXPECT_EQ(clipboard->text(), "kept");
}

TEST_F(WindowTest, EnterInAnyBoxRecalculatesAndOtherKeysOnlyEdit) {
    const struct {
        QLineEdit TForm1::*box;
        const char* boxName;
        const char* typed;
        Qt::Key enter;
        Texts after;
        int species;
        double whitest, blackest;
    } cases[] = {
        {&TForm1::Edit1, "Edit1", "11", Qt::Key_Return, {"10", "0.8", "0.2"}, 10, 0.8, 0.2},
        {&TForm1::Edit1, "Edit1", "0", Qt::Key_Enter, {"0", "0.8", "0.2"}, 0, 0.8, 0.2},
        {&TForm1::Edit2, "Edit2", "1.5", Qt::Key_Enter, {"2", "1.0", "0.2"}, 2, 1.0, 0.2},
        {&TForm1::Edit2, "Edit2", "abc", Qt::Key_Return, {"2", "0.2", "0.2"}, 2, 0.2, 0.2},
        {&TForm1::Edit3, "Edit3", "-0.2", Qt::Key_Return, {"2", "0.8", "0.0"}, 2, 0.8, 0.0},
        {&TForm1::Edit3, "Edit3", "0.9", Qt::Key_Enter, {"2", "0.9", "0.9"}, 2, 0.9, 0.9},
    };
    Show();
    for (const auto& c : cases) {
        QLineEdit& box = (*form).*c.box;
        const std::string name = std::string(c.boxName) + " typed " + c.typed;
        SetBoxes({"2", "0.8", "0.2"});
        form->Button1Click(nullptr);
        const QImage before = Chart();

        box.setFocus();
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, c.typed);
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_EQ(box.text().toStdString(), c.typed) << name;
        ExpectWorld(2, 0.8, 0.2, name + ", before Enter");
        EXPECT_TRUE(Chart() == before) << name;

        QSignalSpy returned(&box, &QLineEdit::returnPressed);
        QTest::keyClick(&box, c.enter,
                        c.enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(Boxes(), c.after) << name;
        ExpectWorld(c.species, c.whitest, c.blackest, name);
        EXPECT_TRUE(Chart() == ReferenceChart(c.after, false)) << name;
        EXPECT_EQ(returned.count(), 1) << name << ": the box did not get its Enter";
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(WindowTest, EveryChangeOfTheSwitchRecalculatesWithTheNewState) {
    Show();
    const QImage heated = ReferenceChart({"3", "0.8", "0.2"}, true);
    const QImage plain = ReferenceChart({"4", "0.8", "0.2"}, false);

    // The species box changes without a request between the clicks, so each
    // chart shows which click drew it.
    form->Edit1.setText("3");
    QTest::mouseClick(&form->CheckBox1, Qt::LeftButton);
    EXPECT_TRUE(form->CheckBox1.isChecked());
    ExpectWorld(3, 0.8, 0.2, "ticked");
    EXPECT_TRUE(Chart() == heated);

    form->Edit1.setText("4");
    QTest::mouseClick(&form->CheckBox1, Qt::LeftButton);
    EXPECT_FALSE(form->CheckBox1.isChecked());
    ExpectWorld(4, 0.8, 0.2, "cleared");
    EXPECT_TRUE(Chart() == plain);
    EXPECT_TRUE(shown.empty());
}

TEST_F(WindowTest, AnErrorIsShownOnceAndKeepsTheChartAndEarlierCorrections) {
    enum Trigger { CalculateButton, EnterKey, Switch };
    const struct {
        Texts typed;
        Trigger trigger;
        const char* message;
        Texts after;
    } cases[] = {
        {{"abc", "0.8", "0.2"},
         CalculateButton,
         "'abc' is not a valid integer value.",
         {"abc", "0.8", "0.2"}},
        {{"", "1.5", "0.2"}, EnterKey, "'' is not a valid integer value.", {"", "1.5", "0.2"}},
        {{"99999999999", "0.8", "0.2"},
         Switch,
         "'99999999999' is not a valid integer value.",
         {"99999999999", "0.8", "0.2"}},
        {{"11", "1e400", "0.2"},
         CalculateButton,
         "Floating point overflow.",
         {"10", "1e400", "0.2"}},
        {{"2", "1.5", "1e400"}, EnterKey, "Floating point overflow.", {"2", "1.0", "1e400"}},
    };
    Show();
    const QImage before = Chart();
    for (const auto& c : cases) {
        const std::string name =
            "typed '" + c.typed[0] + "' '" + c.typed[1] + "' '" + c.typed[2] + "'";
        shown.clear();
        SetBoxes(c.typed);
        if (c.trigger == CalculateButton) QTest::mouseClick(&form->Button1, Qt::LeftButton);
        if (c.trigger == EnterKey) QTest::keyClick(&form->Edit1, Qt::Key_Return);
        if (c.trigger == Switch) QTest::mouseClick(&form->CheckBox1, Qt::LeftButton);

        ASSERT_EQ(shown.size(), 1u) << name;
        EXPECT_EQ(shown[0].title, platform::Application::Title()) << name;
        EXPECT_EQ(shown[0].text, c.message) << name;
        EXPECT_EQ(Boxes(), c.after) << name;
        ExpectWorld(2, 0.8, 0.2, name);
        EXPECT_TRUE(Chart() == before) << name << ": the chart changed";
    }
    EXPECT_FALSE(platform::Application::Title().empty());
}

TEST_F(WindowTest, ToClipBrdPutsTheChartBitmapOnTheClipboard) {
    Show();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("something else");
    QTest::mouseClick(&form->Button3, Qt::LeftButton);
    EXPECT_TRUE(shown.empty());
    const QImage copied = clipboard->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied.size(), QSize(601, 305));
    EXPECT_TRUE(copied == Chart());
    EXPECT_FALSE(clipboard->mimeData()->hasText());
}

TEST_F(WindowTest, ExitFreesTheWorldAndClosesTheWindow) {
    Show();
    const QImage before = Chart();
    QTest::mouseClick(&form->Button2, Qt::LeftButton);
    EXPECT_EQ(World, nullptr);
    EXPECT_FALSE(form->isVisible());
    // Nothing is left to calculate with: a late request does nothing.
    form->Button1Click(nullptr);
    EXPECT_EQ(World, nullptr);
    EXPECT_TRUE(Chart() == before);
    EXPECT_TRUE(shown.empty());
}

TEST_F(WindowTest, ClosingThroughTheFrameLeavesTheWorld) {
    Show();
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    ExpectWorld(2, 0.8, 0.2, "closed");
}

// The one world belongs to the window; nothing else in the process may take
// it away from under it.
TEST_F(WindowTest, CalculatesAfterAnExportAndAfterASecondWindowCameAndWent) {
    Show();
    SetBoxes({"4", "0.5", "0.1"});
    std::ostringstream err;
    EXPECT_EQ(RunExport({.quiet = true}, err), 0) << err.str();
    QTest::mouseClick(&form->Button1, Qt::LeftButton);
    ExpectWorld(4, 0.5, 0.1, "after an export");
    EXPECT_TRUE(Chart() == ReferenceChart({"4", "0.5", "0.1"}, false));

    auto second = std::make_unique<TForm1>();
    second.reset();
    SetBoxes({"3", "0.7", "0.3"});
    QTest::mouseClick(&form->Button1, Qt::LeftButton);
    ExpectWorld(3, 0.7, 0.3, "after a second window");
    EXPECT_TRUE(Chart() == ReferenceChart({"3", "0.7", "0.3"}, false));
    EXPECT_TRUE(shown.empty());
}

}  // namespace
