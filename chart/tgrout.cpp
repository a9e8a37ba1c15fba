/*
 * Base behaviour for a drawing surface: table colours, number text and two operations built on the
 * virtual ones, so a derived surface's overrides take effect in them.
 */
#include "tgrout.h"

#include "floattostr.h"

const std::int32_t GrPenWidth = 1;

platform::TColor TGrOut::ColorAt(std::int32_t index) {
    // Index 20 reads entry 16, -3 entry 0.
    if (index > 16) index = 16;
    if (index < 0) index = 0;
    return GrColors[std::size_t(index)];
}

std::string TGrOut::FormatValue(double x) {
    return platform::FloatToStrGeneral(x, 5, DecimalSeparator);
}

void TGrOut::SetColor(std::int32_t index) {
    PenColor = ColorAt(index);
    FontColor = ColorAt(index);
}

void TGrOut::Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void TGrOut::ValueOut(std::int32_t x, std::int32_t y, double v) {
    TextOut(x, y, -1, FormatValue(v));
}
