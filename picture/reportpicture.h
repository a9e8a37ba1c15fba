#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>
#include <string>

#include "figure.h"
#include "reportchart.h"
#include "reportdata.h"

// The report chart through Qt: measured in DejaVu Sans as Qt draws it, and
// painted antialiased. Needs a QGuiApplication for the fonts.

class QtTextMeasure : public TextMeasure {
public:
    double Width(std::string_view text, double size, bool bold) const override;
    double Ascent(double size) const override;
    double Descent(double size) const override;
};

// The figure painted on a bitmap of its size.
QImage FigureImage(const Figure& figure);

// The chart at its size times its scale as PNG bytes, or nothing when Qt
// cannot encode it.
std::optional<QByteArray> ReportPng(const ReportData& data, ReportSize size);

// The chart as SVG, laid out at its size at a scale of 1: a drawing scales
// without being laid out again.
std::string ReportSvg(const ReportData& data, ReportSize size);
