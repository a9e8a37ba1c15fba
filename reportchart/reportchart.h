#pragma once

#include <cstdint>

#include "figure.h"
#include "reportdata.h"

// The size a report chart is laid out at: the page in CSS pixels and the
// device pixels to each.
struct ReportSize {
    static constexpr std::int32_t DefaultWidth = 800;
    static constexpr std::int32_t DefaultHeight = 600;
    static constexpr std::int32_t MinWidth = 320;
    static constexpr std::int32_t MinHeight = 240;

    double width = DefaultWidth;
    double height = DefaultHeight;
    double scale = 1;
};

// The chart for reports, slides and screens, beside the window's: a title,
// a temperature panel over a cover panel (and a run's luminosity under
// them) sharing the X axis, each with its title and unit, ticks at nice
// numbers and light gridlines, and a legend naming every curve. Texts never
// overlap one another: what does not fit moves or goes, from the least
// needed (a fold's label in the plot, listed in the legend instead) up.
Figure LayoutReport(const ReportData& data, const TextMeasure& measure, ReportSize size = {});

// The X axis's title: "Luminosity (× reference)" or "Step".
const char* AxisTitle(ReportX axis);
