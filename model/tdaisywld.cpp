#include "tdaisywld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "physics.h"
#include "steadystates.h"
#include "tgrdata.h"

using namespace physics;

TDaisyWld::TDaisyWld(TGrData* chart) : Chart(chart) {
    if (Chart)
        for (std::int32_t k = 1; k <= TSweep::SeriesCount; ++k)
            Chart->AddSeries(k, LastPoint, TSweep::SeriesName(k), true);
    for (TCover& c : Cover) {
        c.Area = 1.0;
        c.Albedo = Constants.BareAlbedo;
    }
}

void TDaisyWld::Setup(std::int32_t numSpecies, double whiteAlbedo, double blackAlbedo) {
    const auto albedo = [](double a) { return a >= 0 && a <= 1; };  // false for NaN too
    if (!albedo(whiteAlbedo) || !albedo(blackAlbedo))
        throw std::invalid_argument("an albedo lies outside 0 to 1");
    WhiteAlbedo = whiteAlbedo;
    BlackAlbedo = blackAlbedo;
    FinderChecked = false;
    Taken = -1;
    // The window never passes a count outside 0 to 10; any other caller gets
    // it held to the records there are.
    NumSpecies = numSpecies < 0 ? 0 : numSpecies > MaxSpecies ? MaxSpecies : numSpecies;
    for (std::int32_t i = 1; i <= NumSpecies; ++i) {
        Cover[i].Area = Constants.SeedCover;
        Cover[i].Albedo =
            i == 1 ? BlackAlbedo
                   : BlackAlbedo + (WhiteAlbedo - BlackAlbedo) * (i - 1) / (NumSpecies - 1);
    }
    if (Chart)
        for (std::int32_t j = 1; j <= MaxSpecies; ++j)
            Chart->SetVisible(TSweep::AllDaisy + j, j <= NumSpecies);
}

void TDaisyWld::Setup(std::span<const double> albedos) {
    if (albedos.empty() || albedos.size() > std::size_t(MostSpecies))
        throw std::invalid_argument("a world holds 1 to 100 species");
    if (Chart && albedos.size() > std::size_t(MaxSpecies))
        throw std::invalid_argument("the window's chart holds at most 10 species");
    for (std::size_t i = 0; i < albedos.size(); ++i) {
        if (!(albedos[i] >= 0 && albedos[i] <= 1))
            throw std::invalid_argument("an albedo lies outside 0 to 1");
        if (std::find(albedos.begin(), albedos.begin() + std::ptrdiff_t(i), albedos[i]) !=
            albedos.begin() + std::ptrdiff_t(i))
            throw std::invalid_argument("an albedo is given twice");
    }
    const auto [lowest, highest] = std::minmax_element(albedos.begin(), albedos.end());
    WhiteAlbedo = *highest;
    BlackAlbedo = *lowest;
    Finder.reset();
    FinderChecked = false;
    Taken = -1;
    NumSpecies = std::int32_t(albedos.size());
    for (std::int32_t i = 1; i <= NumSpecies; ++i) {
        Cover[i].Area = Constants.SeedCover;
        Cover[i].Albedo = albedos[std::size_t(i - 1)];
    }
    if (Chart)
        for (std::int32_t j = 1; j <= MaxSpecies; ++j)
            Chart->SetVisible(TSweep::AllDaisy + j, j <= NumSpecies);
}

void TDaisyWld::SetConstants(const TModelConstants& constants) {
    if (!(constants.SeedCover > 0 && constants.SeedCover < 1))
        throw std::invalid_argument("the seed cover lies outside 0 to 1");
    if (!(constants.BareAlbedo >= 0 && constants.BareAlbedo <= 1))
        throw std::invalid_argument("the bare ground's albedo lies outside 0 to 1");
    if (constants.Floor && !(*constants.Floor >= 0 && *constants.Floor < 1))
        throw std::invalid_argument("the floor lies outside 0 to 1");
    if (constants.MaxPasses < 1) throw std::invalid_argument("the pass limit is below 1");
    Constants = constants;
    FinderChecked = false;
    Cover[0].Albedo = Constants.BareAlbedo;
}

void TDaisyWld::SetLumRange(const std::optional<TLumRange>& range) {
    if (range && range->Points < 2)
        throw std::invalid_argument("a luminosity range has fewer than two points");
    LumRange = range;
}

