#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chartchoice.h"
#include "steadystates.h"
#include "sweepparameters.h"

// Exit statuses, as in sysexits.h.
enum StatesStatus { StatesUsageError = 64, StatesDataError = 65, StatesCannotWrite = 73 };

// What the command line asks of daisyworld-states.
struct StatesOptions {
    // The species, their spread and the model's constants, read as every
    // tool reads them; the luminosity range is the diagram's own.
    SweepParameters parameters{};
    std::vector<double> albedos{};  // --albedos; empty: spread as the window does
    std::optional<double> floor{};  // empty: the seed cover
    double from = 0.4;
    double to = 2.4;
    double resolution = 0.001;
    std::string csvPath{};     // empty: none; "-": standard output
    std::string pointsPath{};  // as csvPath
    std::string pngPath{};     // empty: no picture
    std::string svgPath{};     // empty: no vector picture
    static constexpr double MinScale = 1;
    static constexpr double MaxScale = 4;
    double scale = 1;  // device pixels to a pixel of the PNG
    ChartChoice chart{};
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::string completion{};  // the shell whose completion script is asked for

    static constexpr std::size_t MaxAlbedos = 100;
    // Rows of one branch: enough for any range at a fine resolution, and a
    // bound on what a mistyped resolution can ask of memory.
    static constexpr double MaxRowsPerBranch = 1e6;

    // The planet the options describe, with the floor at the seed cover
    // unless given.
    TStatePlanet Planet() const;
};

// Reads the arguments that follow the program's name. Returns what is wrong,
// naming the option and its value, or an empty text.
std::string ParseStatesOptions(const std::vector<std::string>& args, StatesOptions& options);

std::string StatesUsage();
