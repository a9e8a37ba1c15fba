#pragma once

#include <array>
#include <cstdint>

#include "tsweep.h"
#include "tsweepengine.h"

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
// species at 101 luminosities into a TSweep and, when the world is bound to
// a chart (which it refers to but does not own), writes its 13 series there.
// Each world is independent of every other, so worlds may run at once on
// different threads.
class TDaisyWld {
public:
    static constexpr std::int32_t MaxSpecies = TSweep::MaxSpecies;
    static constexpr std::int32_t LastPoint = TSweep::LastPoint;

    static constexpr double DefaultDeathRate = 0.3;
    static constexpr double DefaultInsulation = 2.06425e9;

    // Settle stops a point after this many passes even if a species still
    // grows. The slowest points of valid inputs need a few thousand passes,
    // so the limit never changes a value; it only bounds the time a point
    // can take should some input never settle.
    static constexpr std::int32_t MaxPasses = 1'000'000;

    // chart may be null: the sweep is then only kept, not drawn.
    explicit TDaisyWld(TGrData* chart);

    // Throws std::invalid_argument for an albedo outside 0 to 1, which has
    // no meaning and would make the model's numbers undefined.
    void Setup(std::int32_t numSpecies, double whiteAlbedo, double blackAlbedo);
    // Settles the 101 points on the world's sweep path; the world's own
    // records are then those point 100 left, as if Settle had run at each
    // point in turn.
    void Sweep(bool heatThenCool);
    // Setup, then Sweep.
    void Run(std::int32_t numSpecies, bool heatThenCool, double whiteAlbedo, double blackAlbedo);

    // How fast daisies die, and how far local temperatures spread from the
    // planet's; the defaults are the model's own constants.
    void SetDeathRate(double rate) { DeathRate = rate; }
    void SetInsulation(double insulation) { Insulation = insulation; }
    double GetDeathRate() const { return DeathRate; }
    double GetInsulation() const { return Insulation; }

    // The lanes of TSweepEngine by default; OnePoint settles each point in
    // turn with Settle, the reference the lanes must match bit for bit.
    void SetSweepPath(TSweepPath path) { Path = path; }
    TSweepPath GetSweepPath() const { return Path; }

    void SeedAreas();
    void GrowSpecies(std::int32_t i);
    bool Unsettled() const;
    // One pass of Settle's loop at the current Lum: the species grow from
    // the areas they hold, and the temperatures are those of the areas the
    // pass started with, as Settle leaves them after its last pass.
    void Pass();
    // Removes the fraction of every species' area, down to the seed cover at
    // the least, as a drought or a harvest would.
    void Cull(double fraction);
    void Settle();

    std::int32_t GetNumSpecies() const { return NumSpecies; }
    const TCover& GetCover(std::int32_t i) const { return Cover[std::size_t(i)]; }
    double GetPlanetTemp() const { return PlanetTemp; }
    double GetLifelessTemp() const { return LifelessTemp; }
    double GetLum() const { return Lum; }
    void SetLum(double lum) { Lum = lum; }
    double GetWhiteAlbedo() const { return WhiteAlbedo; }
    double GetBlackAlbedo() const { return BlackAlbedo; }
    TGrData* GetChart() const { return Chart; }

    // Passes the last Settle made, and those of every point of the last sweep.
    std::int32_t GetPasses() const { return Passes; }
    const std::array<std::int32_t, LastPoint + 1>& GetPassCounts() const { return Result.Passes; }
    // Everything the last sweep computed.
    const TSweep& GetSweep() const { return Result; }

private:
    double BareFraction() const;
    // Writes what Settle left in the records into the sweep's point c.
    void RecordPoint(std::int32_t c);

    TGrData* Chart;
    double DeathRate = DefaultDeathRate;
    double Insulation = DefaultInsulation;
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
    TSweep Result;
    TSweepPath Path = TSweepEngine::DefaultPath();
    TSweepEngine Engine;
};
