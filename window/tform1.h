#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <string>

#include "imageview.h"

class TGrData;
class TGrOut;

// The program's only window: the chart image, the input strip below it and
// three buttons on the right. Every recalculation is Button1Click.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    TForm1();
    ~TForm1() override;

    platform::ImageView Image1;
    QFrame Panel1;
    QLabel Label1;
    QLineEdit Edit1;
    QLabel Label2;
    QLineEdit Edit2;
    QLabel Label3;
    QLineEdit Edit3;
    QPushButton Button1;
    QPushButton Button2;
    QPushButton Button3;
    QLabel Label4;
    QCheckBox CheckBox1;

    void Button2Click(QObject* Sender);
    void FormCreate(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Edit1KeyPress(QObject* Sender, char& Key);
    void Button3Click(QObject* Sender);
    void CheckBox1Click(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();

    // Declared first so that it outlives the chart, which draws through it.
    std::unique_ptr<TGrOut> Surface;
    std::unique_ptr<TGrData> Graph;
    // The caption of the picture on show, kept to draw it again at another
    // pixel ratio; empty before the first request.
    std::string Caption;
};

extern TForm1* Form1;