// Seeds can be a steady state's areas (the bare planet's, when the floor is
// the seed cover), but a start from the seed does not follow the state a
// settling took before: it depends on nothing but the luminosity, whatever
// the world settled before.
void TDaisyWld::SeedAreas() {
    for (std::int32_t i = 1; i <= NumSpecies; ++i) Cover[i].Area = Constants.SeedCover;
    Taken = -1;
}

// Subtracting one species at a time, in order, fixes the rounding.
double TDaisyWld::BareFraction() const {
    double bare = 1;
    for (std::int32_t i = 1; i <= NumSpecies; ++i) bare = bare - Cover[i].Area;
    return bare;
}

void TDaisyWld::GrowSpecies(std::int32_t i) {
    TCover& c = Cover[i];
    const double x = (PlanetAlbedo - c.Albedo) * Constants.Insulation + PlanetT4;
    c.Temp = FourthRoot(x) - Kelvin;
    const double distance = Constants.OptimumTemp - c.Temp;
    c.Growth = 1 - distance * distance * Constants.GrowthCoefficient;
    c.Change = (BareArea * c.Growth - Constants.DeathRate) * c.Area;
    c.Area = c.Area + TimeStep * c.Change;
    if (const double floor = Constants.FloorCover(); c.Area < floor) c.Area = floor;
}

// Signed on purpose: a shrinking species never holds a point open.
bool TDaisyWld::Unsettled() const {
    for (std::int32_t i = 1; i <= NumSpecies; ++i)
        if (Cover[i].Change > SettledChange) return true;
    return false;
}

void TDaisyWld::Irradiate(double flux) {
    BareArea = BareFraction();
    Cover[0].Area = BareArea;
    double albedo = 0;
    for (std::int32_t i = 0; i <= NumSpecies; ++i)
        albedo = albedo + Cover[i].Area * Cover[i].Albedo;
    PlanetAlbedo = albedo;
    PlanetT4 = flux * (1 - PlanetAlbedo) / StefanBoltzmann;
}

// Every species grows from the same planet, so the growth of one reaches
// the others only in the next pass.
void TDaisyWld::Grow(double flux) {
    Irradiate(flux);
    for (std::int32_t i = 1; i <= NumSpecies; ++i) GrowSpecies(i);
}

void TDaisyWld::Settle() {
    SeedAreas();
    SettleAreas();
}

void TDaisyWld::SettleAreas() {
    Passes = 0;
    const double s = FluxPerLum * Lum;
    if (Constants.Settle == TSettleRule::Equilibrium) {
        SettleToEquilibrium(s);
        return;
    }
    do {
        Grow(s);
        ++Passes;
    } while (Unsettled() && Passes < Constants.MaxPasses);
    // No pass reads the two temperatures, so they are taken once, from the
    // last pass, rather than with two fourth roots in every pass.
    LifelessTemp = physics::LifelessTemp(s, Constants.BareAlbedo);
    PlanetTemp = FourthRoot(PlanetT4) - Kelvin;
}

// Sweeps of the same planet, as a scan's along its other axes, share the
// finder, whose making costs as much as many points.
const TSteadyStateFinder& TDaisyWld::StateFinder() {
    if (FinderChecked) return *Finder;
    std::array<double, MostSpecies> albedos{};
    for (std::int32_t i = 1; i <= NumSpecies; ++i) albedos[std::size_t(i - 1)] = Cover[i].Albedo;
    const auto species = std::span(albedos).first(std::size_t(NumSpecies));
    if (!Finder || !Finder->Finds(species, Constants, Constants.FloorCover())) {
        TStatePlanet planet;
        planet.Albedos.assign(species.begin(), species.end());
        planet.Constants = Constants;
        planet.Floor = Constants.FloorCover();
        Finder = std::make_shared<const TSteadyStateFinder>(planet);
        // Another finder's states are not this one's.
        Taken = -1;
        Attractors.Resume = {};
    }
    FinderChecked = true;
    return *Finder;
}

