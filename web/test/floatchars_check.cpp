// Writes what the Qt-free libraries' floating-point conversions give for
// every case of tests/floatcharscases.h, one line each. web/check.sh runs it
// built natively, where they are the standard library's, and built for the
// page, where they are the fallback on the C library of Emscripten, and
// compares the two: any difference would change a number in the page's CSV
// or axis labels.

#include <cinttypes>
#include <cstdio>
#include <string>
#include <system_error>

#include "floatchars.h"
#include "floatcharscases.h"

namespace {

using floatcharscases::Bits;

// By name: the numbers of the errors differ between C libraries.
const char* Name(std::errc ec) {
    if (ec == std::errc{}) return "ok";
    if (ec == std::errc::invalid_argument) return "invalid_argument";
    if (ec == std::errc::result_out_of_range) return "result_out_of_range";
    if (ec == std::errc::value_too_large) return "value_too_large";
    return "another error";
}

void Written(const char* what, std::uint64_t bits, int precision, char* first,
             std::to_chars_result result) {
    std::printf("%s %016" PRIx64 " %d: %s %.*s\n", what, bits, precision, Name(result.ec),
                int(result.ptr - first), first);
}

// The text with its control characters escaped, so that each case stays on
// one line.
std::string Printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c >= ' ' && c <= '~') {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x",
                          unsigned(static_cast<unsigned char>(c)));
            out += escaped;
        }
    }
    return out;
}

}  // namespace

int main() {
    static char buffer[1024];
    for (const double v : floatcharscases::ShortestCases()) {
        Written("shortest", Bits(v), 0, buffer,
                platform::ToChars(buffer, buffer + sizeof buffer, v));
    }
    for (const double v : floatcharscases::ScientificCases()) {
        for (const int precision : floatcharscases::ScientificPrecisions) {
            Written("scientific", Bits(v), precision, buffer,
                    platform::ToCharsScientific(buffer, buffer + sizeof buffer, v, precision));
        }
    }
    for (const std::string& text : floatcharscases::ReadCases()) {
        double value = 7;
        const auto r = platform::FromChars(text.data(), text.data() + text.size(), value);
        std::printf("read '%s': %s %d %016" PRIx64 "\n", Printable(text).c_str(), Name(r.ec),
                    int(r.ptr - text.data()), Bits(value));
    }
    return 0;
}
