#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TGrData;

// What one sweep computed: the points of each of its series and the passes
// each point took to settle. A plain value, so that it can be kept, copied
// or handed to another thread; drawing it is a step of its own.
struct TSweep {
    // The window's sweep has points 0 to LastPoint; other sweeps have as
    // many as PointCount() says.
    static constexpr std::int32_t LastPoint = 100;
    static constexpr std::int32_t WindowPoints = LastPoint + 1;
    // The window, its chart and the lanes hold ten species; a sweep outside
    // the window holds up to MostSpecies, settled one point at a time.
    static constexpr std::int32_t MaxSpecies = 10;
    static constexpr std::int32_t MostSpecies = 100;
    // Series numbers as on the chart: species k is series AllDaisy + k.
    enum Slot : std::int32_t { IfNoLife = 1, Temperature = 2, AllDaisy = 3 };
    static constexpr std::int32_t SeriesCount = AllDaisy + MaxSpecies;

    using Points = std::vector<double>;

    // Empty until the first sweep; a world's own sweep starts with the
    // window's points so that the window's runs never allocate.
    TSweep() = default;
    explicit TSweep(std::int32_t points) { Resize(points); }

    std::int32_t NumSpecies = 0;
    Points X;
    Points Luminosity;  // the factor of the model's reference luminosity
    Points IfNoLifeTemp;
    Points PlanetTemp;
    Points AllDaisyCover;
    // Species k at index k - 1, in per cent: at least MaxSpecies series, so
    // that the window's sweeps never allocate, more when NumSpecies is more.
    std::vector<Points> DaisyCover = std::vector<Points>(std::size_t(MaxSpecies));
    std::vector<std::int32_t> Passes;

    std::int32_t PointCount() const { return std::int32_t(X.size()); }
    // Every series gets this many points; those already there keep their
    // values, and a sweep of the same size allocates nothing.
    void Resize(std::int32_t points);
    // Room for this many species' series, each of PointCount() points.
    void ReserveSpecies(std::int32_t species);

    // The Y values of series k (1 to 3 + NumSpecies); nullptr for any other.
    const Points* Series(std::int32_t k) const;
    // The name series k has on the chart or in a table: "If no life", ...,
    // "Daisy 10", and beyond the chart up to "Daisy 100".
    static std::string SeriesName(std::int32_t k);
};

// Writes the series of the sweep's species and of the planet into the
// chart's slots; the slots of species not in use keep what they held. A
// slot with another number of points than the sweep is registered again
// with the sweep's, keeping its visibility.
void WriteSeries(const TSweep& sweep, TGrData& chart);
