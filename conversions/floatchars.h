#pragma once

#include <charconv>
#include <string>

namespace platform {

// The floating-point to_chars and from_chars every Qt-free library writes
// and reads numbers with. Natively they are the standard library's; where
// the standard library lacks them (Emscripten's libc++) they are the
// fallback of floatcharsfallback.h, which gives the same results.

// As std::to_chars(first, last, value): the shortest text that reads back
// to value.
std::to_chars_result ToChars(char* first, char* last, double value);

// As std::to_chars(first, last, value, std::chars_format::scientific,
// precision).
std::to_chars_result ToCharsScientific(char* first, char* last, double value, int precision);

// Appends ToChars's text for value: the shortest that reads back to it, as
// every CSV and caption writes numbers.
void AppendShortest(std::string& out, double value);

// As std::from_chars(first, last, value) in the general format.
std::from_chars_result FromChars(const char* first, const char* last, double& value);

}  // namespace platform
