#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lattice.h"
#include "timerun.h"

// What a run on a lattice computed: the run's rows (covers as shares of the
// planet in per cent, the planet's temperature from its albedo) and, for
// each row, the mean local temperature of the cells.
struct LatticeTable {
    RunTable run;
    std::vector<double> meanLocalTemperature;  // degrees Celsius, one per row
    // With diffusion, the coolest cell's temperature, the mean and the
    // warmest cell's, degrees Celsius, one per row; empty without.
    std::vector<std::array<double, 3>> field;
    // With mutation, the mean and the standard deviation of the living
    // daisies' albedos, one pair per row; empty without.
    std::vector<std::array<double, 2>> living;
};

// A run through time, its schedule, culls and kept rows as TimeRun has
// them, on a lattice of cells instead of the model's areas. Row 0 is the
// lattice sown from the run's start: each cell a species with the
// probability of its area, or of the initial cover's share. A cull removes that share of each
// species' daisies, without the seed cover's floor: seeds keep arriving instead.
class LatticeRun {
public:
    static constexpr std::int32_t MinSide = 3;
    static constexpr std::int32_t MaxSide = 4096;
    static constexpr std::int32_t MaxThreads = 256;

    TimeRun run{};
    Lattice::Shape shape{};
    // The share of the habitable cells holding daisies at step 0, spread
    // evenly over the species; nothing: the run's start.
    std::optional<double> initialCover{};

    // Readers of the lattice's own values, each returning what is wrong with
    // the text, quoting it, or an empty text when nothing is.
    static std::string ParseSize(std::string_view text, Lattice::Shape& shape);
    static std::string ParseNeighbourhood(std::string_view text, Lattice::Shape& shape);
    static std::string ParseBarren(std::string_view text, Lattice::Shape& shape);
    static std::string ParseSeed(std::string_view text, Lattice::Shape& shape);
    static std::string ParseThreads(std::string_view text, Lattice::Shape& shape);
    static std::string ParseSeedRain(std::string_view text, Lattice::Shape& shape);
    static std::string ParseDiffusion(std::string_view text, Lattice::Shape& shape);
    static std::string ParseMutation(std::string_view text, Lattice::Shape& shape);
    static std::string ParseInitialCover(std::string_view text, std::optional<double>& cover);

    // What is wrong with the run as a whole, as "--OPTION: message", or an
    // empty text when nothing is.
    std::string Check() const;

    // Called at each row kept, with the lattice in that row's state; what
    // it throws stops the run and leaves Run.
    using Frame = std::function<void(std::int64_t step, const Lattice& lattice)>;
    // Runs a run that Check accepts. A row whose values are not finite
    // numbers, or a step that meets a local temperature that is not one,
    // stops it, as TimeRun's runs stop. Once *stop is set, it returns before
    // the next step with the rows so far: for a caller that abandons the run.
    LatticeTable Run(const Frame& frame = {}, const std::atomic<bool>* stop = nullptr) const;

    // The lattice of the run's step 0, sown from its start at the
    // luminosity of that step, and the model's constants it grows by.
    std::unique_ptr<Lattice> Sown(TModelConstants& constants) const;
    // The lattice's state at step and luminosity factor as a row of the
    // run's table.
    static RunTable::Row Row(const Lattice& lattice, const TModelConstants& constants,
                             std::int64_t step, double factor);

    // The run's caption with the lattice's shape.
    std::string Caption() const;
};
