#pragma once

#include <charconv>

namespace platform::fallback {

// The floating-point to_chars and from_chars of floatchars.h for a standard
// library without them, built on the C library's printf and strtod (exact
// and correctly rounded in glibc and musl). They give what the standard
// functions give, to the last character and bit, as long as the C locale's
// decimal point is "." (the page never sets another). Built everywhere, so
// that the tests hold them against the standard library's.

std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToCharsScientific(char* first, char* last, double value, int precision);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

}  // namespace platform::fallback
