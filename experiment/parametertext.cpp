#include "parametertext.h"

#include <charconv>
#include <cmath>

std::string ReadParameter(Parameter parameter, std::string_view text, SweepParameters& parameters) {
    const char* end = text.data() + text.size();
    double value = 0;
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || last != end || !std::isfinite(value))
        return Quoted(text) + " is not a number";
    if (std::string problem = CheckValue(parameter, value, text); !problem.empty()) return problem;
    SetValue(parameters, parameter, value);
    return {};
}

std::string CaptionSuffix(const SweepParameters& parameters) {
    const SweepParameters defaults;
    const struct {
        double value, standard;
        const char* words;
    } constants[] = {
        {parameters.deathRate, defaults.deathRate, ", death rate "},
        {parameters.insulation, defaults.insulation, ", insulation "},
        {parameters.optimumTemp, defaults.optimumTemp, ", optimum temperature "},
        {parameters.growthCoefficient, defaults.growthCoefficient, ", growth coefficient "},
        {parameters.seedCover, defaults.seedCover, ", seed cover "},
        {parameters.bareAlbedo, defaults.bareAlbedo, ", bare albedo "},
    };
    std::string suffix;
    for (const auto& constant : constants)
        if (constant.value != constant.standard)
            suffix += constant.words + ShortestText(constant.value);
    if (parameters.memory) suffix += ", with memory";
    if (const auto& range = parameters.luminosity)
        suffix += ", luminosity " + ShortestText(range->From) + ".." + ShortestText(range->To) +
                  " over " + std::to_string(range->Points) + " points";
    return suffix;
}
