// ScanAxis::Parse on any text for any parameter it is given (the first byte
// picks it; the switch heat-then-cool is read as no/yes/both instead):
// an axis it accepts has at least one value, every value it holds passes the
// parameter's own check, and a range's values never decrease. A refusal
// quotes what it refuses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "finding.h"
#include "parameter.h"
#include "scanaxis.h"

namespace {

// A range may hold billions of values: its ends and a few on each side.
constexpr std::uint64_t Looked = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr Parameter Parsed[] = {Parameter::Species, Parameter::White, Parameter::Black,
                                    Parameter::DeathRate, Parameter::Insulation};
    const Parameter parameter = Parsed[data[0] % std::size(Parsed)];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string name(OptionName(parameter));

    ScanAxis axis;
    const std::string problem = ScanAxis::Parse(text, parameter, axis);
    if (!problem.empty()) {
        if (problem.find('\'') == std::string::npos)
            Finding(name + " " + Quoted(text) + " refused without a quote: " + problem);
        return 0;
    }
    const std::uint64_t count = axis.Count();
    if (count == 0) Finding(name + " " + Quoted(text) + " accepted with no value");
    const bool range = text.find("..") != std::string_view::npos;
    if (!range && count != std::uint64_t(std::count(text.begin(), text.end(), ',')) + 1)
        Finding(name + " " + Quoted(text) + " gave " + std::to_string(count) + " values");

    auto look = [&](std::uint64_t i) {
        const double value = axis.At(i);
        if (const std::string wrong = CheckValue(parameter, value, "value"); !wrong.empty())
            Finding(name + " " + Quoted(text) + " value " + std::to_string(i) + ": " + wrong);
        if (range && i > 0 && axis.At(i - 1) > value)
            Finding(name + " " + Quoted(text) + " falls at value " + std::to_string(i));
    };
    for (std::uint64_t i = 0; i < std::min(count, Looked); ++i) look(i);
    for (std::uint64_t i = count > Looked ? std::max(Looked, count - Looked) : count; i < count;
         ++i)
        look(i);
    return 0;
}
