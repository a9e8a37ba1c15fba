#include "svgchartfont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>

#include "canvas.h"

namespace platform {

TSvgFont SvgChartFont() {
    const QFont font = ChartFont();
    // Measured on a bitmap, as the canvas measures; the face is the one Qt
    // found, with the generic family for viewers that lack it.
    const QImage device(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(font, &device);
    return TSvgFont{QFontInfo(font).family().toStdString() + ", sans-serif", font.pixelSize(),
                    metrics.ascent()};
}

}  // namespace platform
