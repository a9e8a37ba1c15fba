#include "tdaisywld.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "tgrdata.h"

namespace {

constexpr double Seed = 0.01;  // every species starts here and never falls below
constexpr double StefanBoltzmann = 5.6686e-8;
constexpr double FluxPerLum = 917000;  // stellar flux per unit of Lum
constexpr double LumPerFactor = 0.0009426846;
constexpr double StartLum = 0.00056561076;  // luminosity factor 0.6
constexpr double TimeStep = 0.25;
constexpr double SettledChange = 0.001;
constexpr double Kelvin = 273;

double FourthRoot(double x) {
    return std::sqrt(std::sqrt(x));
}

}  // namespace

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

void TDaisyWld::Settle() {
    SeedAreas();
    Passes = 0;
    const double s = FluxPerLum * Lum;
    do {
        BareArea = BareFraction();
        Cover[0].Area = BareArea;
        double albedo = 0;
        for (std::int32_t i = 0; i <= NumSpecies; ++i)
            albedo = albedo + Cover[i].Area * Cover[i].Albedo;
        PlanetAlbedo = albedo;
        PlanetT4 = s * (1 - PlanetAlbedo) / StefanBoltzmann;
        for (std::int32_t i = 1; i <= NumSpecies; ++i) GrowSpecies(i);
        ++Passes;
    } while (Unsettled() && Passes < MaxPasses);
    // No pass reads the two temperatures, so they are taken once, from the
    // last pass, rather than with two fourth roots in every pass.
    LifelessTemp = FourthRoot(s * 0.5 / StefanBoltzmann) - Kelvin;
    PlanetTemp = FourthRoot(PlanetT4) - Kelvin;
}

void TDaisyWld::Sweep(bool heatThenCool) {
    Result.NumSpecies = NumSpecies;
    Lum = StartLum;
    for (std::int32_t c = 0; c <= LastPoint; ++c) {
        const auto p = std::size_t(c);
        Settle();
        Result.Passes[p] = Passes;
        Result.X[p] = (Lum - StartLum) * 1000;
        Result.IfNoLifeTemp[p] = LifelessTemp;
        Result.PlanetTemp[p] = PlanetTemp;
        double total = 0;
        for (std::int32_t i = 1; i <= NumSpecies; ++i) {
            Result.DaisyCover[std::size_t(i - 1)][p] = 100 * Cover[i].Area;
            total = total + Cover[i].Area;
        }
        Result.AllDaisyCover[p] = 100 * total;

        // The next point's luminosity comes from this point's number, so
        // points 0 and 1 share the starting luminosity.
        if (!heatThenCool)
            Lum = (c * 0.009 + 0.6) * LumPerFactor;
        else if (c < 49)
            Lum = (c * 0.018 + 0.6) * LumPerFactor;
        else
            Lum = ((96 - c) * 0.018 + 0.6) * LumPerFactor;
    }
    if (Chart) WriteSeries(Result, *Chart);
}

void TDaisyWld::Run(std::int32_t numSpecies, bool heatThenCool, double whiteAlbedo,
                    double blackAlbedo) {
    Setup(numSpecies, whiteAlbedo, blackAlbedo);
    Sweep(heatThenCool);
}
