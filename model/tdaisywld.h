#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "steadystates.h"
#include "tmodelconstants.h"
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

// A sweep of the luminosity factor (1 is the model's reference luminosity)
// from From up to To in Points evenly spaced points, both ends included.
struct TLumRange {
    double From = 0.6;
    double To = 1.491;
    std::int32_t Points = 100;
};

// The DaisyWorld planet: bare ground plus up to ten daisy species whose
// albedos are spread from BlackAlbedo to WhiteAlbedo, or up to a hundred
// given one by one (no more than ten on a chart). A sweep settles the
// species at the window's 101 luminosities (or along a TLumRange) into a
// TSweep and, when the world is bound to a chart (which it refers to but
// does not own), writes its 13 series there. Each world is independent of
// every other, so worlds may run at once on different threads.
class TDaisyWld {
public:
    static constexpr std::int32_t MaxSpecies = TSweep::MaxSpecies;
    static constexpr std::int32_t MostSpecies = TSweep::MostSpecies;
    static constexpr std::int32_t LastPoint = TSweep::LastPoint;

    static constexpr double DefaultDeathRate = TModelConstants{}.DeathRate;
    static constexpr double DefaultInsulation = TModelConstants{}.Insulation;
    // The default pass limit; see TModelConstants.
    static constexpr std::int32_t MaxPasses = TModelConstants{}.MaxPasses;

    // chart may be null: the sweep is then only kept, not drawn.
    explicit TDaisyWld(TGrData* chart);

    // Throws std::invalid_argument for an albedo outside 0 to 1, which has
    // no meaning and would make the model's numbers undefined.
    void Setup(std::int32_t numSpecies, double whiteAlbedo, double blackAlbedo);
    // The species' albedos given one by one, in their order, instead of
    // spread; White and BlackAlbedo become their highest and lowest. Throws
    // std::invalid_argument for none or more than MostSpecies, an albedo
    // outside 0 to 1, or one given twice (two species of one albedo are one
    // species split in two, with no single steady state).
    void Setup(std::span<const double> albedos);
    // Settles the points of a sweep: the window's 101, or those of the
    // luminosity range, rising and with heatThenCool falling back to the
    // start. The world's own records are then those the last point left, as
    // if Settle (or with memory SettleAreas) had run at each point in turn.
    void Sweep(bool heatThenCool);
    // Readies a sweep without settling it (a sweep by the equilibrium rule,
    // which the lanes do not know, is settled here, and its work has no
    // points), for an engine that settles the
    // sweeps of many worlds together: the points' luminosities, X and
    // factors go into the world's sweep, and the work returned settles the
    // rest of it there. The world's records are left as they are.
    TSweepWork PlanSweep(bool heatThenCool);
    // Setup, then Sweep.
    void Run(std::int32_t numSpecies, bool heatThenCool, double whiteAlbedo, double blackAlbedo);
    // Once *stop is set, a sweep settles no further point and returns, the
    // rest of its points left as they were (see TSweepEngine::SetStop).
    void SetStop(const std::atomic<bool>* stop) { Engine.SetStop(stop); }

    // Throws std::invalid_argument for a seed cover outside (0, 1), a bare
    // albedo outside 0 to 1 or a pass limit below 1, for which the model's
    // bounds no longer hold. The species' areas are left as they are.
    void SetConstants(const TModelConstants& constants);
    const TModelConstants& GetConstants() const { return Constants; }
    void SetDeathRate(double rate) {
        Constants.DeathRate = rate;
        FinderChecked = false;
    }
    void SetInsulation(double insulation) {
        Constants.Insulation = insulation;
        FinderChecked = false;
    }
    double GetDeathRate() const { return Constants.DeathRate; }
    double GetInsulation() const { return Constants.Insulation; }

    // Without a range a sweep is the window's. Throws std::invalid_argument
    // for a range of fewer than two points.
    void SetLumRange(const std::optional<TLumRange>& range);
    const std::optional<TLumRange>& GetLumRange() const { return LumRange; }

