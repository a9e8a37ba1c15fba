#pragma once

#include <cstdint>
#include <string>

class TGrData;
class TGrOut;

// What the window's chart shows at pixel (x, y) of its surface, as the last
// Plot laid it out: over the plot area, the point nearest along X, as
//   Point 50
//   X: 1.0091
//   If no life: 41.86
// and one line more for each other visible series, numbers in the axis
// labels' format. Empty outside the plot area and when no series is shown.
std::string ChartTip(TGrData& chart, TGrOut& surface, std::int32_t x, std::int32_t y);
