#include "niceticks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// A tick that lands on a bound up to rounding counts as inside it.
constexpr double Slack = 1e-9;

struct Candidate {
    double step = 0;
    std::int32_t decimalExponent = 0;  // step = mantissa * 10^decimalExponent
    double firstMultiple = 0;
    std::int32_t count = 0;
};

// Ticks inside the range, or with widen, the range's ends taken out to the
// step's multiples.
Candidate Count(double lo, double hi, double mantissa, std::int32_t exponent, bool widen) {
    Candidate c;
    c.step = mantissa * std::pow(10.0, exponent);
    c.decimalExponent = exponent;
    c.firstMultiple = widen ? std::floor(lo / c.step + Slack) : std::ceil(lo / c.step - Slack);
    const double last = widen ? std::ceil(hi / c.step - Slack) : std::floor(hi / c.step + Slack);
    c.count = std::int32_t(std::max(0.0, last - c.firstMultiple + 1));
    return c;
}

std::int32_t Shortfall(std::int32_t count, std::int32_t fewest, std::int32_t most) {
    if (count < fewest) return fewest - count;
    if (count > most) return count - most;
    return 0;
}

// "e+08" reads better as "e8".
std::string ShortExponent(std::string text) {
    const std::size_t e = text.find('e');
    if (e == std::string::npos) return text;
    std::string mantissa = text.substr(0, e);
    const bool negative = text[e + 1] == '-';
    std::string digits = text.substr(e + 2);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    return mantissa + "e" + (negative ? "-" : "") + digits;
}

std::vector<std::string> Labels(const std::vector<double>& values, std::int32_t exponent) {
    double largest = 0;
    for (const double v : values) largest = std::max(largest, std::fabs(v));
    const bool fixed = largest < 1e7 && exponent >= -6;
    std::vector<std::string> labels;
    labels.reserve(values.size());
    std::array<char, 64> text{};
    for (const double v : values) {
        std::string label;
        if (fixed) {
            std::snprintf(text.data(), text.size(), "%.*f", std::max(0, -exponent), v);
            label = text.data();
        } else {
            // The mantissa needs the digits down to the step's.
            const auto magnitude = std::int32_t(std::floor(std::log10(largest)));
            std::snprintf(text.data(), text.size(), "%.*e", std::max(0, magnitude - exponent), v);
            label = ShortExponent(text.data());
        }
        if (v == 0) label = fixed ? label : "0";
        // Rounding may leave "-0.0" for a tick at zero.
        if (label[0] == '-' && label.find_first_not_of("-0.") == std::string::npos)
            label.erase(0, 1);
        labels.push_back(std::move(label));
    }
    return labels;
}

}  // namespace

AxisTicks NiceTicks(double lo, double hi, std::int32_t fewest, std::int32_t most) {
    if (!std::isfinite(lo) || !std::isfinite(hi))
        throw std::invalid_argument("an axis needs finite bounds");
    if (lo > hi) throw std::invalid_argument("an axis's lower bound is above its upper bound");
    if (lo == hi) {
        const AxisRange widened = PaddedRange(lo, hi);
        lo = widened.lo;
        hi = widened.hi;
    }
    fewest = std::max(fewest, 1);
    most = std::max(most, fewest);
    const auto top = std::int32_t(std::floor(std::log10(hi - lo)));
    Candidate best;
    bool found = false;
    bool widened = false;
    // Largest step first, so that among equally good counts the fewer,
    // rounder ticks win; the range is widened only where it must be.
    for (const bool widen : {false, true}) {
        for (std::int32_t exponent = top + 1; exponent >= top - 2; --exponent) {
            for (const double mantissa : {5.0, 2.0, 1.0}) {
                const Candidate c = Count(lo, hi, mantissa, exponent, widen);
                if (c.step == 0 || !std::isfinite(c.step)) continue;
                const std::int32_t miss = Shortfall(c.count, fewest, most);
                const std::int32_t bestMiss = Shortfall(best.count, fewest, most);
                if (!found || miss < bestMiss ||
                    (miss == bestMiss && miss > 0 && c.count > best.count)) {
                    best = c;
                    found = true;
                    widened = widen;
                }
            }
        }
        if (Shortfall(best.count, fewest, most) == 0) break;
    }
    AxisTicks ticks;
    ticks.step = best.step;
    ticks.lo = widened ? std::min(lo, best.firstMultiple * best.step) : lo;
    ticks.hi = widened ? std::max(hi, (best.firstMultiple + best.count - 1) * best.step) : hi;
    // Whole multiples of the mantissa, scaled by a power of ten that is
    // exact (dividing by 1e9 rather than multiplying by 1e-9), so that a
    // tick at a bound is the bound.
    const double mantissa = best.step / std::pow(10.0, best.decimalExponent);
    const double power = std::pow(10.0, std::abs(best.decimalExponent));
    for (std::int32_t i = 0; i < best.count; ++i) {
        const double multiple = std::round((best.firstMultiple + i) * mantissa);
        const double v = best.decimalExponent < 0 ? multiple / power : multiple * power;
        // A power of ten beyond 1e22 is not exact either.
        ticks.values.push_back(std::clamp(v, ticks.lo, ticks.hi));
    }
    ticks.labels = Labels(ticks.values, best.decimalExponent);
    return ticks;
}

AxisRange PaddedRange(double lo, double hi) {
    if (hi > lo) {
        const double margin = (hi - lo) / 20;
        return {lo - margin, hi + margin};
    }
    const double margin = lo == 0 ? 1 : std::fabs(lo) / 10;
    return {lo - margin, lo + margin};
}
