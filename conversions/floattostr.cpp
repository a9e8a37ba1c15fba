#include "floattostr.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "floatchars.h"

namespace platform {

namespace {

// Enough fractional digits to write any double exactly (the longest exact
// expansion has 767 significant digits), so the digit after the last one kept
// decides the rounding on the true binary value.
constexpr int kExactDigits = 770;

struct Decimal {
    std::string digits;  // significant digits, the first not zero
    int exponent = 0;    // value = d.ddd x 10^exponent
};

Decimal ExactDecimal(double magnitude) {
    std::array<char, kExactDigits + 16> buffer{};
    const auto end =
        ToCharsScientific(buffer.data(), buffer.data() + buffer.size(), magnitude, kExactDigits)
            .ptr;
    const std::string_view text(buffer.data(), std::size_t(end - buffer.data()));
    const std::size_t e = text.find('e');
    Decimal d;
    d.digits.reserve(e);
    d.digits += text[0];
    d.digits.append(text.substr(2, e - 2));
    const char* exp = text.data() + e + 1;
    if (*exp == '+') ++exp;
    std::from_chars(exp, text.data() + text.size(), d.exponent);
    return d;
}

// Rounds to `precision` digits, halves away from zero, and drops trailing
// zeros. The digits are exact, so the first dropped one decides alone.
void Round(Decimal& d, int precision) {
    const auto keep = std::size_t(precision);
    if (d.digits.size() > keep) {
        const bool up = d.digits[keep] >= '5';
        d.digits.resize(keep);
        if (up) {
            std::size_t i = keep;
            while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
            if (i == 0) {
                d.digits.insert(d.digits.begin(), '1');
                d.digits.pop_back();
                ++d.exponent;
            } else {
                ++d.digits[i - 1];
            }
        }
    }
    const std::size_t last = d.digits.find_last_not_of('0');
    d.digits.resize(last + 1);
}

}  // namespace

std::string FloatToStrGeneral(double value, int precision, char decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    precision = std::clamp(precision, 1, kExactDigits);
    Decimal d = ExactDecimal(std::fabs(value));
    Round(d, precision);

    std::string out;
    if (value < 0) out += '-';
    const int e = d.exponent + 1;  // digits before the point in plain notation
    const int count = int(d.digits.size());
    if (e >= -3 && e <= precision) {
        if (e > 0) {
            out.append(d.digits, 0, std::size_t(std::min(e, count)));
            if (e > count) out.append(std::size_t(e - count), '0');
            if (count > e) {
                out += decimalSeparator;
                out.append(d.digits, std::size_t(e));
            }
        } else {
            out += '0';
            out += decimalSeparator;
            out.append(std::size_t(-e), '0');
            out += d.digits;
        }
    } else {
        out += d.digits[0];
        if (count > 1) {
            out += decimalSeparator;
            out.append(d.digits, 1);
        }
        out += 'E';
        out += std::to_string(d.exponent);
    }
    return out;
}

}  // namespace platform
