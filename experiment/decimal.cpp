#include "decimal.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "floatchars.h"

namespace {

// Mantissas stay below this, so that a sum of two never overflows.
constexpr DecimalInt MantissaLimit = DecimalInt(1) << 124;

bool TimesTen(DecimalInt& value, int times) {
    for (int i = 0; i < times; ++i) {
        if (value >= MantissaLimit / 10 || value <= -MantissaLimit / 10) return false;
        value *= 10;
    }
    return true;
}

}  // namespace

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative) ++at;
    DecimalInt mantissa = 0;
    long exponent = 0;
    bool digits = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        digits = true;
        if (mantissa >= MantissaLimit / 10) {
            // Beyond what fits only zeros may follow; they scale.
            if (c != '0') return std::nullopt;
            if (!point) ++exponent;
            continue;
        }
        mantissa = mantissa * 10 + (c - '0');
        if (point) --exponent;
    }
    if (!digits) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool minus = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (at == text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
        int written = 0;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data() + at, end, written);
        if (ec != std::errc()) return std::nullopt;
        at = std::size_t(ptr - text.data());
        exponent += minus ? -long(written) : long(written);
    }
    if (at != text.size()) return std::nullopt;
    if (exponent < std::numeric_limits<int>::min() / 2 ||
        exponent > std::numeric_limits<int>::max() / 2)
        return std::nullopt;
    if (mantissa == 0) exponent = 0;
    while (mantissa != 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    return Decimal(negative ? -mantissa : mantissa, int(exponent));
}

bool Decimal::Align(std::initializer_list<Decimal*> numbers) {
    int lowest = std::numeric_limits<int>::max();
    for (const Decimal* number : numbers)
        if (number->Mantissa != 0) lowest = std::min(lowest, number->Exponent);
    if (lowest == std::numeric_limits<int>::max()) lowest = 0;
    for (Decimal* number : numbers) {
        if (number->Mantissa != 0 && !TimesTen(number->Mantissa, number->Exponent - lowest))
            return false;
        number->Exponent = lowest;
    }
    return true;
}

std::optional<Decimal> Decimal::PlusTimes(const Decimal& step, unsigned long long times) const {
    Decimal first = *this;
    Decimal scaled = step;
    if (!Align({&first, &scaled})) return std::nullopt;
    DecimalInt product = 0;
    if (__builtin_mul_overflow(scaled.Mantissa, DecimalInt(times), &product) ||
        product >= MantissaLimit || product <= -MantissaLimit)
        return std::nullopt;
    return Decimal(first.Mantissa + product, first.Exponent);
}

std::optional<unsigned long long> Decimal::StepsTo(const Decimal& last, const Decimal& step) const {
    Decimal first = *this;
    Decimal end = last;
    Decimal by = step;
    if (!Align({&first, &end, &by})) return std::nullopt;
    const DecimalInt steps = (end.Mantissa - first.Mantissa) / by.Mantissa;
    if (steps < 0 || steps > std::numeric_limits<unsigned long long>::max()) return std::nullopt;
    return static_cast<unsigned long long>(steps);
}

double Decimal::ToDouble() const {
    // Written out in full, the digits go through the library's correctly
    // rounded reading, once.
    std::string text;
    DecimalUInt magnitude =
        Mantissa < 0 ? -static_cast<DecimalUInt>(Mantissa) : static_cast<DecimalUInt>(Mantissa);
    do {
        text.insert(text.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (Mantissa < 0) text.insert(text.begin(), '-');
    text += 'e';
    text += std::to_string(Exponent);
    double value = 0;
    const auto [ptr, ec] = platform::FromChars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range)
        return Exponent > 0 ? (Mantissa < 0 ? -1 : 1) * std::numeric_limits<double>::infinity()
                            : (Mantissa < 0 ? -0.0 : 0.0);
    (void)ptr;
    return value;
}
