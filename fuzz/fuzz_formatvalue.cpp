// FormatValue's number format on any double: five significant digits at
// most, in plain or scientific notation by the rounded magnitude, and the
// text read back within half a unit of its fifth digit of the value.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "finding.h"
#include "floattostr.h"

namespace {

bool AllDigits(std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The decimal exponent of the first significant digit, read off the text of
// a magnitude, or nothing when the text breaks the format.
std::optional<int> LeadingExponent(std::string_view s) {
    const std::size_t e = s.find('E');
    if (e != std::string_view::npos) {
        const std::string_view mantissa = s.substr(0, e);
        std::string_view exponent = s.substr(e + 1);
        if (mantissa.empty() || mantissa[0] < '1' || mantissa[0] > '9') return std::nullopt;
        if (mantissa.size() > 1) {
            const std::string_view fraction = mantissa.substr(2);
            if (mantissa[1] != '.' || fraction.empty() || !AllDigits(fraction) ||
                fraction.back() == '0' || fraction.size() > 4) {
                return std::nullopt;
            }
        }
        const bool negative = exponent.starts_with('-');
        if (negative) exponent.remove_prefix(1);
        if (exponent.empty() || exponent[0] == '0' || !AllDigits(exponent) || exponent.size() > 3) {
            return std::nullopt;
        }
        const int magnitude = std::atoi(std::string(exponent).c_str());
        if (magnitude < 5) return std::nullopt;  // plain notation's range
        return negative ? -magnitude : magnitude;
    }

    const std::size_t point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    if (point != std::string_view::npos &&
        (fraction.empty() || !AllDigits(fraction) || fraction.back() == '0')) {
        return std::nullopt;
    }
    if (whole.empty() || !AllDigits(whole)) return std::nullopt;
    if (whole == "0") {
        const std::size_t zeros = fraction.find_first_not_of('0');
        if (zeros == std::string_view::npos || zeros > 3 || fraction.size() - zeros > 5) {
            return std::nullopt;
        }
        return -static_cast<int>(zeros) - 1;
    }
    if (whole[0] == '0' || whole.size() > 5 || whole.size() + fraction.size() > 5) {
        return std::nullopt;
    }
    return static_cast<int>(whole.size()) - 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double value = 0;
    std::memcpy(&value, data, std::min(size, sizeof value));
    const std::string text = platform::FloatToStrGeneral(value, 5, '.');

    char shown[40];
    std::snprintf(shown, sizeof shown, "%.17g", value);
    if (!std::isfinite(value)) {
        if (text.empty()) Finding(std::string(shown) + " gave an empty text");
        return 0;
    }
    if (value == 0) {
        if (text != "0") Finding(std::string(shown) + " gave " + Quoted(text));
        return 0;
    }

    const bool negative = text.starts_with('-');
    if (negative != std::signbit(value)) Finding(std::string(shown) + ": sign of " + Quoted(text));
    const std::optional<int> exponent = LeadingExponent(std::string_view(text).substr(negative));
    if (!exponent) Finding(std::string(shown) + " gave " + Quoted(text) + ", out of format");

    // In long double the text's value is held closely even beyond the range of
    // a double (1.7977E308).
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const long double back = strtold_l(text.c_str(), &end, c);
    if (end != text.c_str() + text.size()) Finding(Quoted(text) + " does not read back");
    const long double halfUnit = 0.5L * std::pow(10.0L, *exponent - 4);
    const long double error = std::fabs(back - static_cast<long double>(value));
    if (error > halfUnit * (1 + 1e-15L) + std::fabs(value) * 1e-18L) {
        Finding(std::string(shown) + " gave " + Quoted(text) + ", more than half a unit off");
    }
    return 0;
}
