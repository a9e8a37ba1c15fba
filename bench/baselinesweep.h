#pragma once

#include <array>
#include <cstdint>

// The points of one sweep, as RunWorld writes them into series 1 to 3 + n.
struct SweepPoints {
    static constexpr std::int32_t MaxSeries = 13;
    static constexpr std::int32_t Points = 101;

    std::array<double, Points> X{};
    // Y[k - 1][c]: series k at point c.
    std::array<std::array<double, Points>, MaxSeries> Y{};
    std::int64_t Passes = 0;
};

// The sweep with nothing around it: one function over local doubles, no
// chart, no calls per species. It writes what RunWorld writes, bit for bit.
// numSpecies is 0 to 10.
void BaselineSweep(std::int32_t numSpecies, bool heatThenCool, double whiteAlbedo,
                   double blackAlbedo, SweepPoints& out);
