#include "latticeframe.h"

#include <numeric>

#include "cellpalette.h"
#include "pngbytes.h"

namespace {

QRgb Rgb(platform::TColor colour) {
    return qRgb(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
}

QList<QRgb> Palette(const std::array<double, Lattice::MaxSpecies + 1>& albedos) {
    QList<QRgb> palette;
    for (const platform::TColor colour : CellPalette(albedos)) palette.append(Rgb(colour));
    return palette;
}

}  // namespace

QImage LatticeFrame(const std::vector<std::uint8_t>& cells, std::int32_t width, std::int32_t height,
                    std::int32_t cellSize,
                    const std::array<double, Lattice::MaxSpecies + 1>& albedos) {
    QImage image(width * cellSize, height * cellSize, QImage::Format_Indexed8);
    if (image.isNull()) return image;
    image.setColorTable(Palette(albedos));
    // Each pixel its code, the colour table the codes' colours: a PNG of a
    // palette, a byte a pixel.
    std::array<std::uint8_t, 256> codes{};
    std::iota(codes.begin(), codes.end(), std::uint8_t(0));
    for (std::int32_t y = 0; y < image.height(); ++y)
        PaintCellRow(cells.data(), width, y, cellSize, codes, image.scanLine(y));
    return image;
}

std::optional<QByteArray> LatticeFramePng(
    const std::vector<std::uint8_t>& cells, std::int32_t width, std::int32_t height,
    std::int32_t cellSize, const std::array<double, Lattice::MaxSpecies + 1>& albedos) {
    const QImage image = LatticeFrame(cells, width, height, cellSize, albedos);
    if (image.isNull()) return std::nullopt;
    return PngBytes(image);
}
