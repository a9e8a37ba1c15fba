#pragma once

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <string>

#include "tform1.h"

// Each label of the window within three pixels of its stored width, wide
// enough for its text in the controls' font, and ending before the control
// it names, at whatever pixel ratio the process runs.
inline void ExpectLabelsFitTheirStoredWidths(TForm1& form) {
    const struct {
        QLabel* label;
        int storedWidth;
        QWidget* control;
    } table[] = {
        {&form.Label1, 59, &form.Edit1},
        {&form.Label2, 72, &form.Edit2},
        {&form.Label3, 77, &form.Edit3},
        {&form.Label4, 70, &form.CheckBox1},
    };
    for (const auto& row : table) {
        const std::string name = row.label->text().toStdString();
        const int needed = row.label->fontMetrics().boundingRect(row.label->text()).width();
        EXPECT_LE(row.label->width(), row.storedWidth + 3) << name;
        EXPECT_GE(row.label->contentsRect().width(), needed) << name;
        EXPECT_LE(row.label->geometry().right(), row.control->geometry().left() - 1) << name;
    }
}
