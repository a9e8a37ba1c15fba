#include "canvas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

// Pixel rows of an RGB32 bitmap, fetched once per operation: bits() detaches
// a shared image, and doing that per pixel would cost a check each time.
class Pixels {
public:
    explicit Pixels(QImage& image)
        : bits(image.bits()),
          stride(image.bytesPerLine()),
          width(image.width()),
          height(image.height()) {}

    QRgb* Row(std::int64_t y) const {
        return reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride);
    }

    uchar* bits;
    qsizetype stride;
    std::int64_t width;
    std::int64_t height;
};

void Fill(QImage& image, std::int64_t left, std::int64_t top, std::int64_t right,
          std::int64_t bottom, QRgb colour) {
    if (image.isNull()) return;
    Pixels px(image);
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min(right, px.width);
    bottom = std::min(bottom, px.height);
    if (left >= right || top >= bottom) return;
    for (std::int64_t y = top; y < bottom; ++y) {
        QRgb* row = px.Row(y);
        std::fill(row + left, row + right, colour);
    }
}

// The half-open range [lo, hi) of steps i in [0, n) for which a + step * i
// lies in [0, size).
void ClipSteps(std::int64_t a, std::int64_t step, std::int64_t size, std::int64_t n,
               std::int64_t& lo, std::int64_t& hi) {
    if (step > 0) {
        lo = -a;
        hi = size - a;
    } else {
        lo = a - size + 1;
        hi = a + 1;
    }
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min(hi, n);
}

// Pixel i of the n pixels (the end point excluded) lies i steps along the
// longer axis and round(i * minor / n) steps along the other, halves away
// from the start. Only the steps that land inside the bitmap on the longer
// axis are visited, so a line costs at most the bitmap's size whatever its
// ends.
void ThinLine(QImage& image, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              QRgb colour) {
    if (image.isNull()) return;
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0) return;
    const std::uint64_t minor = std::uint64_t(std::min(std::llabs(dx), std::llabs(dy)));

    Pixels px(image);
    const std::int64_t rowPixels = px.stride / std::int64_t(sizeof(QRgb));
    const std::int64_t stepX = dx < 0 ? -1 : 1;
    const std::int64_t stepY = dy < 0 ? -1 : 1;
    const std::int64_t a0 = xMajor ? x0 : y0;
    const std::int64_t b0 = xMajor ? y0 : x0;
    const std::int64_t stepA = xMajor ? stepX : stepY;
    const std::int64_t stepB = xMajor ? stepY : stepX;
    const std::int64_t sizeA = xMajor ? px.width : px.height;
    const std::int64_t sizeB = xMajor ? px.height : px.width;
    const std::int64_t moveA = xMajor ? stepX : stepY * rowPixels;
    const std::int64_t moveB = xMajor ? stepY * rowPixels : stepX;

    std::int64_t lo = 0;
    std::int64_t hi = 0;
    ClipSteps(a0, stepA, sizeA, n, lo, hi);
    if (lo >= hi) return;

    // round(i * minor / n) = floor((i * minor + n / 2) / n); i * minor + n / 2
    // stays below 2^64 because i < n < 2^32 and minor <= n.
    const auto un = std::uint64_t(n);
    const std::uint64_t start = std::uint64_t(lo) * minor + un / 2;
    std::uint64_t rest = start % un;
    std::int64_t b = b0 + stepB * std::int64_t(start / un);
    const std::int64_t a = a0 + stepA * lo;
    std::int64_t index = xMajor ? b * rowPixels + a : a * rowPixels + b;
    QRgb* pixels = px.Row(0);
    for (std::int64_t i = lo; i < hi; ++i) {
        if (b >= 0 && b < sizeB) {
            pixels[index] = colour;
        } else if ((stepB > 0) == (b >= sizeB)) {
            break;  // past the bitmap for good
        }
        index += moveA;
        rest += minor;
        if (rest >= un) {
            rest -= un;
            b += stepB;
            index += moveB;
        }
    }
}

