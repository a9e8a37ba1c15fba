#include "floatchars.h"

#include <version>

#include "floatcharsfallback.h"

namespace platform {

// The standard's feature macro promises both directions for every
// floating-point type; a library that declares them without it (libc++ up to
// version 19) may not provide them.
#if defined(__cpp_lib_to_chars)

std::to_chars_result ToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}

std::to_chars_result ToCharsScientific(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::scientific, precision);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

#else

std::to_chars_result ToChars(char* first, char* last, double value) {
    return fallback::ToChars(first, last, value);
}

std::to_chars_result ToCharsScientific(char* first, char* last, double value, int precision) {
    return fallback::ToCharsScientific(first, last, value, precision);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return fallback::FromChars(first, last, value);
}

#endif

void AppendShortest(std::string& out, double value) {
    char text[32];
    out.append(text, ToChars(text, text + sizeof text, value).ptr);
}

}  // namespace platform
