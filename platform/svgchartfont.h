#pragma once

#include "tsvggrout.h"

namespace platform {

// The chart's font (ChartFont) as an SVG surface needs it: the face the
// bitmap's texts are drawn in, its pixel size, and where its baseline lies
// in a text's cell. Needs a running QGuiApplication.
TSvgFont SvgChartFont();

}  // namespace platform
