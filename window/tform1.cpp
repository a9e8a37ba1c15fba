#include "tform1.h"

#include <QKeyEvent>
#include <QPalette>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <string>

#include "application.h"
#include "calculaterequest.h"
#include "canvas.h"
#include "charttip.h"
#include "clipboard.h"
#include "daisychart.h"
#include "daisyworld.xpm"
#include "tgrdata.h"
#include "timagegrout.h"
#include "world.h"

TForm1* Form1 = nullptr;

namespace {

// The request's view of the window: the three boxes and the switch.
class BoxInputs : public RequestInputs {
public:
    BoxInputs(QLineEdit& species, QLineEdit& whitest, QLineEdit& blackest, const QCheckBox& heat)
        : boxes{&species, &whitest, &blackest}, heat(heat) {}

    std::string Text(Box box) const override { return boxes[box]->text().toStdString(); }
    void SetText(Box box, const std::string& text) override {
        boxes[box]->setText(QString::fromStdString(text));
    }
    bool HeatThenCool() const override { return heat.isChecked(); }

private:
    std::array<QLineEdit*, 3> boxes;
    const QCheckBox& heat;
};

}  // namespace

TForm1::TForm1()
    : Image1(ChartWidth, ChartHeight, this),
      Panel1(this),
      Label1(QStringLiteral("Num Daisies"), &Panel1),
      Edit1(QStringLiteral("2"), &Panel1),
      Label2(QStringLiteral("Whitest Albedo"), &Panel1),
      Edit2(QStringLiteral("0.8"), &Panel1),
      Label3(QStringLiteral("Blackest Albedo"), &Panel1),
      Edit3(QStringLiteral("0.2"), &Panel1),
      Button1(QStringLiteral("Calculate"), this),
      Button2(QStringLiteral("Exit"), this),
      Button3(QStringLiteral("ToClipBrd"), this),
      Label4(QStringLiteral("Heat then cool"), &Panel1),
      CheckBox1(&Panel1) {
    setWindowTitle(QStringLiteral("Tolver's DaisyWorld Simulator"));
    setWindowIcon(QPixmap(daisyworld_xpm));
    // The frame adds what the window system decides; the client area is
    // what every component needs.
    move(201, 107);
    resize(678, 373);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    // The face with the proportions of the one the layout was made for: each
    // label fits its stored width. The chart keeps its own font.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    // Fully hinted, so that widths are whole pixels the same in every session.
    font.setHintingPreference(QFont::PreferFullHinting);
    setFont(font);

    Image1.setGeometry(8, 8, 601, 305);
    Panel1.setGeometry(8, 328, 601, 41);
    Panel1.setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1.setLineWidth(1);
    Label1.setGeometry(8, 8, 59, 13);
    Label2.setGeometry(136, 8, 72, 13);
    Label3.setGeometry(304, 8, 77, 13);
    Label4.setGeometry(472, 8, 70, 13);
    // Where the face is missing, a wider one may take its place.
    for (QLabel* label : {&Label1, &Label2, &Label3, &Label4})
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    Label1.setBuddy(&Edit1);
    Label2.setBuddy(&Edit2);
    Label3.setBuddy(&Edit3);
    Label4.setBuddy(&CheckBox1);
    Image1.setAccessibleName(QStringLiteral("DaisyWorld chart"));
    Edit1.setGeometry(80, 8, 41, 21);
    Edit2.setGeometry(224, 8, 57, 21);
    Edit3.setGeometry(392, 8, 57, 21);
    CheckBox1.setGeometry(552, 8, 17, 17);
    Button1.setGeometry(616, 40, 57, 25);
    Button2.setGeometry(616, 104, 57, 25);
    Button3.setGeometry(616, 72, 57, 25);
    for (QPushButton* button : {&Button1, &Button2, &Button3}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    setTabOrder(&Edit1, &Edit2);
    setTabOrder(&Edit2, &Edit3);
    setTabOrder(&Edit3, &CheckBox1);
    setTabOrder(&CheckBox1, &Button1);
    setTabOrder(&Button1, &Button2);
    setTabOrder(&Button2, &Button3);

    const auto guarded = [this](void (TForm1::*handler)(QObject*), QObject* sender) {
        return [this, handler, sender] { platform::Guard([&] { (this->*handler)(sender); }); };
    };
    connect(&Button1, &QPushButton::clicked, this, guarded(&TForm1::Button1Click, &Button1));
    connect(&Button2, &QPushButton::clicked, this, guarded(&TForm1::Button2Click, &Button2));
    connect(&Button3, &QPushButton::clicked, this, guarded(&TForm1::Button3Click, &Button3));
    connect(&CheckBox1, &QCheckBox::toggled, this, guarded(&TForm1::CheckBox1Click, &CheckBox1));
    for (QLineEdit* edit : {&Edit1, &Edit2, &Edit3}) edit->installEventFilter(this);
    connect(&Image1, &platform::ImageView::Rescaled, this,
            [this] { platform::Guard([this] { Redraw(); }); });
    Image1.SetTipSource([this](std::int32_t x, std::int32_t y) {
        return Graph ? ChartTip(*Graph, *Surface, x, y) : std::string();
    });

    platform::Guard([this] { FormCreate(this); });
}

// The one world must not outlive the chart it draws on.
TForm1::~TForm1() {
    if (World && Graph && World->GetChart() == Graph.get()) FreeWorld();
}

void TForm1::Button2Click(QObject*) {
    FreeWorld();
    Graph.reset();
    close();
}

void TForm1::FormCreate(QObject* Sender) {
    Surface = std::make_unique<TImageGrOut>(&Image1.GetImage());
    Graph = MakeDaisyChart(Surface.get());
    MakeWorld(Graph.get());
    Button1Click(Sender);
}

void TForm1::Button1Click(QObject*) {
    if (!Graph) return;
    // Another window may have taken the one world over, or freed it.
    if (!World || World->GetChart() != Graph.get()) MakeWorld(Graph.get());
    BoxInputs inputs(Edit1, Edit2, Edit3, CheckBox1);
    Caption = CalculateRequest(inputs, *Graph);
    Image1.setAccessibleDescription(QString::fromStdString(Caption));
}

// The same picture on a bitmap made anew: the series the chart holds and the
// caption it had, whatever the boxes say now.
void TForm1::Redraw() {
    if (Graph && !Caption.empty()) PlotRequest(*Graph, Caption);
}

void TForm1::Edit1KeyPress(QObject* Sender, char& Key) {
    if (Key == '\r') Button1Click(Sender);
}

void TForm1::Button3Click(QObject*) {
    platform::CopyToClipboard(Image1.GetImage().Picture());
}

void TForm1::CheckBox1Click(QObject* Sender) {
    Button1Click(Sender);
}

// The box gets every key afterwards, Enter included.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Return and keypad Enter both type a carriage return.
        const QByteArray text = static_cast<const QKeyEvent*>(event)->text().toUtf8();
        char key = text.isEmpty() ? '\0' : text.front();
        if (key != '\0') platform::Guard([&] { Edit1KeyPress(watched, key); });
    }
    return QWidget::eventFilter(watched, event);
}
