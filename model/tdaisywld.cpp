#include "tdaisywld.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "physics.h"
#include "tgrdata.h"

using namespace physics;

TDaisyWld::TDaisyWld(TGrData* chart) : Chart(chart) {
    if (Chart)
        for (std::int32_t k = 1; k <= TSweep::SeriesCount; ++k)
            Chart->AddSeries(k, LastPoint, TSweep::SeriesName(k), true);
    for (TCover& c : Cover) {
        c.Area = 1.0;
        c.Albedo = 0.5;
    }
}

void TDaisyWld::Setup(std::int32_t numSpecies, double whiteAlbedo, double blackAlbedo) {
    const auto albedo = [](double a) { return a >= 0 && a <= 1; };  // false for NaN too
    if (!albedo(whiteAlbedo) || !albedo(blackAlbedo))
        throw std::invalid_argument("an albedo lies outside 0 to 1");
    WhiteAlbedo = whiteAlbedo;
    BlackAlbedo = blackAlbedo;
    // The window never passes a count outside 0 to 10; any other caller gets
    // it held to the records there are.
    NumSpecies = numSpecies < 0 ? 0 : numSpecies > MaxSpecies ? MaxSpecies : numSpecies;
    for (std::int32_t i = 1; i <= NumSpecies; ++i) {
        Cover[i].Area = Seed;
        Cover[i].Albedo =
            i == 1 ? BlackAlbedo
                   : BlackAlbedo + (WhiteAlbedo - BlackAlbedo) * (i - 1) / (NumSpecies - 1);
    }
    if (Chart)
        for (std::int32_t j = 1; j <= MaxSpecies; ++j)
            Chart->SetVisible(TSweep::AllDaisy + j, j <= NumSpecies);
}

void TDaisyWld::SeedAreas() {
    for (std::int32_t i = 1; i <= NumSpecies; ++i) Cover[i].Area = Seed;
}

// Subtracting one species at a time, in order, fixes the rounding.
double TDaisyWld::BareFraction() const {
    double bare = 1;
    for (std::int32_t i = 1; i <= NumSpecies; ++i) bare = bare - Cover[i].Area;
    return bare;
}

void TDaisyWld::GrowSpecies(std::int32_t i) {
    TCover& c = Cover[i];
    const double x = (PlanetAlbedo - c.Albedo) * Insulation + PlanetT4;
    c.Temp = FourthRoot(x) - Kelvin;
    const double distance = 22.5 - c.Temp;
    c.Growth = 1 - distance * distance * 0.003265;
    c.Change = (BareArea * c.Growth - DeathRate) * c.Area;
    c.Area = c.Area + TimeStep * c.Change;
    if (c.Area < Seed) c.Area = Seed;
}

// Signed on purpose: a shrinking species never holds a point open.
bool TDaisyWld::Unsettled() const {
    for (std::int32_t i = 1; i <= NumSpecies; ++i)
        if (Cover[i].Change > SettledChange) return true;
    return false;
}

void TDaisyWld::Pass() {
    const double s = FluxPerLum * Lum;
    BareArea = BareFraction();
    Cover[0].Area = BareArea;
    double albedo = 0;
    for (std::int32_t i = 0; i <= NumSpecies; ++i)
        albedo = albedo + Cover[i].Area * Cover[i].Albedo;
    PlanetAlbedo = albedo;
    PlanetT4 = s * (1 - PlanetAlbedo) / StefanBoltzmann;
    for (std::int32_t i = 1; i <= NumSpecies; ++i) GrowSpecies(i);
    LifelessTemp = FourthRoot(s * 0.5 / StefanBoltzmann) - Kelvin;
    PlanetTemp = FourthRoot(PlanetT4) - Kelvin;
}

void TDaisyWld::Cull(double fraction) {
    for (std::int32_t i = 1; i <= NumSpecies; ++i) {
        Cover[i].Area = Cover[i].Area * (1 - fraction);
        if (Cover[i].Area < Seed) Cover[i].Area = Seed;
    }
}

void TDaisyWld::Settle() {
    SeedAreas();
    Passes = 0;
    do {
        Pass();
        ++Passes;
    } while (Unsettled() && Passes < MaxPasses);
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

void TDaisyWld::Sweep(bool heatThenCool) {
    Result.NumSpecies = NumSpecies;
    // The next point's luminosity comes from this point's number, so points
    // 0 and 1 share the starting luminosity.
    TSweep::Points lum;
    lum[0] = StartLum;
    for (std::int32_t c = 0; c < LastPoint; ++c) {
        const auto next = std::size_t(c) + 1;
        if (!heatThenCool)
            lum[next] = (c * 0.009 + 0.6) * LumPerFactor;
        else if (c < 49)
            lum[next] = (c * 0.018 + 0.6) * LumPerFactor;
        else
            lum[next] = ((96 - c) * 0.018 + 0.6) * LumPerFactor;
    }
    for (std::size_t p = 0; p <= LastPoint; ++p) Result.X[p] = (lum[p] - StartLum) * 1000;

    // Each Settle starts again from the seed areas, whatever the point before
    // left behind: a point depends only on its luminosity, so the points may
    // be settled in any order, side by side. The last is settled here, by
    // Settle, so that the world's records hold what it left.
    std::int32_t first = 0;
    if (Path != TSweepPath::OnePoint) {
        Engine.Settle(*this, lum, LastPoint, Path, Result);
        first = LastPoint;
    }
    for (std::int32_t c = first; c <= LastPoint; ++c) {
        Lum = lum[std::size_t(c)];
        Settle();
        RecordPoint(c);
    }
    if (Chart) WriteSeries(Result, *Chart);
}

void TDaisyWld::Run(std::int32_t numSpecies, bool heatThenCool, double whiteAlbedo,
                    double blackAlbedo) {
    Setup(numSpecies, whiteAlbedo, blackAlbedo);
    Sweep(heatThenCool);
}
