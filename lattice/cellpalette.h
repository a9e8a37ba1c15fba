#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "color.h"
#include "lattice.h"

// A picture of the lattice shows each cell as what it reflects: a daisy as
// a grey of its albedo, grey = round(255 x albedo) in each of red, green and
// blue (albedo 0.2 a dark grey of 51, 0.8 a light grey of 204; albedos
// outside 0 to 1 black or white), so that the dark daisies look dark and
// the light ones light. Ground is coloured, never grey, so that no daisy can
// be mistaken for it: bare ground a soil brown, barren ground a blue-grey,
// crossed by darker blue-grey diagonal lines where a cell is HatchFrom
// pixels or more across, so that it stands out from bare ground at a glance.
struct CellColours {
    static constexpr platform::TColor Bare = 0x2B5A8B;         // 0x8B5A2B as RGB
    static constexpr platform::TColor Barren = 0xB89E8C;       // 0x8C9EB8
    static constexpr platform::TColor BarrenLines = 0x735D4E;  // 0x4E5D73
    // The code of a pixel on a barren cell's lines, a code no cell holds.
    static constexpr std::uint8_t Hatch = 0xFE;
    static constexpr std::int32_t HatchFrom = 4;
    // One line every so many pixels, counted across the whole picture, so
    // that the lines run on from one barren cell into the next.
    static constexpr std::int32_t HatchEvery = 4;

    static platform::TColor Grey(double albedo) {
        const auto level = platform::TColor(std::lround(255 * std::clamp(albedo, 0.0, 1.0)));
        return level | level << 8 | level << 16;
    }
};

// A temperature field as a picture: a diverging map centred on the growth's
// optimum, white there, deepening to blue at TemperatureSpan kelvin below
// and to red at as much above, the colours held beyond, in 255 levels with
// Middle white, so that every picture of the field shows it alike.
struct TemperatureColours {
    static constexpr double TemperatureSpan = 20;
    static constexpr std::uint32_t Cold = 0x2166AC;  // RGB
    static constexpr std::uint32_t Hot = 0xB2182B;
    static constexpr int Middle = 127;

    // A cell's level at kelvin, 0 to 2 x Middle.
    static std::uint8_t Level(double kelvin, double centre) {
        const double scaled = std::clamp((kelvin - centre) / TemperatureSpan, -1.0, 1.0);
        return std::uint8_t(std::lround(Middle + Middle * scaled));
    }
    // A level's colour as RGB.
    static std::uint32_t Rgb(int level) {
        const double t = std::min(1.0, std::abs(level - Middle) / double(Middle));
        const std::uint32_t end = level < Middle ? Cold : Hot;
        const auto mix = [t](std::uint32_t channel) {
            return std::uint32_t(std::lround(255 + t * (double(channel) - 255)));
        };
        return mix(end >> 16 & 0xFF) << 16 | mix(end >> 8 & 0xFF) << 8 | mix(end & 0xFF);
    }
};

// The colour of each pixel code in a picture of the lattice: codes 1 to
// Lattice::MaxSpecies the daisies of albedos[k], Bare and Barren ground,
// Hatch the barren cells' lines, and codes nothing holds black.
inline std::array<platform::TColor, 256> CellPalette(
    const std::array<double, Lattice::MaxSpecies + 1>& albedos) {
    std::array<platform::TColor, 256> palette{};
    for (std::size_t k = 1; k < albedos.size(); ++k) palette[k] = CellColours::Grey(albedos[k]);
    palette[Lattice::Bare] = CellColours::Bare;
    palette[Lattice::Barren] = CellColours::Barren;
    palette[CellColours::Hatch] = CellColours::BarrenLines;
    return palette;
}

// Row y of the picture of a width x height lattice whose cells are
// cellSize pixels across: each pixel look[its code], barren cells' lines
// look[CellColours::Hatch]. Every picture of the lattice is made of these
// rows, whatever the pixels hold (a code, a colour), so that all of them
// show the same cells the same way.
template <class Pixel>
void PaintCellRow(const std::uint8_t* cells, std::int32_t width, std::int32_t y,
                  std::int32_t cellSize, const std::array<Pixel, 256>& look, Pixel* out) {
    const std::uint8_t* row = cells + std::size_t(y / cellSize) * std::size_t(width);
    bool barren = false;
    for (std::int32_t x = 0; x < width; ++x) {
        std::fill_n(out + std::ptrdiff_t(x) * cellSize, cellSize, look[row[x]]);
        barren = barren || row[x] == Lattice::Barren;
    }
    if (!barren || cellSize < CellColours::HatchFrom) return;
    const std::int32_t pixels = width * cellSize;
    // Lines rising to the right: x + y a multiple of HatchEvery.
    for (std::int32_t x =
             (CellColours::HatchEvery - y % CellColours::HatchEvery) % CellColours::HatchEvery;
         x < pixels; x += CellColours::HatchEvery)
        if (row[x / cellSize] == Lattice::Barren) out[x] = look[CellColours::Hatch];
}
