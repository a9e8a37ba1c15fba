#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Tick marks for an axis at nice numbers, after Heckbert's "Nice numbers
// for graph labels": steps of 1, 2 or 5 times a power of ten, every tick a
// whole multiple of the step, labelled with the fewest digits that tell the
// ticks apart.
struct AxisTicks {
    double step = 0;
    std::vector<double> values;  // ascending, within [lo, hi]
    std::vector<std::string> labels;
    // The range the ticks are for: the one asked for, or where no step puts
    // fewest to most ticks inside it, that range widened out to the
    // nearest multiples of the step that does.
    double lo = 0;
    double hi = 0;
};

// From fewest to most ticks within [lo, hi], the largest step that gives
// as many; where none does, the range is widened (see AxisTicks). Throws
// std::invalid_argument for a bound that is not finite or lo above hi; a
// range of one value is widened around it first.
AxisTicks NiceTicks(double lo, double hi, std::int32_t fewest = 4, std::int32_t most = 8);

// The range [lo, hi] a panel shows for data from lo to hi: widened by a
// twentieth of the span on either side (around a lone value, by a tenth of
// its size, or by 1 at 0).
struct AxisRange {
    double lo = 0;
    double hi = 1;
};
AxisRange PaddedRange(double lo, double hi);
