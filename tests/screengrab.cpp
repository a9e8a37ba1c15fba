// Grabs one window of the X display and checks that the chart is in it: the
// image area at (8, 8) mostly white, with the red, blue and green of the
// first three curves and black axes and text. Saves the grab when given a
// file name. Exits 0 when the chart is there, 1 when not, 2 on misuse.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <cstdio>
#include <map>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: screengrab WINDOW-ID [OUTPUT.png]\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    bool ok = false;
    const WId window = QString::fromLocal8Bit(argv[1]).toULongLong(&ok, 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!ok || !screen) {
        std::fprintf(stderr, "screengrab: no window %s or no screen\n", argv[1]);
        return 2;
    }
    const QImage shot = screen->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
    if (argc == 3 && !shot.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "screengrab: cannot write %s\n", argv[2]);
        return 2;
    }

    const QRect chart = QRect(8, 8, 601, 305).intersected(shot.rect());
    std::map<QRgb, long> count;
    for (int y = chart.top(); y <= chart.bottom(); ++y)
        for (int x = chart.left(); x <= chart.right(); ++x) ++count[shot.pixel(x, y) & 0xFFFFFF];
    const long white = count[0xFFFFFF], black = count[0x000000], red = count[0xFF0000],
               blue = count[0x0000FF], green = count[0x008000];
    std::printf("window %dx%d; chart area: white %ld, black %ld, red %ld, blue %ld, green %ld\n",
                shot.width(), shot.height(), white, black, red, blue, green);
    const bool found = white > 601L * 305 / 2 && black > 100 && red > 20 && blue > 20 && green > 20;
    return found ? 0 : 1;
}
