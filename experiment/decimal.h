#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

// Wide enough for the digits of a range's last value; not ISO C++, but
// every compiler we build with has it.
__extension__ using DecimalInt = __int128;
__extension__ using DecimalUInt = unsigned __int128;

// A number exactly as its decimal digits write it: mantissa x 10^exponent.
// Ranges count their values in these, so that the i-th value of A..B:STEP
// is A + i x STEP rounded once to a double: the very double that the same
// number, written alone, reads as.
class Decimal {
public:
    Decimal() = default;

    // Reads a whole text in C notation ("0.05", "-1e9", "2.5E-3"); nothing
    // for any other text, or for one with more digits than fit.
    static std::optional<Decimal> Parse(std::string_view text);

    // this + times x step, or nothing when it does not fit.
    std::optional<Decimal> PlusTimes(const Decimal& step, unsigned long long times) const;
    // How many whole steps fit from this to last (last >= this, step > 0),
    // or nothing when they cannot be counted.
    std::optional<unsigned long long> StepsTo(const Decimal& last, const Decimal& step) const;

    bool IsZero() const { return Mantissa == 0; }
    bool IsNegative() const { return Mantissa < 0; }
    // The nearest double, rounded once.
    double ToDouble() const;

private:
    Decimal(DecimalInt mantissa, int exponent) : Mantissa(mantissa), Exponent(exponent) {}
    // Brings the numbers to their smallest exponent; false when a mantissa
    // would no longer fit.
    static bool Align(std::initializer_list<Decimal*> numbers);

    DecimalInt Mantissa = 0;
    int Exponent = 0;
};
