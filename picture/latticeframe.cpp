#include "latticeframe.h"

#include <algorithm>

#include "pngbytes.h"
#include "tgrout.h"
#include "tsweep.h"

namespace {

QRgb Rgb(platform::TColor colour) {
    return qRgb(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
}

// The chart draws series j in colour j + 2 (tgrdatadraw.cpp), and species k
// is series AllDaisy + k.
QList<QRgb> Palette() {
    QList<QRgb> palette(256, qRgb(0, 0, 0));
    palette[0] = qRgb(0xE6, 0xD9, 0xB0);    // bare ground: sand
    palette[255] = qRgb(0xF4, 0xF4, 0xF4);  // barren ground: white, as bare as it gets
    for (std::int32_t k = 1; k <= TSweep::MaxSpecies; ++k)
        palette[k] = Rgb(GrColors[std::size_t(TSweep::AllDaisy) + std::size_t(k) + 2]);
    return palette;
}

}  // namespace

QImage LatticeFrame(const std::vector<std::uint8_t>& cells, std::int32_t width, std::int32_t height,
                    std::int32_t cellSize) {
    QImage image(width * cellSize, height * cellSize, QImage::Format_Indexed8);
    if (image.isNull()) return image;
    image.setColorTable(Palette());
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = cells.data() + std::size_t(y) * std::size_t(width);
        for (std::int32_t dy = 0; dy < cellSize; ++dy) {
            uchar* line = image.scanLine(y * cellSize + dy);
            for (std::int32_t x = 0; x < width; ++x)
                std::fill_n(line + std::ptrdiff_t(x) * cellSize, cellSize, row[x]);
        }
    }
    return image;
}

std::optional<QByteArray> LatticeFramePng(const std::vector<std::uint8_t>& cells,
                                          std::int32_t width, std::int32_t height,
                                          std::int32_t cellSize) {
    const QImage image = LatticeFrame(cells, width, height, cellSize);
    if (image.isNull()) return std::nullopt;
    return PngBytes(image);
}
