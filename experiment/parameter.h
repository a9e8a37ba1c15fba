#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The inputs that describe a sweep, in the order a scan's grid takes them:
// species slowest, insulation fastest.
enum class Parameter { Species, White, Black, HeatThenCool, DeathRate, Insulation };
inline constexpr std::size_t ParameterCount = 6;

// The parameter's name on a command line ("--death-rate") and in Python
// ("death_rate").
std::string_view OptionName(Parameter parameter);
std::string_view ArgumentName(Parameter parameter);

// What is wrong with a value of the parameter, as "'TEXT' is not ...", where
// TEXT is the value as the user wrote it; empty when nothing is. A switch's
// values are 0 and 1. Every front end says what this says, after the
// parameter's name.
std::string CheckValue(Parameter parameter, double value, std::string_view text);

// How a value is quoted in a message.
std::string Quoted(std::string_view text);
