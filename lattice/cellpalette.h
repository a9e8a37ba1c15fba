#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "color.h"
#include "lattice.h"
#include "tgrout.h"
#include "tsweep.h"

// The colour of each cell code in a picture of the lattice: a daisy of
// species k in the colour of its curve on the chart, bare ground sand,
// barren ground white, as bare as it gets; codes no cell holds black.
inline std::array<platform::TColor, 256> CellPalette() {
    std::array<platform::TColor, 256> palette{};
    palette[Lattice::Bare] = 0xB0D9E6;
    palette[Lattice::Barren] = 0xF4F4F4;
    // The chart draws series j in colour j + 2 (tgrdatadraw.cpp), and
    // species k is series AllDaisy + k.
    for (std::int32_t k = 1; k <= TSweep::MaxSpecies; ++k)
        palette[std::size_t(k)] = GrColors[std::size_t(TSweep::AllDaisy) + std::size_t(k) + 2];
    return palette;
}
