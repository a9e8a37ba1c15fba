#pragma once

#include <array>
#include <cstdint>

#include "scanaxis.h"

// The inputs of one sweep of a scan.
struct ScanPoint {
    std::int32_t species = 0;
    double white = 0;
    double black = 0;
    bool heatThenCool = false;
    double deathRate = 0;
    double insulation = 0;

    // Species' albedos are spread from black to white, so the scan leaves
    // out the combinations where black lies above white.
    bool Kept() const { return black <= white; }
};

// Every combination of the six options' values, numbered in a fixed order:
// species slowest, then white, black, heat-then-cool, death rate, and
// insulation fastest.
class ScanGrid {
public:
    // Above this many combinations a run has to take the scan in shards.
    static constexpr std::uint64_t MaxSweeps = 10'000'000;

    enum Option { Species, White, Black, HeatThenCool, DeathRate, Insulation, OptionCount };

    // Starts as the window's inputs with the model's own constants.
    ScanGrid();

    void SetAxis(Option option, ScanAxis axis) { Axes[option] = std::move(axis); }
    const ScanAxis& Axis(Option option) const { return Axes[option]; }

    // False when the number of combinations does not fit in 64 bits.
    bool Count(std::uint64_t& count) const;
    ScanPoint At(std::uint64_t index) const;

private:
    std::array<ScanAxis, OptionCount> Axes;
};
