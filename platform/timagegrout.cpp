/*
 * Turns the chart's drawing calls into calls on the image's canvas. SetColor lets the base class
 * choose pen and font, then copies them to the canvas, where later LineTo calls find them. A
 * change of the image's scale replaces the canvas and drops that state, so a redraw has to set its
 * colours again before it draws lines.
 */
#include "timagegrout.h"

#include <QLocale>

#include "image.h"

namespace {

// A separator that is not one byte (some locales use U+066B) cannot stand
// in the chart's byte strings; such locales keep the point.
char LocaleDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point[0].unicode() < 0x80) return char(point[0].unicode());
    return '.';
}

}  // namespace

TImageGrOut::TImageGrOut(platform::Image* image) : Image(image) {
    SetDecimalSeparator(LocaleDecimalSeparator());
}

// The clip rectangle stands for the whole surface, here as in Width and Height, so the fill covers
// the area the chart measures.
void TImageGrOut::Clear() {
    platform::Canvas& c = Image->GetCanvas();
    c.Pen.Mode = platform::PenMode::Copy;
    c.Brush.Color = GrColors[0];
    c.FillRect(c.ClipRect());
}

std::int32_t TImageGrOut::TextHeight(const std::string& s) {
    return Image->GetCanvas().TextHeight(s);
}

std::int32_t TImageGrOut::TextWidth(const std::string& s) {
    return Image->GetCanvas().TextWidth(s);
}

std::int32_t TImageGrOut::Width() {
    const platform::Rect r = Image->GetCanvas().ClipRect();
    return r.Right - r.Left;
}

std::int32_t TImageGrOut::Height() {
    const platform::Rect r = Image->GetCanvas().ClipRect();
    return r.Bottom - r.Top;
}

void TImageGrOut::LineTo(std::int32_t x, std::int32_t y) {
    Image->GetCanvas().LineTo(x, y);
}

void TImageGrOut::MoveTo(std::int32_t x, std::int32_t y) {
    Image->GetCanvas().MoveTo(x, y);
}

void TImageGrOut::SetColor(std::int32_t index) {
    TGrOut::SetColor(index);
    platform::Canvas& c = Image->GetCanvas();
    c.Pen.Color = PenColor;
    c.Pen.Width = PenWidth;
    c.Font.Color = FontColor;
}

void TImageGrOut::TextOut(std::int32_t x, std::int32_t y, std::int32_t colour,
                          const std::string& text) {
    ChooseFontColor(colour);
    platform::Canvas& c = Image->GetCanvas();
    c.Font.Color = FontColor;
    c.TextOut(x, y, text);
}
