#include "parameter.h"

#include <cmath>

#include "tsweep.h"

namespace {

struct Names {
    std::string_view option;
    std::string_view argument;
};

constexpr Names ParameterNames[ParameterCount] = {
    {"--species", "species"},       {"--white", "white"},
    {"--black", "black"},           {"--heat-then-cool", "heat_then_cool"},
    {"--death-rate", "death_rate"}, {"--insulation", "insulation"},
};

}  // namespace

std::string_view OptionName(Parameter parameter) {
    return ParameterNames[std::size_t(parameter)].option;
}

std::string_view ArgumentName(Parameter parameter) {
    return ParameterNames[std::size_t(parameter)].argument;
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted += text;
    quoted += '\'';
    return quoted;
}

std::string CheckValue(Parameter parameter, double value, std::string_view text) {
    if (!std::isfinite(value)) return Quoted(text) + " is not a finite number";
    switch (parameter) {
        case Parameter::Species:
            if (value != std::floor(value) || value < 0 || value > TSweep::MaxSpecies)
                return Quoted(text) + " is not a whole number from 0 to 10";
            break;
        case Parameter::White:
        case Parameter::Black:
            if (value < 0 || value > 1) return Quoted(text) + " is not between 0 and 1";
            break;
        case Parameter::HeatThenCool:
            if (value != 0 && value != 1) return Quoted(text) + " is not no or yes";
            break;
        case Parameter::DeathRate:
            if (!(value > 0)) return Quoted(text) + " is not above 0";
            break;
        case Parameter::Insulation:
            if (value < 0) return Quoted(text) + " is negative";
            break;
    }
    return {};
}
