#pragma once

#include <QColor>
#include <cstdint>

namespace platform {

// A colour as the chart's colour table spells it: 0x00BBGGRR, red in the
// low byte.
using TColor = std::uint32_t;

constexpr QRgb ToQRgb(TColor c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace platform
