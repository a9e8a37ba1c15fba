#include "sweepparameters.h"

#include <charconv>
#include <utility>

std::string ShortestText(double value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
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
        {Parameter::Memory, parameters.memory ? 1 : 0},
        {Parameter::OptimumTemp, parameters.optimumTemp},
        {Parameter::GrowthCoefficient, parameters.growthCoefficient},
        {Parameter::SeedCover, parameters.seedCover},
        {Parameter::BareAlbedo, parameters.bareAlbedo},
    };
    for (const auto& [parameter, value] : values)
        if (std::string problem = CheckValue(parameter, value, ShortestText(value));
            !problem.empty())
            return ParameterProblem{parameter, std::move(problem)};
    const std::optional<TLumRange>& range = parameters.luminosity;
    if (range) {
        const std::pair<Parameter, double> rangeValues[] = {
            {Parameter::LuminosityFrom, range->From},
            {Parameter::LuminosityTo, range->To},
            {Parameter::Points, range->Points},
        };
        for (const auto& [parameter, value] : rangeValues)
            if (std::string problem = CheckValue(parameter, value, ShortestText(value));
                !problem.empty())
                return ParameterProblem{parameter, std::move(problem)};
    }
    if (parameters.black > parameters.white)
        return ParameterProblem{Parameter::Black, Quoted(ShortestText(parameters.black)) +
                                                      " is above white " +
                                                      Quoted(ShortestText(parameters.white))};
    if (range && !(range->From < range->To))
        return ParameterProblem{
            Parameter::LuminosityTo,
            Quoted(ShortestText(range->To)) + " is not above " + Quoted(ShortestText(range->From))};
    return std::nullopt;
}

TModelConstants SweepParameters::Constants() const {
    TModelConstants constants;
    constants.DeathRate = deathRate;
    constants.Insulation = insulation;
    constants.OptimumTemp = optimumTemp;
    constants.GrowthCoefficient = growthCoefficient;
    constants.SeedCover = seedCover;
    constants.BareAlbedo = bareAlbedo;
    return constants;
}

void Apply(const SweepParameters& parameters, TDaisyWld& world) {
    world.SetConstants(parameters.Constants());
    world.SetMemory(parameters.memory);
    world.SetLumRange(parameters.luminosity);
}

void RunSweep(const SweepParameters& parameters, TDaisyWld& world) {
    Apply(parameters, world);
    world.Run(parameters.species, parameters.heatThenCool, parameters.white, parameters.black);
}

TSweep RunSweep(const SweepParameters& parameters) {
    TDaisyWld world(nullptr);
    RunSweep(parameters, world);
    return world.GetSweep();
}
