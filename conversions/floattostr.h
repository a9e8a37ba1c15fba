#pragma once

#include <string>

namespace platform {

// A number in the general format: `precision` significant digits, halves
// rounded away from zero, trailing zeros dropped; plain notation for rounded
// magnitudes from 0.0001 up to (not including) 10^precision, otherwise
// scientific ("1.2346E5", "1E-5"). `decimalSeparator` stands for the point.
std::string FloatToStrGeneral(double value, int precision, char decimalSeparator);

}  // namespace platform
