#pragma once

#include <QByteArray>
#include <optional>
#include <string>

struct RunTable;

// A run's curves on the window's chart page and in its layout, the step on
// the X axis, with the caption under the plot. Both need a QGuiApplication
// for the chart's fonts.

// The picture at scale as PNG bytes, or nothing when Qt cannot encode it.
std::optional<QByteArray> RunPng(const RunTable& table, const std::string& caption, double scale);

// The page at a scale of 1 as SVG text, laid out by a 1:1 bitmap's measures
// as daisyworld-export lays out its SVG.
std::string RunSvg(const RunTable& table, const std::string& caption);
