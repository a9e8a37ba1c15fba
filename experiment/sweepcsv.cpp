#include "sweepcsv.h"

#include <array>
#include <cstdint>

#include "floatchars.h"
#include "tsweep.h"

namespace {

void AppendNumber(std::string& out, double value) {
    std::array<char, 32> buffer;
    const auto end = platform::ToChars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    out.append(buffer.data(), end);
}

}  // namespace

std::string SweepCsv(const TSweep& sweep) {
    const std::int32_t lastSeries = TSweep::AllDaisy + sweep.NumSpecies;
    std::string out = "point,X,luminosity";
    for (std::int32_t k = 1; k <= lastSeries; ++k) {
        out += ',';
        out += TSweep::SeriesName(k);
    }
    out += '\n';

    for (std::int32_t i = 0; i < sweep.PointCount(); ++i) {
        const auto p = std::size_t(i);
        out += std::to_string(i);
        out += ',';
        AppendNumber(out, sweep.X[p]);
        out += ',';
        AppendNumber(out, sweep.Luminosity[p]);
        for (std::int32_t k = 1; k <= lastSeries; ++k) {
            out += ',';
            AppendNumber(out, (*sweep.Series(k))[p]);
        }
        out += '\n';
    }
    return out;
}