// Glyphs are drawn without antialiasing, so each pixel is either ink or not,
// and at integer positions their shapes do not depend on where they stand.
// A margin of one text height around the cell catches overhanging glyphs.
std::vector<QPoint> InkOf(const QFont& font, const QFontMetrics& metrics, const QString& text,
                          int width) {
    std::vector<QPoint> ink;
    if (text.isEmpty()) return ink;
    const int margin = metrics.height();
    QImage scratch(width + 2 * margin, 3 * margin, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(margin, margin + metrics.ascent()), text);
    }
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < scratch.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x)
            if (row[x] != white) ink.emplace_back(x - margin, y - margin);
    }
    return ink;
}

std::int32_t Saturate(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

QFont ChartFont(double scale) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(int(std::lround(11 * scale)));
    font.setStyleStrategy(QFont::NoAntialias);
    // Pinned rather than taken from the desktop, so text widths, and with them
    // the chart's layout, are the same in every session.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

namespace {

// The drawing code writes whole 32-bit pixels.
QImage& InRgb32(QImage& image) {
    if (!image.isNull() && image.format() != QImage::Format_RGB32 &&
        image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_RGB32);
    return image;
}

}  // namespace

Canvas::Canvas(QImage& image, std::function<void()> handler, double scale)
    : bitmap(InRgb32(image)),
      onChange(std::move(handler)),
      font(ChartFont(scale)),
      metrics(font, &image) {}

Rect Canvas::ClipRect() const {
    return Rect{0, 0, bitmap.width(), bitmap.height()};
}

void Canvas::FillRect(const Rect& r) {
    Fill(bitmap, r.Left, r.Top, r.Right, r.Bottom, ToQRgb(Brush.Color));
    Changed();
}

void Canvas::MoveTo(std::int32_t x, std::int32_t y) {
    penX = x;
    penY = y;
}

void Canvas::LineTo(std::int32_t x, std::int32_t y) {
    // A wide pen is the thin line stamped with a square: the same rule at
    // every width, end point still left out.
    const std::int64_t width = std::max(Pen.Width, 1);
    const std::int64_t lo = -(width - 1) / 2;
    for (std::int64_t oy = lo; oy < lo + width; ++oy)
        for (std::int64_t ox = lo; ox < lo + width; ++ox)
            ThinLine(bitmap, penX + ox, penY + oy, x + ox, y + oy, ToQRgb(Pen.Color));
    penX = x;
    penY = y;
    Changed();
}

void Canvas::TextOut(std::int32_t x, std::int32_t y, const std::string& text) {
    const TextRun& run = Run(text, true);
    const std::int64_t h = metrics.height();
    Fill(bitmap, x, y, std::int64_t(x) + run.Width, y + h, ToQRgb(Brush.Color));
    if (!bitmap.isNull() && !run.Ink.empty()) {
        Pixels px(bitmap);
        const QRgb colour = ToQRgb(Font.Color);
        for (const QPoint& p : run.Ink) {
            const std::int64_t ix = std::int64_t(x) + p.x();
            const std::int64_t iy = std::int64_t(y) + p.y();
            if (ix >= 0 && ix < px.width && iy >= 0 && iy < px.height) px.Row(iy)[ix] = colour;
        }
    }
    penX = Saturate(std::int64_t(x) + run.Width);
    penY = y;
    Changed();
}

std::int32_t Canvas::TextWidth(const std::string& text) const {
    return Run(text, false).Width;
}

std::int32_t Canvas::TextHeight(const std::string&) const {
    return metrics.height();
}

Canvas::TextRun& Canvas::Run(const std::string& text, bool withInk) const {
    constexpr std::size_t kMaxRuns = 512;
    auto it = runs.find(text);
    if (it == runs.end()) {
        if (runs.size() >= kMaxRuns) runs.clear();
        const QString s = QString::fromStdString(text);
        it = runs.emplace(text, TextRun{metrics.horizontalAdvance(s), false, {}}).first;
    }
    TextRun& run = it->second;
    if (withInk && !run.Drawn) {
        run.Ink = InkOf(font, metrics, QString::fromStdString(text), run.Width);
        run.Drawn = true;
    }
    return run;
}

void Canvas::Changed() {
    if (onChange) onChange();
}

}  // namespace platform
