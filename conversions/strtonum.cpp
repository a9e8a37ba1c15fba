#include "strtonum.h"

#include <cstddef>
#include <string_view>
#include <system_error>

#include "errors.h"
#include "floatchars.h"

namespace platform {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::size_t SkipBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return i;
}

bool ParseHex(std::string_view digits, std::int32_t& value) {
    if (digits.empty()) return false;
    std::uint64_t acc = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        acc = acc * 16 + static_cast<std::uint64_t>(d);
        if (acc > 0xFFFFFFFFu) return false;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(acc));
    return true;
}

bool ParseDecimal(std::string_view s, std::int32_t& value) {
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    constexpr std::uint64_t limit = 2147483648u;
    std::uint64_t acc = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        acc = acc * 10 + static_cast<std::uint64_t>(c - '0');
        if (acc > limit) return false;
    }
    if (negative) {
        value = static_cast<std::int32_t>(-static_cast<std::int64_t>(acc));
        return true;
    }
    if (acc == limit) return false;
    value = static_cast<std::int32_t>(acc);
    return true;
}

bool TryStrToInt(std::string_view s, std::int32_t& value) {
    s.remove_prefix(SkipBlanks(s));
    if (s.empty()) return false;
    if (s[0] == '$' || s[0] == 'x' || s[0] == 'X') return ParseHex(s.substr(1), value);
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        return ParseHex(s.substr(2), value);
    }
    return ParseDecimal(s, value);
}

// The largest decimal exponent worth keeping apart; beyond it every
// non-zero mantissa overflows or underflows alike.
constexpr std::int64_t exponentCap = 1'000'000'000;

// digits (no leading zero) times 10^exponent. FromChars rounds correctly;
// it is given a short exponent so that huge ones cannot wrap.
double ScaledDigits(std::string_view digits, std::int64_t exponent) {
    while (!digits.empty() && digits.back() == '0') {
        digits.remove_suffix(1);
        ++exponent;
    }
    if (digits.empty()) return 0.0;
    // Exponent of the leading digit in scientific notation.
    const std::int64_t lead = exponent + static_cast<std::int64_t>(digits.size()) - 1;
    if (lead > 308) throw EOverflow();
    if (lead < -400) return 0.0;

    std::string text;
    text.reserve(digits.size() + 8);
    text += digits[0];
    if (digits.size() > 1) {
        text += '.';
        text.append(digits.substr(1));
    }
    text += 'e';
    text += std::to_string(lead);

    double value = 0.0;
    if (FromChars(text.data(), text.data() + text.size(), value).ec ==
        std::errc::result_out_of_range) {
        if (lead > 0) throw EOverflow();
        return 0.0;
    }
    return value;
}

}  // namespace

std::int32_t StrToInt(const std::string& text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) throw InvalidInteger(text);
    return value;
}

int Val(const std::string& text, double& value) {
    value = 0.0;
    const std::string_view s = text;
    const std::size_t n = s.size();
    auto error = [](std::size_t index) { return static_cast<int>(index + 1); };

    std::size_t i = SkipBlanks(s);
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i == n) return error(i);

    const std::size_t intStart = i;
    while (i < n && IsDigit(s[i])) ++i;
    const std::string_view intDigits = s.substr(intStart, i - intStart);

    std::string_view fracDigits;
    if (i < n && s[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < n && IsDigit(s[i])) ++i;
        fracDigits = s.substr(fracStart, i - fracStart);
    }

    std::int64_t exponent = 0;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) {
            negativeExponent = s[i] == '-';
            ++i;
        }
        if (i == n || !IsDigit(s[i])) return error(i);
        for (; i < n && IsDigit(s[i]); ++i) {
            if (exponent < exponentCap) exponent = exponent * 10 + (s[i] - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (i != n) return error(i);

    std::string digits;
    digits.reserve(intDigits.size() + fracDigits.size());
    digits.append(intDigits);
    digits.append(fracDigits);
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    if (firstSignificant == std::string::npos) return 0;

    const double magnitude = ScaledDigits(std::string_view(digits).substr(firstSignificant),
                                          exponent - static_cast<std::int64_t>(fracDigits.size()));
    value = negative ? -magnitude : magnitude;
    return 0;
}

}  // namespace platform
