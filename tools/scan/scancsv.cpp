#include "scancsv.h"

#include <algorithm>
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

std::string InputsHeader(bool albedos) {
    std::string header;
    for (std::size_t p = 0; p < ScannedParameterCount; ++p) {
        if (p > 0) header += ',';
        header += ArgumentName(Parameter(p));
    }
    return header + ",luminosity_from,luminosity_to,points" + (albedos ? ",albedos" : "") +
           ",branch";
}

// The curves' columns, If no life to the last species'.
std::int32_t CurveColumns(std::size_t albedos) {
    return TSweep::AllDaisy + std::max(TSweep::MaxSpecies, std::int32_t(albedos));
}

}  // namespace

void AppendInputs(std::string& out, const SweepParameters& point) {
    for (std::size_t p = 0; p < ScannedParameterCount; ++p) {
        if (p > 0) out += ',';
        if (Parameter(p) == Parameter::Settle)
            out += point.settle == TSettleRule::Equilibrium ? "equilibrium" : "window";
        else
            Append(out, Value(point, Parameter(p)));
    }
    if (const std::optional<TLumRange>& range = point.luminosity) {
        AppendField(out, range->From);
        AppendField(out, range->To);
        AppendField(out, range->Points);
    } else {
        out += ",,,";
    }
    for (std::size_t i = 0; i < point.albedos.size(); ++i) {
        out += i == 0 ? ',' : ' ';
        Append(out, point.albedos[i]);
    }
}

std::string SummaryHeader(bool albedos) {
    return InputsHeader(albedos) +
           ",alive_from,alive_to,alive_points,alive_runs,cut_low,cut_high,temp_min,temp_max,"
           "lifeless_min,lifeless_max,mean_abs_dev,max_cover,max_richness,passes,note\n";
}

void AppendSummaryRows(std::string& out, const SweepParameters& point, const TSweep& sweep) {
    for (const SweepSummary& s : Summarize(sweep, point)) {
        AppendInputs(out, point);
        out += ',';
        out += BranchName(s.branch);
        if (s.invalidPoint >= 0) {
            out += ",,,,,,,,,,,,,,,";
            out += InvalidPointNote(s.invalidPoint);
            out += '\n';
            continue;
        }
        if (s.alivePoints > 0) {
            AppendField(out, s.aliveFrom);
            AppendField(out, s.aliveTo);
        } else {
            out += ",,";
        }
        AppendField(out, s.alivePoints);
        AppendField(out, s.aliveRuns);
        AppendField(out, int(s.cutLow));
        AppendField(out, int(s.cutHigh));
        if (s.alivePoints > 0) {
            for (double value : {s.tempMin, s.tempMax, s.lifelessMin, s.lifelessMax, s.meanAbsDev})
                AppendField(out, value);
        } else {
            out += ",,,,,";
        }
        AppendField(out, s.maxCover);
        AppendField(out, s.maxRichness);
        AppendField(out, s.passes);
        out += ",\n";
    }
}

std::string CurvesHeader(std::size_t albedos) {
    std::string header = InputsHeader(albedos > 0);
    header += ",point,X,luminosity";
    for (std::int32_t k = 1; k <= CurveColumns(albedos); ++k) {
        header += ',';
        header += TSweep::SeriesName(k);
    }
    return header + '\n';
}

void AppendCurvesRows(std::string& out, const SweepParameters& point, const TSweep& sweep) {
    const std::int32_t invalid = FirstInvalidPoint(sweep);
    const std::int32_t end = invalid >= 0 ? invalid : sweep.PointCount();
    const std::int32_t fall = FallStart(sweep, point.heatThenCool);
    const std::int32_t lastSeries = TSweep::AllDaisy + sweep.NumSpecies;
    for (std::int32_t c = 0; c < end; ++c) {
        const auto p = std::size_t(c);
        AppendInputs(out, point);
        out += ',';
        out += BranchName(c < fall ? SweepSummary::Branch::Rise : SweepSummary::Branch::Fall);
        AppendField(out, c);
        AppendField(out, sweep.X[p]);
        AppendField(out, sweep.Luminosity[p]);
        for (std::int32_t k = 1; k <= lastSeries; ++k) AppendField(out, (*sweep.Series(k))[p]);
        out.append(std::size_t(CurveColumns(point.albedos.size()) - lastSeries), ',');
        out += '\n';
    }
}
