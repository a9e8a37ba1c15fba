#include "tgrout.h"

#include "floattostr.h"
#include "image.h"

std::int32_t GrPenWidth = 1;

namespace {

// Indices outside the table are never passed by the chart; they are pinned
// to its ends rather than read past them.
platform::TColor ColorAt(std::int32_t index) {
    if (index > 16) index = 16;
    if (index < 0) index = 0;
    return GrColors[std::size_t(index)];
}

}  // namespace

void TGrOut::Clear() {
    platform::Canvas& c = Image->GetCanvas();
    c.Pen.Mode = platform::PenMode::Copy;
    c.Brush.Color = GrColors[0];
    c.FillRect(c.ClipRect());
}

std::string TGrOut::FormatValue(double x) {
    return platform::FloatToStrGeneral(x, 5);
}

std::int32_t TGrOut::TextHeight(const std::string& s) {
    return Image->GetCanvas().TextHeight(s);
}

std::int32_t TGrOut::TextWidth(const std::string& s) {
    return Image->GetCanvas().TextWidth(s);
}

std::int32_t TGrOut::Width() {
    const platform::Rect r = Image->GetCanvas().ClipRect();
    return r.Right - r.Left;
}

std::int32_t TGrOut::Height() {
    const platform::Rect r = Image->GetCanvas().ClipRect();
    return r.Bottom - r.Top;
}

void TGrOut::LineTo(std::int32_t x, std::int32_t y) {
    Image->GetCanvas().LineTo(x, y);
}

void TGrOut::MoveTo(std::int32_t x, std::int32_t y) {
    Image->GetCanvas().MoveTo(x, y);
}

void TGrOut::SetColor(std::int32_t index) {
    platform::Canvas& c = Image->GetCanvas();
    c.Pen.Color = ColorAt(index);
    c.Pen.Width = GrPenWidth;
    c.Font.Color = ColorAt(index);
}

void TGrOut::TextOut(std::int32_t x, std::int32_t y, std::int32_t colour, const std::string& text) {
    platform::Canvas& c = Image->GetCanvas();
    if (colour != -1) c.Font.Color = ColorAt(colour);
    c.TextOut(x, y, text);
}

void TGrOut::Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void TGrOut::ValueOut(std::int32_t x, std::int32_t y, double v) {
    TextOut(x, y, -1, FormatValue(v));
}
