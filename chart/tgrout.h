#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "color.h"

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

// The pen width every surface starts with.
extern const std::int32_t GrPenWidth;

// The chart's only way onto a page: ten overridable operations and two made
// from them. A surface keeps its own pen and font colours, pen width and
// decimal separator, so charts on different surfaces can draw at once.
class TGrOut {
public:
    TGrOut() = default;
    virtual ~TGrOut() = default;

    virtual void Clear() = 0;
    virtual std::string FormatValue(double x);
    virtual std::int32_t TextHeight(const std::string& s) = 0;
    virtual std::int32_t TextWidth(const std::string& s) = 0;
    virtual std::int32_t Width() = 0;
    virtual std::int32_t Height() = 0;
    virtual void LineTo(std::int32_t x, std::int32_t y) = 0;
    virtual void MoveTo(std::int32_t x, std::int32_t y) = 0;
    virtual void SetColor(std::int32_t index);
    // colour -1 keeps the current font colour.
    virtual void TextOut(std::int32_t x, std::int32_t y, std::int32_t colour,
                         const std::string& text) = 0;

    void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void ValueOut(std::int32_t x, std::int32_t y, double v);

    void SetPenWidth(std::int32_t width) { PenWidth = width; }
    std::int32_t GetPenWidth() const { return PenWidth; }
    void SetDecimalSeparator(char separator) { DecimalSeparator = separator; }
    char GetDecimalSeparator() const { return DecimalSeparator; }

    // The table's colour for an index, pinned to the table's ends.
    static platform::TColor ColorAt(std::int32_t index);

protected:
    // What TextOut does with its colour argument.
    void ChooseFontColor(std::int32_t colour) {
        if (colour != -1) FontColor = ColorAt(colour);
    }

    platform::TColor PenColor = GrColors[1];
    platform::TColor FontColor = GrColors[1];
    std::int32_t PenWidth = GrPenWidth;
    char DecimalSeparator = '.';
};