// Where the world stands on a steady state it took (the point before's,
// with memory) and that state still attracts, the passes stay near it as it
// moves with the luminosity and end where it has gone: it is taken at once.
// Where only one steady state attracts the passes, and every steady state is
// known, the passes can only end there: that is taken at once. Otherwise the
// passes run until they nearly stop, and the attracting state they are then
// near is taken; failing that, they run until nothing moves.
void TDaisyWld::SettleToEquilibrium(double flux) {
    const TSteadyStateFinder& finder = StateFinder();
    const double luminosity = Lum / LumPerFactor;
    if (Taken >= 0 && Near(std::span(TakenArea).first(std::size_t(NumSpecies)), 0) &&
        finder.Follow(TakenLuminosity, luminosity, Taken, Attractors)) {
        Take(0);
        return;
    }
    Taken = -1;
    finder.Attracting(luminosity, Attractors);
    const auto attractor = [&](std::int32_t k) { return Attractors.Area(k, NumSpecies); };
    if (finder.Complete() && Attractors.Count == 1) {
        finder.Solve(Attractors, 0);
        Take(0);
        return;
    }
    std::array<double, MostSpecies + 1> before{};
    double moved = 0;
    std::int32_t nextSnap = 0;
    do {
        for (std::int32_t i = 1; i <= NumSpecies; ++i) before[std::size_t(i)] = Cover[i].Area;
        Grow(flux);
        ++Passes;
        moved = 0;
        for (std::int32_t i = 1; i <= NumSpecies; ++i)
            moved = std::max(moved, std::abs(Cover[i].Area - before[std::size_t(i)]));
        if (moved < SnapChange && Passes >= nextSnap) {
            for (std::int32_t k = 0; k < Attractors.Count; ++k) {
                // A state still unsolved is solved once it may be near.
                if (!Near(attractor(k), SnapDistance + TAttractors::Rough)) continue;
                finder.Solve(Attractors, k);
                if (Near(attractor(k), SnapDistance)) {
                    Take(k);
                    return;
                }
            }
            nextSnap = Passes + SnapInterval;
        }
    } while (moved > EquilibriumChange && Passes < Constants.MaxPasses);
    UpdateTemps();
}

bool TDaisyWld::Near(std::span<const double> area, double distance) const {
    for (std::int32_t i = 1; i <= NumSpecies; ++i)
        if (std::abs(area[std::size_t(i - 1)] - Cover[i].Area) > distance) return false;
    return true;
}

void TDaisyWld::Take(std::int32_t k) {
    const auto area = Attractors.Area(k, NumSpecies);
    for (std::int32_t i = 1; i <= NumSpecies; ++i) Cover[i].Area = area[std::size_t(i - 1)];
    std::copy(area.begin(), area.end(), TakenArea.begin());
    Taken = Attractors.Origin[std::size_t(k)];
    TakenLuminosity = Attractors.Luminosity;
    UpdateTemps();
}

void TDaisyWld::UpdateTemps() {
    const double s = FluxPerLum * Lum;
    Irradiate(s);
    LifelessTemp = physics::LifelessTemp(s, Constants.BareAlbedo);
    PlanetTemp = FourthRoot(PlanetT4) - Kelvin;
}

void TDaisyWld::Pass() {
    Grow(FluxPerLum * Lum);
    UpdateTemps();
}

void TDaisyWld::Cull(double fraction) {
    if (!(fraction >= 0 && fraction <= 1))
        throw std::invalid_argument("a cull's fraction lies outside 0 to 1");
    for (std::int32_t i = 1; i <= NumSpecies; ++i) {
        TCover& c = Cover[i];
        c.Area = c.Area - fraction * c.Area;
        if (const double floor = Constants.FloorCover(); c.Area < floor) c.Area = floor;
    }
    UpdateTemps();
}

void TDaisyWld::RecordPoint(std::int32_t c) {
    const auto p = std::size_t(c);
    Result.Passes[p] = Passes;
    Result.IfNoLifeTemp[p] = LifelessTemp;
    Result.PlanetTemp[p] = PlanetTemp;
    double total = 0;
    for (std::int32_t i = 1; i <= NumSpecies; ++i) {
        Result.DaisyCover[std::size_t(i - 1)][p] = 100 * Cover[i].Area;
        total = total + Cover[i].Area;
    }
    Result.AllDaisyCover[p] = 100 * total;
}

