#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <vector>

#include "reportchart.h"
#include "reportdata.h"
#include "sweepparameters.h"

// Which picture png() and svg() draw: the window's chart, or the report
// chart at a size and scale.
struct ChartChoice {
    bool window = false;
    ReportSize size;
};

// png's and svg's chart, size and scale, checked, with the messages naming
// the argument (TypeError for a value of the wrong kind, a bool as a number
// included; ValueError for one out of its range). Without a window chart
// (the steady states), only the report is a choice.
ChartChoice ReadChart(const pybind11::handle& chart, const pybind11::handle& size,
                      const pybind11::handle& scale, bool hasWindowChart = true);
// ValueError when the window's chart is chosen for more species than it has
// curves for.
void RefuseWindowChart(const ChartChoice& choice, std::int32_t species);

// The picture of a choice, drawn by draw() the first time and kept in
// `kept` (by chart, size and scale) for the next.
template <class Draw>
pybind11::object Kept(pybind11::dict& kept, const ChartChoice& choice, Draw draw) {
    const pybind11::tuple key = pybind11::make_tuple(choice.window, choice.size.width,
                                                     choice.size.height, choice.size.scale);
    if (!kept.contains(key)) kept[key] = draw();
    return kept[key];
}

// The report chart as PNG bytes (RuntimeError when it cannot be encoded) and
// as SVG text. Start Qt's GUI first.
pybind11::bytes ReportPngBytes(const ReportData& data, ReportSize size);
pybind11::str ReportSvgText(const ReportData& data, ReportSize size);

// What plot() draws, as the report chart has it: each curve's pieces with
// the colour, width and dash the report gives them, the optimum, the folds
// and a run's luminosity.
pybind11::dict ReportObject(const ReportData& data);
