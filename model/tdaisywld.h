#pragma once

#include <array>
#include <cstdint>

class TGrData;

// One class of ground cover: bare ground (record 0) or a daisy species.
struct TCover {
    double Area = 0;    // fraction of the planet's surface
    double Albedo = 0;  // reflectivity, 0 to 1
    double Temp = 0;    // local temperature, degrees Celsius
    double Growth = 0;  // growth rate per unit of bare ground
    double Change = 0;  // change of Area per unit time in the last growth step
};

// The DaisyWorld planet: bare ground plus up to ten daisy species whose
// albedos are spread from BlackAlbedo to WhiteAlbedo. A sweep settles the
// species at 101 luminosities and writes 13 series into the chart, which the
// world refers to but does not own.
class TDaisyWld {
public:
    static constexpr std::int32_t MaxSpecies = 10;
    static constexpr std::int32_t LastPoint = 100;

    // Settle stops a point after this many passes even if a species still
    // grows. The slowest points of valid inputs need a few thousand passes,
    // so the limit never changes a value; it only bounds the time a point
    // can take should some input never settle.
    static constexpr std::int32_t MaxPasses = 1'000'000;

    explicit TDaisyWld(TGrData* chart);

    void Setup(std::int32_t numSpecies, double whiteAlbedo, double blackAlbedo);
    void Sweep(bool heatThenCool);

    void SeedAreas();
    void GrowSpecies(std::int32_t i);
    bool Unsettled() const;
    void Settle();

    std::int32_t GetNumSpecies() const { return NumSpecies; }
    const TCover& GetCover(std::int32_t i) const { return Cover[std::size_t(i)]; }
    double GetPlanetTemp() const { return PlanetTemp; }
    double GetLifelessTemp() const { return LifelessTemp; }
    double GetLum() const { return Lum; }
    void SetLum(double lum) { Lum = lum; }
    double GetWhiteAlbedo() const { return WhiteAlbedo; }
    double GetBlackAlbedo() const { return BlackAlbedo; }

    // Passes the last Settle made, and those of every point of the last sweep.
    std::int32_t GetPasses() const { return Passes; }
    const std::array<std::int32_t, LastPoint + 1>& GetPassCounts() const { return PassCounts; }

private:
    double BareFraction() const;

    TGrData* Chart;
    std::int32_t NumSpecies = 2;
    std::array<TCover, MaxSpecies + 1> Cover;
    double PlanetTemp = 0;
    double LifelessTemp = 0;
    double Lum = 0;
    double PlanetAlbedo = 0;
    double PlanetT4 = 0;
    double BareArea = 0;
    double BlackAlbedo = 0.2;
    double WhiteAlbedo = 0.8;

    std::int32_t Passes = 0;
    std::array<std::int32_t, LastPoint + 1> PassCounts{};
};
