#include "latticeframe.h"

#include <algorithm>

#include "cellpalette.h"
#include "pngbytes.h"

namespace {

QRgb Rgb(platform::TColor colour) {
    return qRgb(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
}

QList<QRgb> Palette() {
    QList<QRgb> palette;
    for (const platform::TColor colour : CellPalette()) palette.append(Rgb(colour));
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
