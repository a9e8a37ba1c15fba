#include "floatcharsfallback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace platform::fallback {

namespace {

std::to_chars_result Copy(char* first, char* last, const std::string& text) {
    if (std::size_t(last - first) < text.size()) return {last, std::errc::value_too_large};
    return {std::copy(text.begin(), text.end(), first), std::errc{}};
}

// The shortest significant digits that read back to v (v > 0, finite), and
// the decimal exponent of the first. Of several candidates of that length
// the nearest to v wins, as with the standard's shortest form.
void ShortestDigits(double v, std::string& digits, int& exponent) {
    char buffer[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, v);
        char* e = std::strchr(buffer, 'e');
        std::string d(1, buffer[0]);
        if (precision > 1) d.append(buffer + 2, e);
        const int exp = std::atoi(e + 1);
        auto reads = [&](const std::string& candidate) {
            std::string text(1, candidate[0]);
            text += '.';
            text.append(candidate, 1);
            text += 'e';
            text += std::to_string(exp);
            return std::strtod(text.c_str(), nullptr) == v;
        };
        if (reads(d)) {
            digits = d;
            exponent = exp;
        } else {
            // Where v is a power of two the interval that reads back to it
            // reaches twice as far above v as below, so the nearest
            // candidate may miss it while the next one up does not.
            std::string up = d;
            std::size_t i = up.size();
            while (i > 0 && up[i - 1] == '9') up[--i] = '0';
            if (i == 0) continue;
            ++up[i - 1];
            if (!reads(up)) continue;
            digits = up;
            exponent = exp;
        }
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        return;
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsWordChar(char c) {
    const char lower = char(c | 0x20);
    return IsDigit(c) || (lower >= 'a' && lower <= 'z') || c == '_';
}

// Past `word` (lower case) at p, in any case, or null where it is not there.
const char* Skip(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p) {
        if (p == last || (*p | 0x20) != *word) return nullptr;
    }
    return p;
}

}  // namespace

// Plain or scientific, whichever is shorter (plain on a tie), as printf's
// %f or %e would write the shortest digits.
std::to_chars_result ToChars(char* first, char* last, double value) {
    std::string out;
    if (std::signbit(value)) out += '-';
    const double v = std::fabs(value);
    if (std::isnan(v)) {
        out += "nan";
    } else if (std::isinf(v)) {
        out += "inf";
    } else if (v == 0) {
        out += '0';
    } else {
        std::string digits;
        int exp = 0;
        ShortestDigits(v, digits, exp);
        const int n = int(digits.size());

        std::string scientific(1, digits[0]);
        if (n > 1) {
            scientific += '.';
            scientific.append(digits, 1);
        }
        scientific += exp < 0 ? "e-" : "e+";
        const std::string e = std::to_string(std::abs(exp));
        if (e.size() < 2) scientific += '0';
        scientific += e;

        std::string plain;
        if (exp >= n - 1) {
            // A whole number in plain form is written exactly, as %.0f
            // writes it, not as its shortest digits padded with zeros.
            plain.resize(std::size_t(exp) + 2);
            std::snprintf(plain.data(), plain.size(), "%.0f", v);
            plain.pop_back();
        } else if (exp >= 0) {
            plain.assign(digits, 0, std::size_t(exp) + 1);
            plain += '.';
            plain.append(digits, std::size_t(exp) + 1);
        } else {
            plain = "0.";
            plain.append(std::size_t(-exp - 1), '0');
            plain += digits;
        }
        out += plain.size() <= scientific.size() ? plain : scientific;
    }
    return Copy(first, last, out);
}

std::to_chars_result ToCharsScientific(char* first, char* last, double value, int precision) {
    const int n = std::snprintf(nullptr, 0, "%.*e", precision, value);
    if (n < 0) return {last, std::errc::value_too_large};
    std::string out(std::size_t(n), '\0');
    // out.data() has room for the terminating zero snprintf adds.
    std::snprintf(out.data(), out.size() + 1, "%.*e", precision, value);
    return Copy(first, last, out);
}

// The general format: an optional minus, digits with an optional point, an
// optional exponent with digits; or inf, infinity, nan and nan(chars) in any
// case. No blank, plus sign or hexadecimal prefix, which strtod would take;
// only the part that fits is read and handed to strtod. A finite text whose
// value is beyond a double's range, too large or too small to be anything
// but zero, is out of range and leaves value alone.
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;

    if (const char* end = Skip(p, last, "inf")) {
        const char* longer = Skip(end, last, "inity");
        value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
        return {longer ? longer : end, std::errc{}};
    }
    if (const char* end = Skip(p, last, "nan")) {
        if (end != last && *end == '(') {
            const char* q = end + 1;
            while (q != last && IsWordChar(*q)) ++q;
            if (q != last && *q == ')') end = q + 1;
        }
        value = std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
        return {end, std::errc{}};
    }

    std::size_t digits = 0;
    bool nonZero = false;
    auto readDigits = [&] {
        for (; p != last && IsDigit(*p); ++p, ++digits) nonZero |= *p != '0';
    };
    readDigits();
    if (p != last && *p == '.') {
        ++p;
        readDigits();
    }
    if (digits == 0) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) ++q;
            p = q;
        }
    }

    const std::string text(first, p);
    const double parsed = std::strtod(text.c_str(), nullptr);
    if (std::isinf(parsed) || (parsed == 0 && nonZero)) return {p, std::errc::result_out_of_range};
    value = parsed;
    return {p, std::errc{}};
}

}  // namespace platform::fallback
