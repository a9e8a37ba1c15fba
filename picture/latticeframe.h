#pragma once

#include <QByteArray>
#include <QImage>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "lattice.h"

// The sizes a frame is drawn at: a cell's side and the frame's longest
// side, in pixels.
struct LatticeFrameSize {
    static constexpr std::int32_t MaxCell = 64;
    static constexpr std::int32_t MaxSide = 16384;
};

// A lattice's cells as a picture: cell (x, y) a square of cellSize pixels,
// row by row from the top, in the colours of CellPalette (cellpalette.h). A
// cell's code is 0 for bare ground, k for a daisy of species k (1 to 10),
// whose albedo is albedos[k], and 255 for barren ground.
QImage LatticeFrame(const std::vector<std::uint8_t>& cells, std::int32_t width, std::int32_t height,
                    std::int32_t cellSize,
                    const std::array<double, Lattice::MaxSpecies + 1>& albedos);

// The same as PNG bytes, or nothing when Qt cannot encode it.
std::optional<QByteArray> LatticeFramePng(
    const std::vector<std::uint8_t>& cells, std::int32_t width, std::int32_t height,
    std::int32_t cellSize, const std::array<double, Lattice::MaxSpecies + 1>& albedos);

// A temperature field as a picture, cell (x, y) a square of cellSize pixels
// as LatticeFrame's: a diverging map centred on centre (the growth's
// optimum), white there, deepening to blue at TemperatureSpan kelvin below
// and to red at as much above, the colours held beyond. kelvin holds a cell's
// temperature row by row.
struct TemperatureColours {
    static constexpr double TemperatureSpan = 20;
    static constexpr std::uint32_t Cold = 0x2166AC;  // RGB
    static constexpr std::uint32_t Hot = 0xB2182B;
};
QImage TemperatureFrame(const std::vector<double>& kelvin, std::int32_t width, std::int32_t height,
                        std::int32_t cellSize, double centre);
std::optional<QByteArray> TemperatureFramePng(const std::vector<double>& kelvin, std::int32_t width,
                                              std::int32_t height, std::int32_t cellSize,
                                              double centre);
