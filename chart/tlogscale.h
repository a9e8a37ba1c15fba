#pragma once

#include "tscale.h"

// A scale that maps the base-10 logarithm of each value; its range still
// holds the data values themselves.
class TLogScale : public TScale {
public:
    TLogScale();

    void Reset() override;
    void Prepare() override;
    std::int32_t ToPixel(double v) const override;
};
