#pragma once

#include <cmath>
#include <cstdint>

// Base-10 logarithm through a ten-digit constant; results sit a hair under
// the exact logarithm, and the chart's pixels are defined on these values.
double Log10(double v);

// Maps the values of one axis onto pixel positions and tracks the range of
// the values it has been shown.
class TScale {
public:
    TScale();
    virtual ~TScale() = default;

    virtual void Reset();
    virtual void Prepare();
    virtual std::int32_t ToPixel(double v) const;

    void SetPixels(std::int32_t lo, std::int32_t hi) {
        PixLo = lo;
        PixHi = hi;
    }
    // A value that is not finite has no place on an axis and is left out.
    void Include(double v) {
        if (!std::isfinite(v)) return;
        if (v < MinVal) MinVal = v;
        if (v > MaxVal) MaxVal = v;
    }
    double GetMin() const { return MinVal; }
    double GetMax() const { return MaxVal; }
    std::int32_t GetPixLo() const { return PixLo; }
    std::int32_t GetPixHi() const { return PixHi; }
    double GetFactor() const { return Factor; }

    void SetMapping(double high, double low);
    double AxisValue() const { return MinVal >= 0 ? MinVal : 0; }
    void LimitFactor(const TScale& other);

protected:
    // Linear mapping shared by both kinds: rounds half to even and clamps
    // to what a 16-bit device coordinate can hold. A value that is not
    // finite maps to PixLo; the chart leaves such points out before asking.
    std::int32_t MapLinear(double v) const;

    double MinVal = 0;
    double MaxVal = 0;
    std::int32_t PixLo = 0;
    std::int32_t PixHi = 1;
    double Factor = 0;
    double Offset = 0;
};
