#pragma once

// For experiment/scanaxis.cpp alone, which still reads its numbers with
// std::from_chars for a double, an overload Emscripten's libc++ lacks: here
// it is the conversions library's FromChars. Once that file reads through
// platform::FromChars (floatchars.h) as every other one does, this header
// and its line in CMakeLists.txt go: adding to namespace std is not ours to
// do.

#include <charconv>

#include "floatchars.h"

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return platform::FromChars(first, last, value);
}

}  // namespace std
