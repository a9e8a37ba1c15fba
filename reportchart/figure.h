#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A picture as a list of what to draw, in pixels from the top left, so that
// one layout can be painted by Qt, written as SVG or replayed on the page's
// canvas, and so that a test can read where everything went.

// 0xRRGGBB.
using FigureColour = std::uint32_t;

struct FigurePoint {
    double x = 0;
    double y = 0;
};

enum class FigureDash : std::uint8_t { Solid, Dashed, Dotted };

// A line through points, or a closed shape filled in its colour.
struct FigurePath {
    std::vector<FigurePoint> points;
    FigureColour colour = 0;
    double width = 1;
    FigureDash dash = FigureDash::Solid;
    bool filled = false;
};

enum class FigureAnchor : std::uint8_t { Start, Middle, End };

struct FigureBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool Overlaps(const FigureBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// One line of text standing on its baseline at (x, y), anchored there by
// its start, middle or end. The box is where the layout measured it to be.
struct FigureText {
    double x = 0;
    double y = 0;
    std::string text;
    double size = 12;  // pixels
    FigureAnchor anchor = FigureAnchor::Start;
    FigureColour colour = 0;
    bool bold = false;
    FigureBox box;
};

using FigureItem = std::variant<FigurePath, FigureText>;

struct Figure {
    double width = 0;
    double height = 0;
    FigureColour background = 0xFFFFFF;
    std::vector<FigureItem> items;  // in the order they are drawn
};

// How wide a text is in the face every figure's text is drawn in (DejaVu
// Sans), and how far it reaches above and below its baseline. Each surface
// measures with its own renderer, so that a layout fits where it is shown.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual double Width(std::string_view text, double size, bool bold) const = 0;
    virtual double Ascent(double size) const = 0;
    virtual double Descent(double size) const = 0;
};
