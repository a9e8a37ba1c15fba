/*
 * Draws the report chart as a bitmap or as SVG from one layout step. LayoutReport places
 * everything using the text sizes QtTextMeasure gives it, and the resulting figure goes either to
 * FigureImage and PngBytes or to FigureSvg. Measuring and painting both take their font from
 * ReportFont, so text fills the room the layout gave it; a change to the font must reach both.
 */
#include "reportpicture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "figuresvg.h"
#include "pngbytes.h"

namespace {

QFont ReportFont(double size, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Qt fonts take whole pixels above zero, so 10.6 becomes 11 and 0.3 becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setBold(bold);
    // The same metrics in every session, whatever the desktop prefers.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Red is in the third byte here, the reverse of the platform's TColor.
QColor Colour(FigureColour c) {
    return QColor(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF));
}

// A path of fewer than two points draws nothing. A filled one is closed and gets no outline, so
// its width and dash are not used.
void Paint(QPainter& painter, const FigurePath& path) {
    if (path.points.size() < 2) return;
    QPainterPath line(QPointF(path.points[0].x, path.points[0].y));
    for (std::size_t i = 1; i < path.points.size(); ++i)
        line.lineTo(path.points[i].x, path.points[i].y);
    if (path.filled) {
        line.closeSubpath();
        painter.fillPath(line, Colour(path.colour));
        return;
    }
    QPen pen(Colour(path.colour), path.width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    // Qt counts dash lengths in pen widths: a 4 on a pen 2 wide is 8 pixels long. An empty pattern
    // leaves the line solid.
    if (const std::vector<double> pattern = DashPattern(path.dash); !pattern.empty())
        pen.setDashPattern(QList<qreal>(pattern.begin(), pattern.end()));
    painter.strokePath(line, pen);
}

void Paint(QPainter& painter, const FigureText& text) {
    const QFont font = ReportFont(text.size, text.bold);
    const QString s = QString::fromStdString(text.text);
    const double w = QFontMetricsF(font).horizontalAdvance(s);
    double x = text.x;
    // Qt draws from the left end of the baseline, so the anchor is turned into that: at x 100 and
    // width 40, Middle starts at 80 and End at 60.
    if (text.anchor == FigureAnchor::Middle) x -= w / 2;
    if (text.anchor == FigureAnchor::End) x -= w;
    painter.setFont(font);
    painter.setPen(Colour(text.colour));
    painter.drawText(QPointF(x, text.y), s);
}

}  // namespace

double QtTextMeasure::Width(std::string_view text, double size, bool bold) const {
    return QFontMetricsF(ReportFont(size, bold))
        .horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

double QtTextMeasure::Ascent(double size) const {
    return QFontMetricsF(ReportFont(size, false)).ascent();
}

double QtTextMeasure::Descent(double size) const {
    return QFontMetricsF(ReportFont(size, false)).descent();
}

QImage FigureImage(const Figure& figure) {
    QImage image(int(std::lround(figure.width)), int(std::lround(figure.height)),
                 QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(Colour(figure.background));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Items are painted in their order, later ones over earlier ones. Each alternative of the
    // variant needs its own Paint overload to compile.
    for (const FigureItem& item : figure.items)
        std::visit([&](const auto& drawn) { Paint(painter, drawn); }, item);
    return image;
}

std::optional<QByteArray> ReportPng(const ReportData& data, ReportSize size) {
    const QImage image = FigureImage(LayoutReport(data, QtTextMeasure(), size));
    if (image.isNull()) return std::nullopt;
    return PngBytes(image);
}

std::string ReportSvg(const ReportData& data, ReportSize size) {
    // The size is a copy, so the caller's scale stays as it was.
    size.scale = 1;
    return FigureSvg(LayoutReport(data, QtTextMeasure(), size));
}
