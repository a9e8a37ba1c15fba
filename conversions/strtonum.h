#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Accepts leading blanks (code 32 only), then either an optional sign and
// decimal digits within the 32-bit signed range, or, without a sign, one of
// the prefixes "$", "x", "X", "0x", "0X" and up to 32 bits of hexadecimal
// digits read as a signed value ("$FFFFFFFF" is -1); nothing may follow.
// Throws EConvertError naming the text for anything else.
std::int32_t StrToInt(const std::string& text);

// Reads a real number: leading blanks (code 32 only), an optional sign,
// digits, an optional "." with digits, an optional exponent ("E" or "e", an
// optional sign, at least one digit), nothing after. The digits around the
// point may all be missing; such a text is 0. Returns 0 when the whole text
// is a number; otherwise returns the 1-based position of the first character
// that does not fit, or length + 1 when the text ends where more was needed
// (an empty text, blanks only, a lone sign, an exponent without digits), and
// sets value to 0. Throws EOverflow when the magnitude exceeds the largest
// double; a number too small gives 0 or a denormal.
int Val(const std::string& text, double& value);

}  // namespace platform
