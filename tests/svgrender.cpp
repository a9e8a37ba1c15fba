/*
 * Pipes the SVG through an rsvg-convert child process and decodes the PNG it prints; problem is
 * written only on failure.
 */
#include "svgrender.h"

#include <QProcess>

QImage RenderSvg(const std::string& svg, int width, int height, std::string& problem) {
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("--format=png"), QStringLiteral("--width=%1").arg(width),
                QStringLiteral("--height=%1").arg(height)});
    if (!rsvg.waitForStarted()) {
        problem = "cannot run rsvg-convert (Debian librsvg2-bin; ./test.sh installs it)";
        return {};
    }
    rsvg.write(QByteArray::fromStdString(svg));
    // Signals end of input once the buffered SVG is written; without it the converter could wait
    // for more and the unlimited wait below never end.
    rsvg.closeWriteChannel();
    rsvg.waitForFinished(-1);
    const QByteArray png = rsvg.readAllStandardOutput();
    // A crash is tested separately, as the exit code means something only after a normal exit.
    if (rsvg.exitStatus() != QProcess::NormalExit || rsvg.exitCode() != 0) {
        problem = "rsvg-convert failed: " + rsvg.readAllStandardError().toStdString();
        return {};
    }
    QImage image = QImage::fromData(png, "PNG");
    if (image.isNull()) {
        problem = "rsvg-convert gave no PNG";
        return {};
    }
    return image.convertToFormat(QImage::Format_RGB32);
}
