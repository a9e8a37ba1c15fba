#include "scanaxis.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "parametertext.h"

namespace {

// More values than a scan could ever take, and fewer than a double counts
// exactly.
constexpr std::uint64_t MaxRangeValues = 9'000'000'000'000'000;

std::string ReadValue(std::string_view text, Parameter parameter, double& value) {
    if (!ReadNumber(text, value)) return Quoted(text) + " is not a number";
    return CheckValue(parameter, value, text);
}

}  // namespace

std::string ScanAxis::Parse(std::string_view text, Parameter parameter, ScanAxis& axis) {
    const std::size_t dots = text.find("..");
    if (dots == std::string_view::npos) {
        std::vector<double> values;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = text.find(',', start);
            const std::string_view item = text.substr(start, comma - start);
            double value = 0;
            if (std::string problem = ReadValue(item, parameter, value); !problem.empty())
                return problem;
            values.push_back(value);
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        axis = ScanAxis(std::move(values));
        return {};
    }

    // A count's and a switch's ranges step through whole numbers only.
    const bool whole = parameter == Parameter::Species || parameter == Parameter::HeatThenCool ||
                       parameter == Parameter::Memory;
    const std::string_view firstText = text.substr(0, dots);
    std::string_view lastText = text.substr(dots + 2);
    const std::size_t colon = lastText.find(':');
    const bool hasStep = colon != std::string_view::npos;
    if (!hasStep && !whole) return Quoted(text) + " has no step: write A..B:STEP";
    const std::string_view stepText = hasStep ? lastText.substr(colon + 1) : "1";
    lastText = lastText.substr(0, colon);

    double first = 0;
    double last = 0;
    double step = 0;
    if (std::string problem = ReadValue(firstText, parameter, first); !problem.empty())
        return problem;
    if (std::string problem = ReadValue(lastText, parameter, last); !problem.empty())
        return problem;
    if (!ReadNumber(stepText, step)) return Quoted(text) + " has a step that is not a number";
    if (!(step > 0)) return Quoted(text) + " has a step that is not above 0";
    if (whole && step != std::floor(step))
        return Quoted(text) + " has a step that is not a whole number";
    if (last < first) return Quoted(text) + " ends before it starts";

    const std::optional<Decimal> a = Decimal::Parse(firstText);
    const std::optional<Decimal> b = Decimal::Parse(lastText);
    const std::optional<Decimal> s = Decimal::Parse(stepText);
    if (!a || !b || !s) return Quoted(text) + " has more digits than a range can step through";
    const std::optional<std::uint64_t> steps = a->StepsTo(*b, *s);
    if (!steps || *steps >= MaxRangeValues || !a->PlusTimes(*s, *steps))
        return Quoted(text) + " has too many values";
    if (*steps == 0 && last > first)
        return Quoted(text) + " has a step that passes its end: only its first value is left";

    axis = ScanAxis(std::vector<double>{});
    axis.First = *a;
    axis.Step = *s;
    axis.FirstValue = first;
    axis.RangeCount = *steps + 1;
    // Successive values lie furthest apart in the doubles where the values
    // are largest, at one end or the other.
    if (axis.RangeCount > 1 && (axis.At(0) == axis.At(1) || axis.At(*steps - 1) == axis.At(*steps)))
        return Quoted(text) + " has a step too small to tell its values apart";
    return {};
}

double ScanAxis::At(std::uint64_t i) const {
    if (!List.empty()) return List[std::size_t(i)];
    if (i == 0) return FirstValue;
    return First.PlusTimes(Step, i)->ToDouble();
}
