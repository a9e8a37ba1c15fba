#pragma once

#include <array>
#include <cstdint>
#include <string>

class TGrData;

// What one sweep computed: the 101 points of each of its series and the
// passes each point took to settle. A plain value, so that it can be kept,
// copied or handed to another thread; drawing it is a step of its own.
struct TSweep {
    static constexpr std::int32_t LastPoint = 100;
    static constexpr std::int32_t MaxSpecies = 10;
    // Series numbers as on the chart: species k is series AllDaisy + k.
    enum Slot : std::int32_t { IfNoLife = 1, Temperature = 2, AllDaisy = 3 };
    static constexpr std::int32_t SeriesCount = AllDaisy + MaxSpecies;

    using Points = std::array<double, LastPoint + 1>;

    std::int32_t NumSpecies = 0;
    Points X{};
    Points IfNoLifeTemp{};
    Points PlanetTemp{};
    Points AllDaisyCover{};
    std::array<Points, MaxSpecies> DaisyCover{};  // species k at index k - 1, in per cent
    std::array<std::int32_t, LastPoint + 1> Passes{};

    // The Y values of series k (1 to 3 + NumSpecies); nullptr for any other.
    const Points* Series(std::int32_t k) const;
    // The name series k has on the chart: "If no life", ..., "Daisy 10".
    static std::string SeriesName(std::int32_t k);
};

// Writes the series of the sweep's species and of the planet into the
// chart's slots; the slots of species not in use keep what they held.
void WriteSeries(const TSweep& sweep, TGrData& chart);