    // With memory each point after the first starts from the areas the
    // point before ended with, not from the seed, so the points are settled
    // one after another whatever the sweep path.
    void SetMemory(bool memory) { Memory = memory; }
    bool GetMemory() const { return Memory; }

    // The lanes of TSweepEngine by default; OnePoint settles each point in
    // turn with Settle, the reference the lanes must match bit for bit.
    void SetSweepPath(TSweepPath path) { Path = path; }
    TSweepPath GetSweepPath() const { return Path; }

    void SeedAreas();
    void GrowSpecies(std::int32_t i);
    bool Unsettled() const;
    // Seeds the areas, then settles them at the current Lum.
    void Settle();
    // Settles at the current Lum from the areas the world holds. As after
    // Settle, the temperatures are those of the last pass's start.
    void SettleAreas();

    // One pass of the growth rule at the current Lum, the very pass
    // settling makes; the temperatures are then those of the areas the pass
    // left.
    void Pass();
    // Removes this fraction (0 to 1) of every species' area, each floored at
    // the seed cover; the temperatures are then those of the areas left.
    // Throws std::invalid_argument for any other fraction.
    void Cull(double fraction);
    // The planet's albedo and temperatures for the areas the world holds at
    // the current Lum.
    void UpdateTemps();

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
    const std::vector<std::int32_t>& GetPassCounts() const { return Result.Passes; }
    // Everything the last sweep computed.
    const TSweep& GetSweep() const { return Result; }

private:
    // The equilibrium rule: passes stop when no species moves by more than
    // EquilibriumChange; a steady state is solved for once they move by less
    // than SnapChange, again every SnapInterval passes, and taken when every
    // area is within SnapDistance of it.
    static constexpr double EquilibriumChange = 1e-12;
    static constexpr double SnapChange = 1e-6;
    static constexpr double SnapDistance = 1e-4;
    static constexpr std::int32_t SnapInterval = 256;
    void SettleToEquilibrium(double flux);
    // The steady states of the world's species and constants, found once
    // for all the points of its sweeps while they stay the same; shared by
    // copies of the world, as it never changes.
    const TSteadyStateFinder& StateFinder();
    bool Near(std::span<const double> area, double distance) const;
    // Takes attractor k as the point's areas.
    void Take(std::int32_t k);

    double BareFraction() const;
    // The planet's albedo and heat from the areas at the start of a pass.
    void Irradiate(double flux);
    void Grow(double flux);
    // The luminosity of every point of the sweep, into PointLum, X and
    // Luminosity.
    void PlanPoints(bool heatThenCool);
    // The points and the work of a sweep, whatever its rule.
    TSweepWork Plan(bool heatThenCool);
    // Writes what Settle left in the records into the sweep's point c.
    void RecordPoint(std::int32_t c);

    TGrData* Chart;
    TModelConstants Constants;
    std::optional<TLumRange> LumRange;
    bool Memory = false;
    std::int32_t NumSpecies = 2;
    std::array<TCover, MostSpecies + 1> Cover;
    double PlanetTemp = 0;
    double LifelessTemp = 0;
    double Lum = 0;
    double PlanetAlbedo = 0;
    double PlanetT4 = 0;
    double BareArea = 0;
    double BlackAlbedo = 0.2;
    double WhiteAlbedo = 0.8;

    std::int32_t Passes = 0;
    TSweep Result{TSweep::WindowPoints};
    TSweep::Points PointLum = TSweep::Points(std::size_t(TSweep::WindowPoints));
    TSweepPath Path = TSweepEngine::DefaultPath();
    TSweepEngine Engine;
    std::shared_ptr<const TSteadyStateFinder> Finder;
    // Whether the finder is known to be the planet's since the species and
    // constants last changed: a sweep's points need not check it again.
    bool FinderChecked = false;
    TAttractors Attractors;  // the point's, kept for their storage
    // The steady state the last settling took (its TAttractors::Origin, or
    // -1) and its areas: while the world still holds those areas, the next
    // settling starts from that state.
    std::int32_t Taken = -1;
    std::array<double, MostSpecies> TakenArea{};
    double TakenLuminosity = 0;  // the factor it was taken at
};
