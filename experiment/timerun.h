#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "luminosityschedule.h"
#include "sweepparameters.h"
#include "tsweep.h"

// What a run through time computed: its start (step 0) and the state after
// each step kept, in step order, the last step always among them.
struct RunTable {
    struct Row {
        std::int64_t step = 0;
        double luminosity = 0;  // the factor
        double ifNoLife = 0;    // degrees Celsius
        double temperature = 0;
        double allDaisy = 0;        // per cent
        std::vector<double> daisy;  // species k at index k - 1, per cent

        // The state of the world's areas, whose temperatures the world has
        // taken for those very areas at its luminosity.
        static Row Of(const TDaisyWld& world, std::int64_t step, double factor);
        // Whether every value of the row, its first species' covers
        // included, is a finite number.
        bool Finite(std::int32_t species) const;
    };

    std::int32_t species = 0;
    // The species' albedos as given one by one; empty for a spread.
    std::vector<double> albedos;
    std::vector<Row> rows;
    // The first step whose state is not a finite number, when one is: the
    // rows stop before it.
    std::optional<std::int64_t> invalidStep;
};

// One planet under a star that changes over time: the growth rule applied
// pass after pass, as settling applies it, at each step's luminosity, with
// culls at chosen steps. Plain C++, so that every front end can run it.
class TimeRun {
public:
    enum class Start { Seed, Settled };
    // Removes fraction of every species' area after step's pass.
    struct Cull {
        std::int64_t step = 0;
        double fraction = 0;
    };

    static constexpr std::int64_t DefaultSteps = 1000;
    // Every step's row may be kept: this bounds the table, its CSV and the
    // chart's points to what a desktop holds easily.
    static constexpr std::int64_t MaxSteps = 1'000'000;

    // The planet; heatThenCool plays no part.
    SweepParameters parameters{};
    LuminositySchedule luminosity{};
    std::int64_t steps = DefaultSteps;
    Start start = Start::Seed;
    std::vector<Cull> culls;
    std::int64_t every = 1;  // keep every K-th row, and the last

    // Readers of the run's own values, each returning what is wrong with the
    // text, quoting it, or an empty text when nothing is.
    static std::string ParseSteps(std::string_view text, std::int64_t& steps);
    static std::string ParseEvery(std::string_view text, std::int64_t& every);
    static std::string ParseStart(std::string_view text, Start& start);
    static std::string ParseCull(std::string_view text, Cull& cull);

    // What is wrong with the run as a whole, and the option of daisyworld-run
    // that sets what it is about ("--steps"), which each front end names its
    // own way: each parameter in its domain, black not above white, each
    // cull within the run.
    struct Problem {
        std::string_view option;
        std::string message;
    };
    std::optional<Problem> Checked() const;
    // Checked's problem as "--OPTION: message", or an empty text.
    std::string Check() const;

    // Runs a run that Check accepts. Once *stop is set, it returns before the
    // next step with the rows so far: for a caller that abandons the run.
    RunTable Run(const std::atomic<bool>* stop = nullptr) const;

    // "2 Species of Daisy between albedos 0.8 and 0.2, luminosity 0.6..1.4
    // over 2000 steps", with what else differs from the defaults.
    std::string Caption() const;
};

// Why a run stopped at step.
std::string InvalidStepNote(std::int64_t step);
