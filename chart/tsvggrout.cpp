#include "tsvggrout.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>
#include <utility>

namespace {

const platform::TColor Background = GrColors[0];

std::string ColorText(platform::TColor c) {
    constexpr std::string_view hex = "0123456789abcdef";
    std::string text = "#";
    for (const int shift : {0, 8, 16}) {
        const unsigned byte = (c >> shift) & 0xFFu;
        text += hex[byte >> 4];
        text += hex[byte & 0xFu];
    }
    return text;
}

// Every coordinate is a whole or a half unit, so it is kept and written in
// halves, exactly.
void AppendHalves(std::string& out, std::int64_t halves) {
    if (halves < 0) out += '-';
    const std::uint64_t magnitude = halves < 0 ? 0 - std::uint64_t(halves) : std::uint64_t(halves);
    out += std::to_string(magnitude / 2);
    if (magnitude % 2 != 0) out += ".5";
}

void AppendReplacement(std::string& out) {
    out += "\xEF\xBF\xBD";  // U+FFFD
}

// The length of the well-formed UTF-8 sequence at the start of s whose
// code point XML allows, or 0.
std::size_t XmlCharLength(std::string_view s) {
    const auto byte = [&s](std::size_t i) { return std::uint8_t(s[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) return lead >= 0x20 ? 1 : 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF) return 0;
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) return 0;
    return length;
}

// Texts are bytes meant as UTF-8, as Qt reads them. What XML cannot hold
// (broken sequences, control characters) becomes U+FFFD, as Qt shows a
// broken sequence; tabs and line breaks are kept as character references.
void AppendEscaped(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const char c = text.front();
        std::size_t used = 1;
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"') {
            out += "&quot;";
        } else if (c == '\t' || c == '\n' || c == '\r') {
            out += "&#" + std::to_string(int(c)) + ';';
        } else if (const std::size_t length = XmlCharLength(text); length > 0) {
            out.append(text.substr(0, length));
            used = length;
        } else {
            AppendReplacement(out);
        }
        text.remove_prefix(used);
    }
}

// Appends name="value" after a space.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendEscaped(out, value);
    out += '"';
}

void AppendAttribute(std::string& out, std::string_view name, std::int64_t value) {
    AppendAttribute(out, name, std::to_string(value));
}

