#include "sweepparameters.h"

#include <charconv>
#include <utility>

#include "floatchars.h"

std::string ShortestText(double value) {
    char text[32];
    const auto [end, ec] = platform::ToChars(text, text + sizeof text, value);
    (void)ec;
    return {text, end};
}

std::optional<ParameterProblem> CheckSweep(const SweepParameters& parameters) {
    const std::pair<Parameter, double> values[] = {
        {Parameter::Species, parameters.species},
        {Parameter::White, parameters.white},
        {Parameter::Black, parameters.black},
        {Parameter::HeatThenCool, parameters.heatThenCool ? 1 : 0},
        {Parameter::DeathRate, parameters.deathRate},
        {Parameter::Insulation, parameters.insulation},
    };
    for (const auto& [parameter, value] : values)
        if (std::string problem = CheckValue(parameter, value, ShortestText(value));
            !problem.empty())
            return ParameterProblem{parameter, std::move(problem)};
    if (!parameters.Kept())
        return ParameterProblem{Parameter::Black, Quoted(ShortestText(parameters.black)) +
                                                      " is above white " +
                                                      Quoted(ShortestText(parameters.white))};
    return std::nullopt;
}
