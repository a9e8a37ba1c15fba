#include "scancsv.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "scangrid.h"
#include "sweepsummary.h"
#include "tsweep.h"

namespace {

template <typename Number>
void Append(std::string& out, Number value) {
    std::array<char, 32> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    out.append(buffer.data(), end);
}

template <typename Number>
void AppendField(std::string& out, Number value) {
    out += ',';
    Append(out, value);
}

const char* const InputsHeader = "species,white,black,heat_then_cool,death_rate,insulation";

}  // namespace

void AppendInputs(std::string& out, const SweepParameters& point) {
    Append(out, point.species);
    AppendField(out, point.white);
    AppendField(out, point.black);
    out += point.heatThenCool ? ",1" : ",0";
    AppendField(out, point.deathRate);
    AppendField(out, point.insulation);
}

std::string SummaryHeader() {
    return std::string(InputsHeader) +
           ",alive_points,alive_from_X,alive_to_X,temp_min,temp_max,lifeless_min,lifeless_max,"
           "mean_abs_dev,max_cover,max_richness,passes,note\n";
}

void AppendSummaryRow(std::string& out, const SweepParameters& point, const TSweep& sweep) {
    AppendInputs(out, point);
    const SweepSummary s = Summarize(sweep);
    if (s.invalidPoint >= 0) {
        out += ",,,,,,,,,,,,";
        out += InvalidPointNote(s.invalidPoint);
        out += '\n';
        return;
    }
    AppendField(out, s.alivePoints);
    if (s.alivePoints > 0) {
        for (double value : {s.aliveFromX, s.aliveToX, s.tempMin, s.tempMax, s.lifelessMin,
                             s.lifelessMax, s.meanAbsDev})
            AppendField(out, value);
    } else {
        out += ",,,,,,,";
    }
    AppendField(out, s.maxCover);
    AppendField(out, s.maxRichness);
    AppendField(out, s.passes);
    out += ",\n";
}

std::string CurvesHeader() {
    std::string header = InputsHeader;
    header += ",point,X";
    for (std::int32_t k = 1; k <= TSweep::SeriesCount; ++k) {
        header += ',';
        header += TSweep::SeriesName(k);
    }
    return header + '\n';
}

void AppendCurvesRows(std::string& out, const SweepParameters& point, const TSweep& sweep) {
    const std::int32_t invalid = FirstInvalidPoint(sweep);
    const std::int32_t end = invalid >= 0 ? invalid : TSweep::LastPoint + 1;
    const std::int32_t lastSeries = TSweep::AllDaisy + sweep.NumSpecies;
    for (std::int32_t c = 0; c < end; ++c) {
        const auto p = std::size_t(c);
        AppendInputs(out, point);
        AppendField(out, c);
        AppendField(out, sweep.X[p]);
        for (std::int32_t k = 1; k <= lastSeries; ++k) AppendField(out, (*sweep.Series(k))[p]);
        out.append(std::size_t(TSweep::SeriesCount - lastSeries), ',');
        out += '\n';
    }
}
