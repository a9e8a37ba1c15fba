#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "parameter.h"
#include "tdaisywld.h"

// The inputs of one sweep, starting as the window's defaults with the
// model's own constants.
struct SweepParameters {
    std::int32_t species = 2;
    double white = 0.8;
    double black = 0.2;
    bool heatThenCool = false;
    double deathRate = TDaisyWld::DefaultDeathRate;
    double insulation = TDaisyWld::DefaultInsulation;

    // Species' albedos are spread from black to white, so a sweep with
    // black above white has no meaning; a scan leaves it out.
    bool Kept() const { return black <= white; }
};

// What is wrong with a set of parameters, and which of them it is about.
struct ParameterProblem {
    Parameter parameter;
    std::string message;
};

// The one check of a sweep's parameters: each value in its domain, then
// black not above white. Values are quoted as the shortest text that reads
// back to them.
std::optional<ParameterProblem> CheckSweep(const SweepParameters& parameters);

// The shortest text that reads back to the same double.
std::string ShortestText(double value);
