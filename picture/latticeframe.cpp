/*
 * Draws a lattice as a palette image, one byte a pixel, from either cell codes or temperatures.
 * Both frame functions size the image, give it a 256-entry colour table and then write each pixel
 * row as indexes into that table. The PNG variants draw through them and turn a null image into an
 * empty result before encoding.
 */
#include "latticeframe.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "cellpalette.h"
#include "pngbytes.h"

namespace {

// TColor keeps red in the low byte and QRgb keeps it in the third, so 0x000000FF becomes
// 0xFFFF0000, opaque red.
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
    // Qt gives a null image for an empty size or a failed allocation; it has no scan lines to
    // write to.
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

QImage TemperatureFrame(const std::vector<double>& kelvin, std::int32_t width, std::int32_t height,
                        std::int32_t cellSize, double centre) {
    QImage image(width * cellSize, height * cellSize, QImage::Format_Indexed8);
    if (image.isNull()) return image;
    // A PNG of a palette, as the cells' frames.
    QList<QRgb> palette;
    // An entry's position is its level, so a pixel byte is the level itself. The top byte makes
    // the colour opaque.
    for (int level = 0; level < 256; ++level)
        palette.append(0xFF000000u | TemperatureColours::Rgb(level));
    image.setColorTable(palette);
    // Levels are worked out once a cell, not once a pixel. The rows below read width times the
    // lattice's height of them, so kelvin must hold that many.
    std::vector<std::uint8_t> levels(kelvin.size());
    for (std::size_t i = 0; i < kelvin.size(); ++i)
        levels[i] = TemperatureColours::Level(kelvin[i], centre);
    for (std::int32_t y = 0; y < image.height(); ++y) {
        // Integer division repeats a lattice row: with cellSize 4, pixel rows 0 to 3 read row 0
        // and pixel row 4 reads row 1.
        const std::uint8_t* row = levels.data() + std::size_t(y / cellSize) * std::size_t(width);
        std::uint8_t* out = image.scanLine(y);
        for (std::int32_t x = 0; x < width; ++x)
            std::fill_n(out + std::ptrdiff_t(x) * cellSize, cellSize, row[x]);
    }
    return image;
}

std::optional<QByteArray> TemperatureFramePng(const std::vector<double>& kelvin, std::int32_t width,
                                              std::int32_t height, std::int32_t cellSize,
                                              double centre) {
    const QImage image = TemperatureFrame(kelvin, width, height, cellSize, centre);
    if (image.isNull()) return std::nullopt;
    return PngBytes(image);
}
