#include "scanaxis.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Larger ranges could not be counted exactly in a double; no scan comes near.
constexpr double MaxRangeSteps = 9.0e15;

std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted += text;
    quoted += '\'';
    return quoted;
}

// A whole text that is a finite number.
bool ReadNumber(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

std::string CheckValue(std::string_view text, double value, ScanQuantity quantity) {
    switch (quantity) {
        case ScanQuantity::Species:
            if (value != std::floor(value) || value < 0 || value > 10)
                return Quoted(text) + " is not a whole number from 0 to 10";
            break;
        case ScanQuantity::Albedo:
            if (value < 0 || value > 1) return Quoted(text) + " is not between 0 and 1";
            break;
        case ScanQuantity::DeathRate:
            if (!(value > 0)) return Quoted(text) + " is not above 0";
            break;
        case ScanQuantity::Insulation:
            if (value < 0) return Quoted(text) + " is negative";
            break;
    }
    return {};
}

std::string ReadValue(std::string_view text, ScanQuantity quantity, double& value) {
    if (!ReadNumber(text, value)) return Quoted(text) + " is not a number";
    return CheckValue(text, value, quantity);
}

}  // namespace

std::string ScanAxis::Parse(std::string_view text, ScanQuantity quantity, ScanAxis& axis) {
    const std::size_t dots = text.find("..");
    if (dots == std::string_view::npos) {
        std::vector<double> values;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = text.find(',', start);
            const std::string_view item = text.substr(start, comma - start);
            double value = 0;
            if (std::string problem = ReadValue(item, quantity, value); !problem.empty())
                return problem;
            values.push_back(value);
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        axis = ScanAxis(std::move(values));
        return {};
    }

    const std::string_view firstText = text.substr(0, dots);
    std::string_view lastText = text.substr(dots + 2);
    const std::size_t colon = lastText.find(':');
    const bool hasStep = colon != std::string_view::npos;
    if (!hasStep && quantity != ScanQuantity::Species)
        return Quoted(text) + " has no step: write A..B:STEP";
    const std::string_view stepText = hasStep ? lastText.substr(colon + 1) : "1";
    lastText = lastText.substr(0, colon);

    double first = 0;
    double last = 0;
    double step = 0;
    if (std::string problem = ReadValue(firstText, quantity, first); !problem.empty())
        return problem;
    if (std::string problem = ReadValue(lastText, quantity, last); !problem.empty()) return problem;
    if (!ReadNumber(stepText, step)) return Quoted(text) + " has a step that is not a number";
    if (!(step > 0)) return Quoted(text) + " has a step that is not above 0";
    if (quantity == ScanQuantity::Species && step != std::floor(step))
        return Quoted(text) + " has a step that is not a whole number";
    if (last < first) return Quoted(text) + " ends before it starts";

    const double steps = (last - first) / step;
    if (!(steps < MaxRangeSteps)) return Quoted(text) + " has too many values";
    const double nearest = std::nearbyint(steps);
    axis = ScanAxis(std::vector<double>{});
    axis.First = first;
    axis.Last = last;
    axis.Step = step;
    axis.EndsOnLast = std::fabs(first + nearest * step - last) <= 1e-9 * step;
    axis.RangeCount = std::uint64_t(axis.EndsOnLast ? nearest : std::floor(steps)) + 1;
    return {};
}

double ScanAxis::At(std::uint64_t i) const {
    if (!List.empty()) return List[std::size_t(i)];
    if (EndsOnLast && i + 1 == RangeCount) return Last;
    // Rounding must not carry a value past B, where it could leave the
    // quantity's domain (an albedo just above 1).
    return std::min(First + double(i) * Step, Last);
}
