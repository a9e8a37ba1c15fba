#include "sweepparameters.h"

#include <algorithm>
#include <utility>

#include "floatchars.h"

std::string ShortestText(double value) {
    std::string text;
    platform::AppendShortest(text, value);
    return text;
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
        {Parameter::Floor, parameters.floor.value_or(parameters.seedCover)},
        {Parameter::Settle, double(parameters.settle)},
    };
    for (const auto& [parameter, value] : values) {
        // Albedos given one by one were counted as they were read, and may
        // be more than the window's ten.
        if (parameter == Parameter::Species && !parameters.albedos.empty()) continue;
        if (std::string problem = CheckValue(parameter, value, ShortestText(value));
            !problem.empty())
            return ParameterProblem{parameter, std::move(problem)};
    }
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
    if (!parameters.SeedsFit() && parameters.floor > parameters.seedCover)
        return ParameterProblem{Parameter::Floor, Quoted(ShortestText(*parameters.floor)) +
                                                      " for each of " +
                                                      std::to_string(parameters.species) +
                                                      " species covers more than the planet"};
    if (!parameters.SeedsFit())
        return ParameterProblem{Parameter::SeedCover, Quoted(ShortestText(parameters.seedCover)) +
                                                          " for each of " +
                                                          std::to_string(parameters.species) +
                                                          " species covers more than the planet"};
    if (range && !(range->From < range->To))
        return ParameterProblem{
            Parameter::LuminosityTo,
            Quoted(ShortestText(range->To)) + " is not above " + Quoted(ShortestText(range->From))};
    return std::nullopt;
}

void RequireSweep(const SweepParameters& parameters) {
    if (std::optional<ParameterProblem> problem = CheckSweep(parameters))
        throw SweepRefused(std::move(*problem));
}

TModelConstants SweepParameters::Constants() const {
    TModelConstants constants;
    constants.DeathRate = deathRate;
    constants.Insulation = insulation;
    constants.OptimumTemp = optimumTemp;
    constants.GrowthCoefficient = growthCoefficient;
    constants.SeedCover = seedCover;
    constants.BareAlbedo = bareAlbedo;
    constants.Floor = floor;
    constants.Settle = settle;
    return constants;
}

void Apply(const SweepParameters& parameters, TDaisyWld& world) {
    world.SetConstants(parameters.Constants());
    world.SetMemory(parameters.memory);
    world.SetLumRange(parameters.luminosity);
}

void SetAlbedos(SweepParameters& parameters, std::vector<double> albedos) {
    if (!albedos.empty()) {
        const auto [lowest, highest] = std::minmax_element(albedos.begin(), albedos.end());
        parameters.species = std::int32_t(albedos.size());
        parameters.white = *highest;
        parameters.black = *lowest;
    }
    parameters.albedos = std::move(albedos);
}

void SetUp(const SweepParameters& parameters, TDaisyWld& world) {
    if (parameters.albedos.empty())
        world.Setup(parameters.species, parameters.white, parameters.black);
    else
        world.Setup(parameters.albedos);
}

void RunSweep(const SweepParameters& parameters, TDaisyWld& world) {
    Apply(parameters, world);
    SetUp(parameters, world);
    world.Sweep(parameters.heatThenCool);
}

TSweep RunSweep(const SweepParameters& parameters) {
    TDaisyWld world(nullptr);
    RunSweep(parameters, world);
    return world.GetSweep();
}

double Value(const SweepParameters& p, Parameter parameter) {
    const TLumRange range = p.luminosity.value_or(TLumRange{});
    switch (parameter) {
        case Parameter::Species:
            return p.species;
        case Parameter::White:
            return p.white;
        case Parameter::Black:
            return p.black;
        case Parameter::HeatThenCool:
            return p.heatThenCool ? 1 : 0;
        case Parameter::DeathRate:
            return p.deathRate;
        case Parameter::Insulation:
            return p.insulation;
        case Parameter::Memory:
            return p.memory ? 1 : 0;
        case Parameter::OptimumTemp:
            return p.optimumTemp;
        case Parameter::GrowthCoefficient:
            return p.growthCoefficient;
        case Parameter::SeedCover:
            return p.seedCover;
        case Parameter::BareAlbedo:
            return p.bareAlbedo;
        case Parameter::Floor:
            return p.floor.value_or(p.seedCover);
        case Parameter::Settle:
            return double(p.settle);
        case Parameter::LuminosityFrom:
            return range.From;
        case Parameter::LuminosityTo:
            return range.To;
        case Parameter::Points:
            return range.Points;
    }
    return 0;
}

void SetValue(SweepParameters& p, Parameter parameter, double value) {
    switch (parameter) {
        case Parameter::Species:
            p.species = std::int32_t(value);
            return;
        case Parameter::White:
            p.white = value;
            return;
        case Parameter::Black:
            p.black = value;
            return;
        case Parameter::HeatThenCool:
            p.heatThenCool = value != 0;
            return;
        case Parameter::DeathRate:
            p.deathRate = value;
            return;
        case Parameter::Insulation:
            p.insulation = value;
            return;
        case Parameter::Memory:
            p.memory = value != 0;
            return;
        case Parameter::OptimumTemp:
            p.optimumTemp = value;
            return;
        case Parameter::GrowthCoefficient:
            p.growthCoefficient = value;
            return;
        case Parameter::SeedCover:
            p.seedCover = value;
            return;
        case Parameter::BareAlbedo:
            p.bareAlbedo = value;
            return;
        case Parameter::Floor:
            p.floor = value;
            return;
        case Parameter::Settle:
            p.settle = value != 0 ? TSettleRule::Equilibrium : TSettleRule::Window;
            return;
        case Parameter::LuminosityFrom:
        case Parameter::LuminosityTo:
        case Parameter::Points:
            break;
    }
    TLumRange& range = p.luminosity ? *p.luminosity : p.luminosity.emplace();
    if (parameter == Parameter::LuminosityFrom)
        range.From = value;
    else if (parameter == Parameter::LuminosityTo)
        range.To = value;
    else
        range.Points = std::int32_t(value);
}
