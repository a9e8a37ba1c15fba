#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "figure.h"

// The report chart's text measured by the browser, in the page's font at the
// size and weight the page paints it in (see page.js), so that a layout fits
// where it is shown.
class TWebMeasure : public TextMeasure {
public:
    double Width(std::string_view text, double size, bool bold) const override;
    double Ascent(double size) const override;
    double Descent(double size) const override;
};

// A figure as the page's script paints it on a canvas: numbers in one array,
// the texts in a block of their own, decoded at once.
class TWebFigure {
public:
    // The array starts with the figure's width, height and background; then
    // each item in the order it is drawn:
    //   PathOp: colour, width, filled (0 or 1), dashes d, points n, then
    //           the d lengths of the dash pattern in pixels, then n x, y
    //   TextOp: x, y (baseline), pixel size, anchor (FigureAnchor), colour,
    //           bold (0 or 1); its text the next in TextBlock()
    // Single precision keeps a point within a thousandth of a device pixel
    // on any canvas, and holds every 0xRRGGBB colour exactly.
    enum Op : std::int32_t { PathOp, TextOp };

    void Record(const Figure& figure);

    const std::vector<float>& Ops() const { return ops; }
    // The texts in order, each ended by a NUL.
    const std::string& TextBlock() const { return textBlock; }

private:
    std::vector<float> ops;
    std::string textBlock;
};
