#pragma once

#include <cstdint>
#include <string>

#include "tgrout.h"

// The face a measuring surface draws its texts in, as SVG names it.
struct TSvgFont {
    std::string Family;  // a CSS font-family list
    std::int32_t PixelSize = 0;
    std::int32_t Ascent = 0;  // from the top of a text's cell to its baseline
};

// The chart as an SVG document instead of pixels. The page size and text
// sizes come from a measuring surface, so the chart is laid out exactly as
// on that surface. Each line is a stroke one unit wide between the centres
// of the first and the last pixel the bitmap sets for it, so that a
// renderer at 1:1 covers the same pixels; each text stands on an opaque cell
// of the background colour, as on the bitmap. Lines drawn in one pen between
// two texts share a path, so a curve is one path.
class TSvgGrOut : public TGrOut {
public:
    // The measuring surface must outlive this one; its decimal separator is
    // taken over.
    TSvgGrOut(TGrOut* measure, TSvgFont font);

    void Clear() override;
    std::int32_t TextHeight(const std::string& s) override;
    std::int32_t TextWidth(const std::string& s) override;
    std::int32_t Width() override;
    std::int32_t Height() override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void MoveTo(std::int32_t x, std::int32_t y) override;
    void SetColor(std::int32_t index) override;
    void TextOut(std::int32_t x, std::int32_t y, std::int32_t colour,
                 const std::string& text) override;

    // The page as drawn so far, as a whole document.
    std::string Svg() const;

private:
    struct Point {
        std::int64_t x = 0;
        std::int64_t y = 0;
        bool operator==(const Point&) const = default;
    };

    void AppendPixel(std::string& out, Point p) const;
    void AppendVertex(Point p);
    std::string TailText() const;
    void ClosePath();
    std::string PathElement() const;

    TGrOut* Measure;
    TSvgFont Font;
    std::string Body;  // the elements drawn since the last Clear
    std::int32_t StrokeWidth = 1;
    Point Pen;

    // The open path: its pen, the text of its vertices, and the segment it
    // ends with. That segment's true end is written only once another
    // segment goes on from it; until then the path ends at the segment's
    // last pixel, because the bitmap leaves the end point out.
    bool PathOpen = false;
    platform::TColor PathColor = 0;
    std::int32_t PathWidth = 1;
    std::string PathData;
    std::int32_t SubpathVertices = 0;
    Point LastVertex;
    Point TailEnd;
    Point TailLastPixel;
};
