#include "tlogscale.h"

TLogScale::TLogScale() {
    TLogScale::Reset();
}

// Inverted on purpose: the first value included becomes both ends.
void TLogScale::Reset() {
    MinVal = 1e20;
    MaxVal = -1e20;
}

// A range that is empty or reaches 0 or below has no logarithm. Rather than
// feed NaN or infinity into the mapping, such a scale maps as if its range
// were the single value 1, which puts every value on PixHi, as any other
// zero-width range does.
void TLogScale::Prepare() {
    if (MinVal > 0 && MaxVal > 0 && MinVal <= MaxVal)
        SetMapping(Log10(MaxVal), Log10(MinVal));
    else
        SetMapping(0, 0);
}

std::int32_t TLogScale::ToPixel(double v) const {
    if (v > 0) return MapLinear(Log10(v));
    return PixLo;
}
