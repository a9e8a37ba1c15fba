#pragma once

// Emscripten's libc++ (13) declares the floating-point overloads of
// to_chars and from_chars but does not provide them. The core relies on
// three of them; here they are, built on musl's printf and strtod, which are
// exact and correctly rounded. Every core source in the web build includes
// this header first, so the core's code stays as it is.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace daisy_web_charconv {

using std::chars_format;
using std::errc;
using std::from_chars_result;
using std::size_t;
using std::string;
using std::to_chars_result;
using std::to_string;

namespace detail {

inline to_chars_result Copy(char* first, char* last, const char* text, size_t n) {
    if (size_t(last - first) < n) return {last, errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, errc{}};
}

// The shortest significant digits that read back to v (v > 0, finite), and
// the decimal exponent of the first. Of several candidates of that length
// the nearest to v wins, as with the standard's shortest form.
inline void ShortestDigits(double v, string& digits, int& exponent) {
    char buffer[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, v);
        char* e = std::strchr(buffer, 'e');
        string d(1, buffer[0]);
        if (precision > 1) d.append(buffer + 2, e);
        const int exp = std::atoi(e + 1);
        auto reads = [&](const string& candidate) {
            string text = candidate.substr(0, 1) + "." + candidate.substr(1) + "e" + to_string(exp);
            return std::strtod(text.c_str(), nullptr) == v;
        };
        if (reads(d)) {
            digits = d;
            exponent = exp;
        } else {
            // Where v is a power of two the interval that reads back to it
            // reaches twice as far above v as below, so the nearest
            // candidate may miss it while the next one up does not.
            string up = d;
            size_t i = up.size();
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

}  // namespace detail

// Shortest round-trip form, plain or scientific, whichever is shorter
// (plain on a tie), as printf's %f or %e would write it.
inline to_chars_result to_chars(char* first, char* last, double value) {
    using detail::Copy;
    string out;
    if (std::signbit(value)) out += '-';
    const double v = std::fabs(value);
    if (std::isnan(value))
        return Copy(first, last, std::signbit(value) ? "-nan" : "nan", std::signbit(value) ? 4 : 3);
    if (std::isinf(v)) {
        out += "inf";
    } else if (v == 0) {
        out += '0';
    } else {
        string digits;
        int exp = 0;
        detail::ShortestDigits(v, digits, exp);
        const int n = int(digits.size());

        string scientific(1, digits[0]);
        if (n > 1) scientific += "." + digits.substr(1);
        scientific += exp < 0 ? "e-" : "e+";
        const string e = to_string(std::abs(exp));
        if (e.size() < 2) scientific += '0';
        scientific += e;

        string plain;
        if (exp >= n - 1) {
            // A whole number in plain form is written exactly, as %.0f
            // writes it, not as its shortest digits padded with zeros.
            plain.resize(size_t(exp) + 2);
            std::snprintf(plain.data(), plain.size(), "%.0f", v);
            plain.pop_back();
        } else if (exp >= 0) {
            plain = digits.substr(0, size_t(exp + 1)) + "." + digits.substr(size_t(exp + 1));
        } else {
            plain = "0." + string(size_t(-exp - 1), '0') + digits;
        }
        out += plain.size() <= scientific.size() ? plain : scientific;
    }
    return Copy(first, last, out.data(), out.size());
}

// Scientific form with `precision` digits after the point, as printf's %.*e.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    if (format != chars_format::scientific) return {last, errc::invalid_argument};
    const int n = std::snprintf(nullptr, 0, "%.*e", precision, value);
    if (n < 0) return {last, errc::invalid_argument};
    string out(size_t(n), '\0');
    // out.data() has room for the terminating zero snprintf adds.
    std::snprintf(out.data(), out.size() + 1, "%.*e", precision, value);
    return detail::Copy(first, last, out.data(), out.size());
}

// Reads what the general format accepts; a result beyond the range of a
// double, too large or too small to be anything but zero, is out of range
// and leaves value alone.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const string text(first, last);
    if (text.empty() || text[0] == ' ' || text[0] == '+' || text[0] == '\t' || text[0] == '\n')
        return {first, errc::invalid_argument};
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (std::isinf(parsed) && text.find_first_of("iI") == string::npos)
        return {stop, errc::result_out_of_range};
    if (parsed == 0 && text.find_first_of("123456789") < text.find_first_of("eEpP"))
        return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}

}  // namespace daisy_web_charconv

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
using daisy_web_charconv::from_chars;
using daisy_web_charconv::to_chars;
}  // namespace std
#endif
