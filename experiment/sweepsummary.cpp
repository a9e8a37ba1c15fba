#include "sweepsummary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tsweep.h"

namespace {

constexpr double IdealTemp = 22.5;

bool Finite(const TSweep& sweep, std::size_t p) {
    for (std::int32_t k = 1; k <= TSweep::AllDaisy + sweep.NumSpecies; ++k)
        if (!std::isfinite((*sweep.Series(k))[p])) return false;
    return std::isfinite(sweep.X[p]);
}

}  // namespace

std::int32_t FirstInvalidPoint(const TSweep& sweep) {
    for (std::int32_t c = 0; c < sweep.PointCount(); ++c)
        if (!Finite(sweep, std::size_t(c))) return c;
    return -1;
}

SweepSummary Summarize(const TSweep& sweep) {
    SweepSummary s;
    s.invalidPoint = FirstInvalidPoint(sweep);
    if (s.invalidPoint >= 0) return s;

    double deviation = 0;
    for (std::int32_t c = 0; c < sweep.PointCount(); ++c) {
        const auto p = std::size_t(c);
        std::int32_t richness = 0;
        for (std::int32_t i = 0; i < sweep.NumSpecies; ++i)
            if (sweep.DaisyCover[std::size_t(i)][p] > SweepSummary::AliveCover) ++richness;
        s.maxRichness = std::max(s.maxRichness, richness);
        s.maxCover = c == 0 ? sweep.AllDaisyCover[p] : std::max(s.maxCover, sweep.AllDaisyCover[p]);
        s.passes += sweep.Passes[p];
        if (richness == 0) continue;

        const double temp = sweep.PlanetTemp[p];
        const double lifeless = sweep.IfNoLifeTemp[p];
        if (s.alivePoints == 0) {
            s.aliveFromX = sweep.X[p];
            s.tempMin = s.tempMax = temp;
            s.lifelessMin = s.lifelessMax = lifeless;
        }
        ++s.alivePoints;
        s.aliveToX = sweep.X[p];
        s.tempMin = std::min(s.tempMin, temp);
        s.tempMax = std::max(s.tempMax, temp);
        s.lifelessMin = std::min(s.lifelessMin, lifeless);
        s.lifelessMax = std::max(s.lifelessMax, lifeless);
        deviation = deviation + std::fabs(temp - IdealTemp);
    }
    if (s.alivePoints > 0) s.meanAbsDev = deviation / s.alivePoints;
    return s;
}

std::string InvalidPointNote(std::int32_t point) {
    return "invalid floating point operation at point " + std::to_string(point);
}
