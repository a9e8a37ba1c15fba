/*
 * Stores a series' points and passes them through its two scales, either of which may be null.
 */
#include "txyarray.h"

#include "tscale.h"

TXYArray::TXYArray(std::int32_t lastIndex, TScale* xScale, TScale* yScale, const std::string& name,
                   bool joined)
    : LastIndex(lastIndex),
      Name(name.substr(0, MaxNameLength)),
      XScale(xScale),
      YScale(yScale),
      Joined(joined) {
    // The last index is inclusive, so 4 allocates five points; a negative one leaves no storage
    // and every index out of range.
    if (lastIndex >= 0) Points = std::make_unique<TXYPoint[]>(std::size_t(lastIndex) + 1);
}

void TXYArray::GetPoint(std::int32_t i, double& x, double& y) const {
    if (InRange(i)) {
        x = Points[i].X;
        y = Points[i].Y;
    } else {
        // Out of range reads as the origin, so both outputs are set on either path.
        x = 0;
        y = 0;
    }
}

void TXYArray::SetPoint(std::int32_t i, double x, double y) {
    if (InRange(i)) Points[i] = {x, y};
}

void TXYArray::GetPixel(std::int32_t i, std::int32_t& px, std::int32_t& py) const {
    double x, y;
    GetPoint(i, x, y);
    // Without a scale the coordinate is pixel 0.
    px = XScale ? XScale->ToPixel(x) : 0;
    py = YScale ? YScale->ToPixel(y) : 0;
}

void TXYArray::IncludePoint(std::int32_t i) const {
    double x, y;
    GetPoint(i, x, y);
    if (XScale) XScale->Include(x);
    if (YScale) YScale->Include(y);
}
