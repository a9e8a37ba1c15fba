// The drawing half of TGrData: page layout, axes, curves, legend, notes and
// captions, all through the drawing surface.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "tgrdata.h"
#include "tgrout.h"
#include "tscale.h"

namespace {

constexpr std::int32_t Black = 1;

// Legend rows, notes and the plot's margins are measured in rows of this
// letter's height.
std::int32_t RowHeight(TGrOut& out) {
    return out.TextHeight("T");
}

// Page arithmetic is done in 64 bits; a position beyond 32 bits is pinned.
std::int32_t Saturate(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void TGrData::Plot(const std::string& title) {
    XScale->Reset();
    YScale->Reset();
    for (std::int32_t j = 1; j <= SeriesCount; ++j)
        if (IsVisible(j)) IncludeSeries(j);
    DrawFrame(title);
    for (std::int32_t j = 1; j <= SeriesCount; ++j) {
        if (IsVisible(j)) {
            DrawSeries(j);
            DrawLegendEntry(j);
        }
    }
    for (std::int32_t k = 1; k <= NoteCount; ++k) DrawNote(k);
}

void TGrData::IncludeSeries(std::int32_t j) {
    const TXYArray* s = SeriesAt(j);
    if (!s) return;
    for (std::int32_t i = 0; i <= s->GetLastIndex(); ++i) s->IncludePoint(i);
}

void TGrData::DrawFrame(const std::string& title) {
    Out->Clear();
    Layout();
    DrawAxes(*XScale, *YScale, EqualScales);
    Out->TextOut((Out->Width() - Out->TextWidth(title)) / 2, 0, Black, title);
}

void TGrData::Layout() {
    const std::int32_t wMin = Out->TextWidth(Out->FormatValue(XScale->GetMin()) + " ");
    const std::int32_t wMax = Out->TextWidth(Out->FormatValue(XScale->GetMax()) + " ");
    MeasureLegend();
    MeasureNotes();
    const std::int64_t th = RowHeight(*Out);
    XScale->SetPixels(wMin, Saturate(std::int64_t(Out->Width()) - wMax - LegendWidth - NoteWidth));
    YScale->SetPixels(Saturate(Out->Height() - th * (std::int64_t(CaptionLines) + 1) - 3),
                      Saturate(2 * th + 3));
}

// Hidden series count too, so the legend keeps its width when species come
// and go; an empty slot counts as nothing.
void TGrData::MeasureLegend() {
    LegendWidth = 0;
    for (std::int32_t j = 1; j <= SeriesCount; ++j)
        if (const TXYArray* s = SeriesAt(j))
            LegendWidth = std::max(LegendWidth, Out->TextWidth(s->GetName() + " =   "));
}

void TGrData::MeasureNotes() {
    NoteWidth = 0;
    for (std::int32_t k = 1; k <= NoteCount; ++k)
        NoteWidth = std::max(NoteWidth, Out->TextWidth(GetNote(k) + "  "));
}

void TGrData::DrawAxes(TScale& sx, TScale& sy, bool equal) {
    sx.Prepare();
    sy.Prepare();
    if (equal) {
        sx.LimitFactor(sy);
        sy.LimitFactor(sx);
    }
    const std::int32_t ax = sx.ToPixel(sx.AxisValue());
    const std::int32_t ay = sy.ToPixel(sy.AxisValue());
    Out->SetColor(Black);
    Out->Line(sx.GetPixLo(), ay, sx.GetPixHi(), ay);
    Out->Line(ax, sy.GetPixLo(), ax, sy.GetPixHi());
    Out->ValueOut(1, ay, sx.GetMin());
    Out->ValueOut(sx.GetPixHi() + 2, ay, sx.GetMax());
    Out->ValueOut(ax, sy.GetPixHi() - RowHeight(*Out) - 1, sy.GetMax());
    Out->ValueOut(ax, sy.GetPixLo() + 1, sy.GetMin());
}

void TGrData::DrawSeries(std::int32_t j) {
    // Series 1 to 13 take colours 3 to 15; later ones cycle through 2 to 15.
    std::int32_t c = j + 2;
    if (c > 15) c = 2 + (c - 2) % 14;
    Out->SetColor(c);

    const TXYArray* s = SeriesAt(j);
    if (!s || s->GetLastIndex() < 0) return;
    // A point that is not finite leaves a gap; the line starts afresh after it.
    bool gap = true;
    for (std::int32_t i = 0; i <= s->GetLastIndex(); ++i) {
        double x, y;
        s->GetPoint(i, x, y);
        if (!std::isfinite(x) || !std::isfinite(y)) {
            gap = true;
            continue;
        }
        std::int32_t px, py;
        s->GetPixel(i, px, py);
        if (!s->IsJoined()) {
            Out->MoveTo(px, py);
            Out->LineTo(px + 1, py);
        } else if (gap) {
            Out->MoveTo(px, py);
        } else {
            Out->LineTo(px, py);
        }
        gap = false;
    }
}

// Relies on the colour DrawSeries just chose.
void TGrData::DrawLegendEntry(std::int32_t j) {
    const TXYArray* s = SeriesAt(j);
    if (!s) return;
    const std::int32_t x = Out->Width() - LegendWidth - NoteWidth;
    const std::int32_t ew = Out->TextWidth(" =");
    const std::int32_t th = RowHeight(*Out);
    const std::int32_t y = YScale->GetPixHi() + j * th;
    const std::int32_t ym = y + th / 2;
    Out->Line(x, ym, x + ew / 2, ym);
    Out->TextOut(x + ew, y, -1, s->GetName());
}

void TGrData::DrawNote(std::int32_t k) {
    Out->TextOut(Out->Width() - NoteWidth, YScale->GetPixHi() + k * RowHeight(*Out), Black,
                 GetNote(k));
}

void TGrData::CaptionOut(std::int32_t line, std::uint8_t alignment, const std::string& text) {
    const std::int64_t w = Out->Width();
    const std::int64_t tw = Out->TextWidth(text);
    std::int64_t x = 0;  // left, and any code we do not know
    if (alignment == 1) x = (w - tw) / 2;
    if (alignment == 2) x = w - tw - 1;
    const std::int64_t y = std::int64_t(Out->Height()) - 1 -
                           (std::int64_t(CaptionLines) - line + 1) * Out->TextHeight(text);
    Out->SetColor(Black);
    Out->TextOut(Saturate(x), Saturate(y), Black, text);
}
