#include "canvas.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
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

// Pixel i of the n pixels (the end point excluded) advances i steps along the
// major axis and round(i * minor / n) steps along the other, halves away from
// the start. Only the steps that land inside the bitmap on the major axis are
// visited, so a line's cost is bounded by the bitmap's size whatever its ends.
void ThinLine(QImage& image, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              QRgb colour) {
    if (image.isNull()) return;
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    if (n == 0) return;
    const std::uint64_t minor = std::uint64_t(xMajor ? std::llabs(dy) : std::llabs(dx));
    const std::int64_t stepX = dx < 0 ? -1 : 1;
    const std::int64_t stepY = dy < 0 ? -1 : 1;

    Pixels px(image);
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    if (xMajor)
        ClipSteps(x0, stepX, px.width, n, lo, hi);
    else
        ClipSteps(y0, stepY, px.height, n, lo, hi);
    if (lo >= hi) return;

    // i * minor < 2^64 because both are below 2^32.
    const std::uint64_t un = std::uint64_t(n);
    const std::uint64_t start = std::uint64_t(lo) * minor;
    std::int64_t whole = std::int64_t(start / un);
    std::uint64_t rest = start % un;
    for (std::int64_t i = lo; i < hi; ++i) {
        const std::int64_t offset = whole + (2 * rest >= un ? 1 : 0);
        const std::int64_t x = xMajor ? x0 + stepX * i : x0 + stepX * offset;
        const std::int64_t y = xMajor ? y0 + stepY * offset : y0 + stepY * i;
        if (x >= 0 && x < px.width && y >= 0 && y < px.height) px.Row(y)[x] = colour;
        rest += minor;
        if (rest >= un) {
            rest -= un;
            ++whole;
        }
    }
}

std::int32_t Saturate(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

QFont ChartFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    // Pinned rather than taken from the desktop, so text widths, and with them
    // the chart's layout, are the same in every session.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

Canvas::Canvas(QImage& image, std::function<void()> handler)
    : bitmap(image), onChange(std::move(handler)), font(ChartFont()), metrics(font, &image) {}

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
    if (Pen.Width <= 1) {
        ThinLine(bitmap, penX, penY, x, y, ToQRgb(Pen.Color));
    } else if (!bitmap.isNull()) {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(
            QPen(QColor(ToQRgb(Pen.Color)), Pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPoint(penX, penY), QPoint(x, y));
    }
    penX = x;
    penY = y;
    Changed();
}

// Leaves the current position at the right end of the text cell's top edge.
void Canvas::TextOut(std::int32_t x, std::int32_t y, const std::string& text) {
    const QString s = QString::fromStdString(text);
    const std::int64_t w = metrics.horizontalAdvance(s);
    const std::int64_t h = metrics.height();
    Fill(bitmap, x, y, x + w, y + h, ToQRgb(Brush.Color));
    // Glyphs may overhang their cell a little; a cell further off the bitmap
    // than its own height cannot reach it.
    const bool nearBitmap =
        x + w + h > 0 && x - h < bitmap.width() && y + 2 * h > 0 && y - h < bitmap.height();
    if (!s.isEmpty() && !bitmap.isNull() && nearBitmap) {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(QColor(ToQRgb(Font.Color)));
        painter.drawText(QPoint(x, y + metrics.ascent()), s);
    }
    penX = Saturate(x + w);
    penY = y;
    Changed();
}

std::int32_t Canvas::TextWidth(const std::string& text) const {
    return metrics.horizontalAdvance(QString::fromStdString(text));
}

std::int32_t Canvas::TextHeight(const std::string&) const {
    return metrics.height();
}

void Canvas::Changed() {
    if (onChange) onChange();
}

}  // namespace platform