void TDaisyWld::PlanPoints(bool heatThenCool) {
    TSweep::Points& factor = Result.Luminosity;
    if (!LumRange) {
        // The next point's luminosity comes from this point's number, so
        // points 0 and 1 share the starting luminosity.
        Result.Resize(TSweep::WindowPoints);
        PointLum.resize(std::size_t(TSweep::WindowPoints));
        factor[0] = 0.6;
        PointLum[0] = StartLum;
        for (std::int32_t c = 0; c < LastPoint; ++c) {
            const auto next = std::size_t(c) + 1;
            if (!heatThenCool)
                factor[next] = c * 0.009 + 0.6;
            else if (c < 49)
                factor[next] = c * 0.018 + 0.6;
            else
                factor[next] = (96 - c) * 0.018 + 0.6;
            PointLum[next] = factor[next] * LumPerFactor;
        }
    } else {
        // Both ends exactly as given, and the way down the very values of
        // the way up, so that a point and its mirror share a luminosity.
        const TLumRange& range = *LumRange;
        const std::int32_t rising = range.Points;
        const std::int32_t count = heatThenCool ? 2 * rising - 1 : rising;
        Result.Resize(count);
        PointLum.resize(std::size_t(count));
        for (std::int32_t p = 0; p < rising; ++p)
            factor[std::size_t(p)] = p == 0 ? range.From
                                     : p == rising - 1
                                         ? range.To
                                         : range.From + (range.To - range.From) * p / (rising - 1);
        for (std::int32_t p = rising; p < count; ++p)
            factor[std::size_t(p)] = factor[std::size_t(2 * (rising - 1) - p)];
        for (std::size_t p = 0; p < std::size_t(count); ++p) PointLum[p] = factor[p] * LumPerFactor;
    }
    for (std::size_t p = 0; p < PointLum.size(); ++p) Result.X[p] = (PointLum[p] - StartLum) * 1000;
}

TSweepWork TDaisyWld::PlanSweep(bool heatThenCool) {
    if (Constants.Settle == TSettleRule::Window && NumSpecies <= MaxSpecies)
        return Plan(heatThenCool);
    Sweep(heatThenCool);
    TSweepWork settled;
    settled.Lum = &PointLum;
    settled.Result = &Result;
    return settled;
}

TSweepWork TDaisyWld::Plan(bool heatThenCool) {
    Result.NumSpecies = NumSpecies;
    Result.ReserveSpecies(NumSpecies);
    PlanPoints(heatThenCool);
    TSweepWork work;
    // The lanes hold the window's ten species; a sweep of more is settled
    // here, one point at a time, and its work stays empty.
    if (NumSpecies > MaxSpecies) {
        work.Lum = &PointLum;
        work.Result = &Result;
        return work;
    }
    work.NumSpecies = NumSpecies;
    for (std::int32_t i = 0; i <= NumSpecies; ++i) work.Albedo[std::size_t(i)] = Cover[i].Albedo;
    work.Constants = Constants;
    work.Memory = Memory;
    work.Lum = &PointLum;
    work.Count = Result.PointCount();
    work.Result = &Result;
    return work;
}

void TDaisyWld::Sweep(bool heatThenCool) {
    TSweepWork work = Plan(heatThenCool);
    const std::int32_t last = Result.PointCount() - 1;

    if (Memory) {
        // Each point depends on the one before, so they are settled in turn.
        SeedAreas();
        for (std::int32_t c = 0; c <= last && !Engine.Stopping(); ++c) {
            Lum = PointLum[std::size_t(c)];
            SettleAreas();
            RecordPoint(c);
        }
    } else {
        // Each Settle starts again from the seed areas, whatever the point
        // before left behind: a point depends only on its luminosity, so the
        // points may be settled in any order, side by side. The last is
        // settled here, by Settle, so that the world's records hold what it
        // left.
        std::int32_t first = 0;
        // The lanes know only the window's rule.
        if (Path != TSweepPath::OnePoint && Constants.Settle == TSettleRule::Window &&
            NumSpecies <= MaxSpecies) {
            work.Count = last;
            Engine.Settle(std::span(&work, 1), Path);
            first = last;
        }
        for (std::int32_t c = first; c <= last && !Engine.Stopping(); ++c) {
            Lum = PointLum[std::size_t(c)];
            Settle();
            RecordPoint(c);
        }
    }
    if (Chart) WriteSeries(Result, *Chart);
}
void TDaisyWld::Run(std::int32_t numSpecies, bool heatThenCool, double whiteAlbedo,
                    double blackAlbedo) {
    Setup(numSpecies, whiteAlbedo, blackAlbedo);
    Sweep(heatThenCool);
}
