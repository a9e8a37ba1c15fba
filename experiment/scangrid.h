#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "parameter.h"
#include "scanaxis.h"
#include "sweepparameters.h"

// The parameters a scan's grid takes, the first of Parameter's order; the
// luminosity range after them is one for the whole scan.
inline constexpr std::size_t ScannedParameterCount = 13;

// Every combination of the scanned parameters' values, numbered in a fixed
// order: species slowest, then white, black, heat-then-cool, death rate,
// insulation, memory, optimum temperature, growth coefficient, seed cover,
// bare albedo, floor, and the settle rule fastest.
class ScanGrid {
public:
    // Above this many combinations a run has to take the scan in shards.
    static constexpr std::uint64_t MaxSweeps = 10'000'000;

    // Starts as the window's inputs with the model's own constants.
    ScanGrid();

    // For a scanned parameter only. Until the floor's axis is set, each
    // combination's floor is its own seed cover, whatever that axis holds.
    void SetAxis(Parameter parameter, ScanAxis axis) {
        Axes.at(std::size_t(parameter)) = std::move(axis);
        if (parameter == Parameter::Floor) FloorSet = true;
    }
    const ScanAxis& Axis(Parameter parameter) const { return Axes.at(std::size_t(parameter)); }
    bool FloorGiven() const { return FloorSet; }

    // Every sweep's species' albedos one by one; empty: spread. The species,
    // white and black axes become one value each, the albedos' count,
    // highest and lowest (see SetAlbedos), so the grid's order, its counts
    // and its rows' columns hold as they are.
    void SetAlbedos(std::vector<double> albedos);
    const std::vector<double>& GetAlbedos() const { return Albedos; }

    // Every sweep's; without one, the window's points.
    void SetLuminosity(const std::optional<TLumRange>& range) { Luminosity = range; }
    const std::optional<TLumRange>& GetLuminosity() const { return Luminosity; }

    // False when the number of combinations does not fit in 64 bits.
    bool Count(std::uint64_t& count) const;
    SweepParameters At(std::uint64_t index) const;

    // The combinations a scan keeps (SweepParameters::Kept) of those from
    // first to end - 1, and how many of those heat then cool: what every
    // front end sizes its rows by. The whole grid's are counted from its
    // axes without spelling them out; a block's, one combination at a time.
    struct Kept {
        std::uint64_t combinations = 0;
        std::uint64_t heatThenCool = 0;
    };
    Kept KeptIn(std::uint64_t first, std::uint64_t end) const;

    // Why the grid keeps none of its combinations, told by its least black
    // and greatest white, or its fewest species, least seed cover and least
    // floor;
    // nothing when it keeps some. The grid's count must fit in 64 bits.
    std::optional<ParameterProblem> NothingKept() const;

private:
    std::array<ScanAxis, ScannedParameterCount> Axes;
    std::optional<TLumRange> Luminosity;
    std::vector<double> Albedos;
    bool FloorSet = false;
};
