#include "parametertext.h"

#include <algorithm>
#include <utility>

#include "numbertext.h"

bool ReadNumber(std::string_view text, double& value) {
    return platform::ReadDecimal(text, value) == platform::NumberRead::Read;
}

std::string ReadParameter(Parameter parameter, std::string_view text, SweepParameters& parameters) {
    // A rule is named, not numbered.
    if (parameter == Parameter::Settle) {
        if (text != "window" && text != "equilibrium")
            return Quoted(text) + " is not window or equilibrium";
        SetValue(parameters, parameter, text == "equilibrium" ? 1 : 0);
        return {};
    }
    double value = 0;
    if (const platform::NumberRead read = platform::ReadDecimal(text, value);
        read != platform::NumberRead::Read)
        return platform::NumberProblem(text, read);
    if (std::string problem = CheckValue(parameter, value, text); !problem.empty()) return problem;
    SetValue(parameters, parameter, value);
    return {};
}

std::string AddAlbedo(std::string_view text, std::size_t most, std::vector<double>& albedos) {
    double albedo = 0;
    if (!ReadNumber(text, albedo) || !(albedo >= 0 && albedo <= 1))
        return Quoted(text) + " is not an albedo from 0 to 1";
    if (std::find(albedos.begin(), albedos.end(), albedo) != albedos.end())
        return Quoted(text) + " is given twice; species of one albedo have no single steady state";
    if (albedos.size() == most) return "more than " + std::to_string(most) + " albedos";
    albedos.push_back(albedo);
    return {};
}

std::string ReadAlbedos(std::string_view text, std::size_t most, std::vector<double>& albedos) {
    std::vector<double> read;
    while (true) {
        const std::size_t comma = text.find(',');
        if (std::string problem = AddAlbedo(text.substr(0, comma), most, read); !problem.empty())
            return problem;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    albedos = std::move(read);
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
    if (!parameters.albedos.empty()) {
        suffix += ", albedos";
        for (const double albedo : parameters.albedos) suffix += ' ' + ShortestText(albedo);
    }
    for (const auto& constant : constants)
        if (constant.value != constant.standard)
            suffix += constant.words + ShortestText(constant.value);
    if (parameters.floor && *parameters.floor != parameters.seedCover)
        suffix += ", floor " + ShortestText(*parameters.floor);
    if (parameters.memory) suffix += ", with memory";
    if (const auto& range = parameters.luminosity)
        suffix += ", luminosity " + ShortestText(range->From) + ".." + ShortestText(range->To) +
                  " over " + std::to_string(range->Points) + " points";
    if (parameters.settle == TSettleRule::Equilibrium) suffix += ", settled to equilibrium";
    return suffix;
}
