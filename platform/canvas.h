#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "color.h"

namespace platform {

constexpr QRgb ToQRgb(TColor c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

struct Rect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;   // exclusive
    std::int32_t Bottom = 0;  // exclusive
};

enum class PenMode { Copy };

// Pixel-exact drawing on a 32-bit RGB bitmap. Lines leave out their end
// point; a pen w pixels wide draws the same pixels as a 1-pixel pen, each
// grown to a w x w square. Text is drawn on an opaque cell of the brush
// colour. State (pen, brush, font colour, current position) carries over
// between calls.
class Canvas {
public:
    struct PenState {
        TColor Color = 0x000000;
        std::int32_t Width = 1;
        PenMode Mode = PenMode::Copy;
    };
    struct BrushState {
        TColor Color = 0xFFFFFF;
    };
    struct FontState {
        TColor Color = 0x000000;
    };

    // The bitmap must outlive the canvas; one in another format is
    // converted to 32-bit RGB in place. onChange, when set, runs after every
    // operation that changes pixels. The text is the chart's font at scale.
    explicit Canvas(QImage& bitmap, std::function<void()> onChange = {}, double scale = 1);

    PenState Pen;
    BrushState Brush;
    FontState Font;

    Rect ClipRect() const;
    void FillRect(const Rect& r);
    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    // Leaves the current position at the top-right corner of the text's cell.
    void TextOut(std::int32_t x, std::int32_t y, const std::string& text);
    std::int32_t TextWidth(const std::string& text) const;
    std::int32_t TextHeight(const std::string& text) const;

    std::int32_t PenX() const { return penX; }
    std::int32_t PenY() const { return penY; }

private:
    // A text's width and, once drawn, the pixels its glyphs cover relative to
    // the top-left corner of its cell. Laying out a text costs far more than
    // setting its pixels, and the chart writes the same few texts every plot.
    struct TextRun {
        std::int32_t Width = 0;
        bool Drawn = false;
        std::vector<QPoint> Ink;
    };

    TextRun& Run(const std::string& text, bool withInk) const;
    void Changed();

    QImage& bitmap;
    std::function<void()> onChange;
    QFont font;
    QFontMetrics metrics;
    mutable std::unordered_map<std::string, TextRun> runs;
    std::int32_t penX = 0;
    std::int32_t penY = 0;
};

// The chart's font: DejaVu Sans, 11 pixels, no antialiasing (a text height
// of 13 pixels); the default sans-serif face where DejaVu is missing. At
// another scale, 11 x scale pixels with halves rounded up (17 at 1.5).
QFont ChartFont(double scale = 1);

}  // namespace platform
