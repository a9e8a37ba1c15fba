#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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
    bool memory = false;
    double optimumTemp = TModelConstants{}.OptimumTemp;
    double growthCoefficient = TModelConstants{}.GrowthCoefficient;
    double seedCover = TModelConstants{}.SeedCover;
    double bareAlbedo = TModelConstants{}.BareAlbedo;
    // Where a shrinking species is held; without one, the seed cover.
    std::optional<double> floor = std::nullopt;
    TSettleRule settle = TSettleRule::Window;
    // Without a range, the window's 101 luminosities.
    std::optional<TLumRange> luminosity = std::nullopt;
    // The species' albedos one by one, in their order; empty: spread from
    // black to white. Set by SetAlbedos, which keeps species, white and
    // black their count, highest and lowest, so that every text made of
    // those (a caption, a CSV's columns) stays true.
    std::vector<double> albedos{};

    // Species' albedos are spread from black to white, so a sweep with
    // black above white has no meaning, nor one whose seeds do not fit (see
    // SeedsFit) or whose range does not rise; a scan leaves them out, and
    // says why by the first of these reasons, CheckSweep's order.
    enum class LeftOut { No, BlackAboveWhite, SeedsDoNotFit, RangeDoesNotRise };
    LeftOut Omission() const {
        if (!(black <= white)) return LeftOut::BlackAboveWhite;
        if (!SeedsFit()) return LeftOut::SeedsDoNotFit;
        if (luminosity && !(luminosity->From < luminosity->To)) return LeftOut::RangeDoesNotRise;
        return LeftOut::No;
    }
    bool Kept() const { return Omission() == LeftOut::No; }

    // Every species starts at the seed cover and never falls below the
    // floor, so both must fit on the planet, or its bare ground would be
    // negative.
    bool SeedsFit() const { return species * std::max(seedCover, floor.value_or(0)) <= 1; }

    // The model's constants these parameters give.
    TModelConstants Constants() const;
};

// What is wrong with a set of parameters, and which of them it is about.
struct ParameterProblem {
    Parameter parameter;
    std::string message;
};

// The one check of a sweep's parameters: each value in its domain, then
// black not above white, then the seeds fitting, then the luminosity range
// rising. Values are quoted as the shortest text that reads back to them.
std::optional<ParameterProblem> CheckSweep(const SweepParameters& parameters);

// CheckSweep's problem thrown, where a front end meets it past its own
// reading of the parameters: the export's species, read from the window's
// text by the request, with the seed cover of its command line.
class SweepRefused : public std::invalid_argument {
public:
    explicit SweepRefused(ParameterProblem problem)
        : std::invalid_argument(problem.message), Problem(std::move(problem)) {}
    const ParameterProblem Problem;
};
// Throws SweepRefused for what CheckSweep refuses.
void RequireSweep(const SweepParameters& parameters);

// The species' albedos given one by one: species, white and black become
// their count, highest and lowest. The list is the caller's to have read
// (ReadAlbedos); the world refuses one that is not 1 to 10 albedos from 0 to
// 1, no two alike.
void SetAlbedos(SweepParameters& parameters, std::vector<double> albedos);

// Gives the world every parameter but the species, the albedos and
// heat-then-cool, which its Run takes; CheckSweep is the caller's, as they
// may come apart from those.
void Apply(const SweepParameters& parameters, TDaisyWld& world);
// The world's species: the albedos given, or the spread from black to white.
void SetUp(const SweepParameters& parameters, TDaisyWld& world);
// Apply, SetUp, then the world's Sweep: how every front end runs a sweep.
void RunSweep(const SweepParameters& parameters, TDaisyWld& world);
TSweep RunSweep(const SweepParameters& parameters);

// A parameter's value as a number (a switch's as 0 or 1; the luminosity
// range's factors and points as the window's when there is no range), and
// the parameters with one value changed: how a front end or a scan's grid
// sets the parameters it reads. Setting a part of the luminosity range makes
// a range of the others' defaults.
double Value(const SweepParameters& parameters, Parameter parameter);
void SetValue(SweepParameters& parameters, Parameter parameter, double value);

// The shortest text that reads back to the same double.
std::string ShortestText(double value);
