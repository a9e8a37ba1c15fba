#pragma once

#include <cstdint>
#include <string>

struct TSweep;

// The measures of one sweep, over all its points.
struct SweepSummary {
    // A point is alive when at least one species covers more than this, in
    // per cent; the seed holds every species at 1.
    static constexpr double AliveCover = 1.5;

    // The first point with a value that is not a finite number, or -1. The
    // sweep counts as stopped there, and no other measure is meaningful.
    std::int32_t invalidPoint = -1;

    std::int32_t alivePoints = 0;
    // Over the alive points only; meaningful when alivePoints > 0.
    double aliveFromX = 0;  // X of the first alive point, in point order
    double aliveToX = 0;    // X of the last
    double tempMin = 0;
    double tempMax = 0;
    double lifelessMin = 0;
    double lifelessMax = 0;
    double meanAbsDev = 0;  // of the temperature from 22.5
    // Over all points.
    double maxCover = 0;
    std::int32_t maxRichness = 0;
    std::int64_t passes = 0;
};

SweepSummary Summarize(const TSweep& sweep);

// The note a table gives a sweep stopped at this point.
std::string InvalidPointNote(std::int32_t point);

// The first point with a value that is not a finite number, or -1.
std::int32_t FirstInvalidPoint(const TSweep& sweep);