std::int32_t Saturate(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

TSvgGrOut::TSvgGrOut(TGrOut* measure, TSvgFont font) : Measure(measure), Font(std::move(font)) {
    SetDecimalSeparator(measure->GetDecimalSeparator());
}

void TSvgGrOut::Clear() {
    // Everything drawn so far lies under the new background.
    Body.clear();
    PathOpen = false;
    PathData.clear();
    SubpathVertices = 0;
}

std::int32_t TSvgGrOut::TextHeight(const std::string& s) {
    return Measure->TextHeight(s);
}

std::int32_t TSvgGrOut::TextWidth(const std::string& s) {
    return Measure->TextWidth(s);
}

std::int32_t TSvgGrOut::Width() {
    return Measure->Width();
}

std::int32_t TSvgGrOut::Height() {
    return Measure->Height();
}

void TSvgGrOut::MoveTo(std::int32_t x, std::int32_t y) {
    Pen = {x, y};
}

void TSvgGrOut::LineTo(std::int32_t x, std::int32_t y) {
    const Point from = Pen;
    const Point to{x, y};
    Pen = to;

    // The bitmap's pixels: i steps along the longer axis and round(i *
    // minor / n) along the other, halves away from the start, for i < n.
    const std::int64_t dx = to.x - from.x;
    const std::int64_t dy = to.y - from.y;
    const auto adx = std::uint64_t(dx < 0 ? -dx : dx);
    const auto ady = std::uint64_t(dy < 0 ? -dy : dy);
    const std::uint64_t n = std::max(adx, ady);
    if (n == 0) return;
    const std::uint64_t minor = std::min(adx, ady);
    const auto along = std::int64_t(n - 1);
    const auto across = std::int64_t(((n - 1) * minor + n / 2) / n);
    const std::int64_t sx = dx < 0 ? -1 : 1;
    const std::int64_t sy = dy < 0 ? -1 : 1;
    const Point last = adx >= ady ? Point{from.x + sx * along, from.y + sy * across}
                                  : Point{from.x + sx * across, from.y + sy * along};

    if (PathOpen && (PathColor != PenColor || PathWidth != StrokeWidth)) ClosePath();
    if (!PathOpen) {
        PathOpen = true;
        PathColor = PenColor;
        PathWidth = StrokeWidth;
    }
    if (SubpathVertices > 0 && TailEnd == from) {
        AppendVertex(from);
    } else {
        PathData += TailText();
        PathData += 'M';
        SubpathVertices = 0;
        AppendVertex(from);
    }
    TailEnd = to;
    TailLastPixel = last;
}

void TSvgGrOut::SetColor(std::int32_t index) {
    TGrOut::SetColor(index);
    // As on the bitmap, the pen takes its width when its colour is set.
    StrokeWidth = std::max(PenWidth, 1);
}

void TSvgGrOut::TextOut(std::int32_t x, std::int32_t y, std::int32_t colour,
                        const std::string& text) {
    ChooseFontColor(colour);
    ClosePath();
    const std::int32_t w = TextWidth(text);
    const std::int32_t h = TextHeight(text);
    if (w > 0 && h > 0) {
        Body += "<rect";
        AppendAttribute(Body, "x", x);
        AppendAttribute(Body, "y", y);
        AppendAttribute(Body, "width", w);
        AppendAttribute(Body, "height", h);
        AppendAttribute(Body, "fill", ColorText(Background));
        Body += "/>";
    }
    if (!text.empty()) {
        Body += "<text";
        AppendAttribute(Body, "x", x);
        AppendAttribute(Body, "y", std::int64_t(y) + Font.Ascent);
        AppendAttribute(Body, "font-family", Font.Family);
        AppendAttribute(Body, "font-size", std::to_string(Font.PixelSize) + "px");
        AppendAttribute(Body, "fill", ColorText(FontColor));
        Body += '>';
        AppendEscaped(Body, text);
        Body += "</text>";
    }
    if ((w > 0 && h > 0) || !text.empty()) Body += '\n';
    // Where the bitmap leaves its pen: the top-right corner of the cell.
    Pen = {Saturate(std::int64_t(x) + w), y};
}

std::string TSvgGrOut::Svg() const {
    const std::int32_t w = Measure->Width();
    const std::int32_t h = Measure->Height();
    std::string svg = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    svg += "\n<svg";
    AppendAttribute(svg, "xmlns", "http://www.w3.org/2000/svg");
    AppendAttribute(svg, "version", "1.1");
    AppendAttribute(svg, "width", w);
    AppendAttribute(svg, "height", h);
    AppendAttribute(svg, "viewBox", "0 0 " + std::to_string(w) + ' ' + std::to_string(h));
    // Pixel agreement before smoothness; square caps make a one-pixel line
    // a square.
    AppendAttribute(svg, "shape-rendering", "crispEdges");
    AppendAttribute(svg, "stroke-linecap", "square");
    AppendAttribute(svg, "stroke-linejoin", "round");
    AppendAttribute(svg, "xml:space", "preserve");
    svg += ">\n<rect";
    AppendAttribute(svg, "width", w);
    AppendAttribute(svg, "height", h);
    AppendAttribute(svg, "fill", ColorText(Background));
    svg += "/>\n";
    svg += Body;
    if (PathOpen) svg += PathElement();
    svg += "</svg>\n";
    return svg;
}

void TSvgGrOut::AppendPixel(std::string& out, Point p) const {
    // A w-pixel pen covers a w x w square from -(w - 1) / 2 around each
    // pixel; the stroke runs through the square's centre.
    const std::int64_t offset = 2 * (-(std::int64_t(PathWidth) - 1) / 2) + PathWidth;
    AppendHalves(out, 2 * p.x + offset);
    out += ',';
    AppendHalves(out, 2 * p.y + offset);
}

void TSvgGrOut::AppendVertex(Point p) {
    if (SubpathVertices > 0) PathData += ' ';
    AppendPixel(PathData, p);
    LastVertex = p;
    ++SubpathVertices;
}

std::string TSvgGrOut::TailText() const {
    std::string text;
    if (SubpathVertices == 0) return text;
    if (TailLastPixel != LastVertex) {
        text += ' ';
        AppendPixel(text, TailLastPixel);
    } else if (SubpathVertices == 1) {
        // A segment of one pixel: with square caps a subpath of one point
        // is stroked as a square.
        text += "h0";
    }
    return text;
}

void TSvgGrOut::ClosePath() {
    if (!PathOpen) return;
    Body += PathElement();
    PathOpen = false;
    PathData.clear();
    SubpathVertices = 0;
}

std::string TSvgGrOut::PathElement() const {
    std::string element = "<path";
    AppendAttribute(element, "d", PathData + TailText());
    AppendAttribute(element, "fill", "none");
    AppendAttribute(element, "stroke", ColorText(PathColor));
    AppendAttribute(element, "stroke-width", PathWidth);
    element += "/>\n";
    return element;
}
