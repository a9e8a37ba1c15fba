#include "sweepcsv.h"

#include <cstdint>

#include "floatchars.h"
#include "tsweep.h"

void AppendAlbedo(std::string& out, std::span<const double> albedos, std::int32_t species) {
    if (albedos.empty()) return;
    out += " (albedo ";
    platform::AppendShortest(out, albedos[std::size_t(species - 1)]);
    out += ')';
}

std::string SweepCsv(const TSweep& sweep, std::span<const double> albedos) {
    const std::int32_t lastSeries = TSweep::AllDaisy + sweep.NumSpecies;
    std::string out = "point,X,luminosity";
    for (std::int32_t k = 1; k <= lastSeries; ++k) {
        out += ',';
        out += TSweep::SeriesName(k);
        if (k > TSweep::AllDaisy) AppendAlbedo(out, albedos, k - TSweep::AllDaisy);
    }
    out += '\n';

    for (std::int32_t i = 0; i < sweep.PointCount(); ++i) {
        const auto p = std::size_t(i);
        out += std::to_string(i);
        out += ',';
        platform::AppendShortest(out, sweep.X[p]);
        out += ',';
        platform::AppendShortest(out, sweep.Luminosity[p]);
        for (std::int32_t k = 1; k <= lastSeries; ++k) {
            out += ',';
            platform::AppendShortest(out, (*sweep.Series(k))[p]);
        }
        out += '\n';
    }
    return out;
}
