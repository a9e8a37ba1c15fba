#pragma once

#include <cstdint>

namespace platform {

// A colour as the chart's colour table spells it: 0x00BBGGRR, red in the
// low byte.
using TColor = std::uint32_t;

}  // namespace platform
