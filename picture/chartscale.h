#pragma once

// The device pixels per layout pixel a chart may be drawn at: the picture
// the window shows on a screen of that pixel ratio.
struct ChartScale {
    static constexpr double Min = 1;
    static constexpr double Max = 4;
};
