#include "tsweep.h"

#include "tgrdata.h"
#include "txyarray.h"

void TSweep::Resize(std::int32_t points) {
    const auto n = std::size_t(points < 0 ? 0 : points);
    for (Points* series : {&X, &Luminosity, &IfNoLifeTemp, &PlanetTemp, &AllDaisyCover})
        series->resize(n);
    for (Points& series : DaisyCover) series.resize(n);
    Passes.resize(n);
}

void TSweep::ReserveSpecies(std::int32_t species) {
    if (species > std::int32_t(DaisyCover.size()))
        DaisyCover.resize(std::size_t(species), Points(X.size()));
}

const TSweep::Points* TSweep::Series(std::int32_t k) const {
    if (k == IfNoLife) return &IfNoLifeTemp;
    if (k == Temperature) return &PlanetTemp;
    if (k == AllDaisy) return &AllDaisyCover;
    if (k > AllDaisy && k <= AllDaisy + NumSpecies)
        return &DaisyCover[std::size_t(k - AllDaisy - 1)];
    return nullptr;
}

std::string TSweep::SeriesName(std::int32_t k) {
    if (k == IfNoLife) return "If no life";
    if (k == Temperature) return "Temperature";
    if (k == AllDaisy) return "All daisy";
    if (k > AllDaisy && k <= AllDaisy + MostSpecies) return "Daisy " + std::to_string(k - AllDaisy);
    return {};
}

void WriteSeries(const TSweep& sweep, TGrData& chart) {
    const std::int32_t last = sweep.PointCount() - 1;
    for (std::int32_t k = 1; k <= TSweep::AllDaisy + sweep.NumSpecies; ++k) {
        const TXYArray* slot = chart.GetSeries(k);
        if (slot && slot->GetLastIndex() != last) {
            const bool visible = slot->GetVisible();
            chart.AddSeries(k, last, TSweep::SeriesName(k), true);
            chart.SetVisible(k, visible);
        }
        const TSweep::Points& y = *sweep.Series(k);
        for (std::int32_t c = 0; c <= last; ++c)
            chart.SetPoint(k, c, sweep.X[std::size_t(c)], y[std::size_t(c)]);
    }
}
