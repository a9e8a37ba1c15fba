#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parameter.h"
#include "sweepparameters.h"

// True when the whole text is one decimal number in C notation that a
// double holds (platform::ReadDecimal).
bool ReadNumber(std::string_view text, double& value);

// A parameter's value as a command line writes it: the whole text one
// decimal number in C notation, within a double's range, then CheckValue's
// check; the settle rule by its name, window or equilibrium. Sets the value
// and returns an empty text, or returns what is wrong, quoting the text.
std::string ReadParameter(Parameter parameter, std::string_view text, SweepParameters& parameters);

// The most albedos a sweep, a run or a scan takes, and the steady states;
// the window and the lattice hold fewer.
constexpr std::size_t SweepAlbedos = TDaisyWld::MostSpecies;

// One more of the species' albedos: the whole text a number from 0 to 1, not
// one of those before, and no more than most in all. Appends it and returns
// an empty text, or returns what is wrong, quoting the text.
std::string AddAlbedo(std::string_view text, std::size_t most, std::vector<double>& albedos);

// "A1,A2,...": the species' albedos one by one, each as AddAlbedo reads it.
// Sets albedos and returns an empty text, or returns what is wrong.
std::string ReadAlbedos(std::string_view text, std::size_t most, std::vector<double>& albedos);

// What a caption adds to the window's text for the parameters the window
// does not have, each only when it differs from its default: the albedos
// given one by one, then the constants and the sweep's own, as in
// ", albedos 0.3 0.7 0.5, death rate 0.4, with memory, luminosity 0.6..1.4
// over 201 points". The defaults add nothing, so that the caption stays the
// window's.
std::string CaptionSuffix(const SweepParameters& parameters);
