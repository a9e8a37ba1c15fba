#pragma once

#include <QByteArray>
#include <QImage>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "cellpalette.h"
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
// as LatticeFrame's, in TemperatureColours (cellpalette.h) centred on centre
// (the growth's optimum). kelvin holds a cell's temperature row by row.
QImage TemperatureFrame(const std::vector<double>& kelvin, std::int32_t width, std::int32_t height,
                        std::int32_t cellSize, double centre);
std::optional<QByteArray> TemperatureFramePng(const std::vector<double>& kelvin, std::int32_t width,
                                              std::int32_t height, std::int32_t cellSize,
                                              double centre);
