#include "tscale.h"

#include <cmath>
#include <cstdlib>

double Log10(double v) {
    return std::log(v) * 0.4342944819;
}

// The constructor runs before any derived part exists, so a derived scale
// resets itself once more in its own constructor.
TScale::TScale() {
    TScale::Reset();
}

void TScale::Reset() {
    MinVal = 0;
    MaxVal = 0;
}

void TScale::Prepare() {
    SetMapping(MaxVal, MinVal);
}

std::int32_t TScale::ToPixel(double v) const {
    return MapLinear(v);
}

std::int32_t TScale::MapLinear(double v) const {
    const double p = v * Factor + Offset;
    if (std::isnan(p)) return PixLo;
    if (p < -32767) return -32767;
    if (p > 32767) return 32767;
    return static_cast<std::int32_t>(std::nearbyint(p));  // default mode: half to even
}

// A range with an end that is not finite maps as a zero-width one.
void TScale::SetMapping(double high, double low) {
    const double d = high - low;
    if (!std::isfinite(d) || std::fabs(d) <= 1e-7)
        Factor = 0;
    else
        Factor = static_cast<double>(PixHi - PixLo) / d;
    Offset = std::isfinite(high) ? PixHi - Factor * high : PixHi;
}

void TScale::LimitFactor(const TScale& other) {
    const double m = std::fabs(other.GetFactor());
    if (std::fabs(Factor) > m) Factor = Factor > 0 ? m : -m;
}
