#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "color.h"

namespace platform {
class Image;
}

// Colours are chosen by index into this table; 16 is where SetColor clamps.
inline constexpr std::array<platform::TColor, 17> GrColors = {
    0xFFFFFF,  // white: background
    0x000000,  // black: axes and text
    0x800080,  // purple
    0x0000FF,  // red
    0xFF0000,  // blue
    0x008000,  // green
    0x004040,  // dark olive
    0x404040,  // dark grey
    0x808080,  // grey
    0x800000,  // navy
    0x008000,  // green again
    0x000080,  // maroon
    0x808000,  // teal
    0x800080,  // purple again
    0x008080,  // olive
    0x000040,  // very dark red
    0x400000,  // very dark blue
};

// Width of every line the chart draws.
extern std::int32_t GrPenWidth;

// The chart's only way onto the screen: draws on the canvas of an image,
// fetched afresh at every call. Every operation but Line and ValueOut can be
// overridden to send the chart's output elsewhere.
class TGrOut {
public:
    explicit TGrOut(platform::Image* image) : Image(image) {}
    virtual ~TGrOut() = default;

    virtual void Clear();
    virtual std::string FormatValue(double x);
    virtual std::int32_t TextHeight(const std::string& s);
    virtual std::int32_t TextWidth(const std::string& s);
    virtual std::int32_t Width();
    virtual std::int32_t Height();
    virtual void LineTo(std::int32_t x, std::int32_t y);
    virtual void MoveTo(std::int32_t x, std::int32_t y);
    virtual void SetColor(std::int32_t index);
    // colour -1 keeps the current font colour.
    virtual void TextOut(std::int32_t x, std::int32_t y, std::int32_t colour,
                         const std::string& text);

    void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void ValueOut(std::int32_t x, std::int32_t y, double v);

protected:
    platform::Image* Image;
};
