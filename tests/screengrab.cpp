// Grabs one window of the X display and checks that the chart is in it: the
// image area, 8 layout pixels in from the top-left corner, holds exactly the
// default chart drawn at the given scale (the window's device pixel ratio),
// pixel for pixel. Saves the grab when given a file name. Exits 0 when the
// chart is there, 1 when not, 2 on misuse.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "calculaterequest.h"
#include "daisychart.h"
#include "image.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tgrdata.h"
#include "timagegrout.h"

namespace {

QImage DefaultChart(double scale) {
    platform::Image image(ChartWidth, ChartHeight, scale);
    TImageGrOut surface(&image);
    const std::unique_ptr<TGrData> chart = MakeDaisyChart(&surface);
    TDaisyWld world(chart.get());
    TextInputs inputs("2", "0.8", "0.2");
    CalculateRequest(inputs, *chart, world);
    QImage picture = image.Picture().copy();
    picture.setDevicePixelRatio(1);
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    double scale = 1;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--scale") == 0) {
        scale = std::atof(argv[2]);
        first = 3;
    }
    if (argc - first < 1 || argc - first > 2 || !(scale >= 1 && scale <= 4)) {
        std::fprintf(stderr, "usage: screengrab [--scale F] WINDOW-ID [OUTPUT.png]\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    bool ok = false;
    const WId window = QString::fromLocal8Bit(argv[first]).toULongLong(&ok, 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!ok || !screen || screen->devicePixelRatio() != 1) {
        std::fprintf(stderr, "screengrab: no window %s, or no screen of ratio 1\n", argv[first]);
        return 2;
    }
    const QImage shot = screen->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
    if (argc - first == 2 && !shot.save(QString::fromLocal8Bit(argv[first + 1]))) {
        std::fprintf(stderr, "screengrab: cannot write %s\n", argv[first + 1]);
        return 2;
    }

    const QImage expected = DefaultChart(scale);
    const int at = int(std::lround(8 * scale));
    const QRect area(QPoint(at, at), expected.size());
    const QImage chart = shot.copy(area);
    std::map<QRgb, long> count;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x) ++count[chart.pixel(x, y) & 0xFFFFFF];
    const bool same = shot.rect().contains(area) && chart == expected;
    std::printf(
        "window %dx%d; chart %dx%d at %d,%d: white %ld, black %ld, red %ld, blue %ld, "
        "green %ld; %s the default chart at scale %g\n",
        shot.width(), shot.height(), chart.width(), chart.height(), at, at, count[0xFFFFFF],
        count[0x000000], count[0xFF0000], count[0x0000FF], count[0x008000], same ? "is" : "is not",
        scale);
    return same ? 0 : 1;
}
