#include "tdaisywld.h"

#include <cmath>
#include <string>

#include "tgrdata.h"

namespace {

constexpr double Seed = 0.01;  // every species starts here and never falls below
constexpr double StefanBoltzmann = 5.6686e-8;
constexpr double FluxPerLum = 917000;  // stellar flux per unit of Lum
constexpr double LumPerFactor = 0.0009426846;
constexpr double StartLum = 0.00056561076;  // luminosity factor 0.6
constexpr double Insulation = 2.06425e9;    // how far local temperatures spread from the planet's
constexpr double DeathRate = 0.3;
constexpr double TimeStep = 0.25;
constexpr double SettledChange = 0.001;
constexpr double Kelvin = 273;

// Species k is drawn in slot AllDaisy + k.
enum Slot : std::int32_t { IfNoLife = 1, Temperature = 2, AllDaisy = 3 };

double FourthRoot(double x) {
    return std::sqrt(std::sqrt(x));
}

}  // namespace

TDaisyWld::TDaisyWld(TGrData* chart) : Chart(chart) {
    Chart->AddSeries(IfNoLife, LastPoint, "If no life", true);
    Chart->AddSeries(Temperature, LastPoint, "Temperature", true);
    Chart->AddSeries(AllDaisy, LastPoint, "All daisy", true);
    for (std::int32_t k = 1; k <= MaxSpecies; ++k)
        Chart->AddSeries(AllDaisy + k, LastPoint, "Daisy " + std::to_string(k), true);
    for (TCover& c : Cover) {
        c.Area = 1.0;
        c.Albedo = 0.5;
    }
}

void TDaisyWld::Setup(std::int32_t numSpecies, double whiteAlbedo, double blackAlbedo) {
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
        Chart->SetVisible(AllDaisy + i, true);
    }
    for (std::int32_t j = NumSpecies + 1; j <= MaxSpecies; ++j)
        Chart->SetVisible(AllDaisy + j, false);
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
    Lum = StartLum;
    for (std::int32_t c = 0; c <= LastPoint; ++c) {
        const double x = (Lum - StartLum) * 1000;
        Settle();
        PassCounts[std::size_t(c)] = Passes;
        Chart->SetPoint(IfNoLife, c, x, LifelessTemp);
        Chart->SetPoint(Temperature, c, x, PlanetTemp);
        double total = 0;
        for (std::int32_t i = 1; i <= NumSpecies; ++i) {
            Chart->SetPoint(AllDaisy + i, c, x, 100 * Cover[i].Area);
            total = total + Cover[i].Area;
        }
        Chart->SetPoint(AllDaisy, c, x, 100 * total);

        // The next point's luminosity comes from this point's number, so
        // points 0 and 1 share the starting luminosity.
        if (!heatThenCool)
            Lum = (c * 0.009 + 0.6) * LumPerFactor;
        else if (c < 49)
            Lum = (c * 0.018 + 0.6) * LumPerFactor;
        else
            Lum = ((96 - c) * 0.018 + 0.6) * LumPerFactor;
    }
}
