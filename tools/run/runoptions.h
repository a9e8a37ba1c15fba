#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chartchoice.h"
#include "chartscale.h"
#include "latticerun.h"
#include "timerun.h"

// What the command line asks of daisyworld-run.
struct RunOptions {
    TimeRun run;
    std::string csvPath{};  // empty: no CSV; "-": standard output
    std::string pngPath{};  // empty: no picture
    std::string svgPath{};  // empty: no vector picture
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::string completion{};  // not empty: write this shell's completion script
    // Device pixels per layout pixel of the chart, as daisyworld-export has it.
    static constexpr double MinScale = ChartScale::Min;
    static constexpr double MaxScale = ChartScale::Max;
    double scale = 1;
    ChartChoice chart{};

    // --lattice: the run on a lattice of cells, with the lattice's shape.
    bool lattice = false;
    Lattice::Shape shape{};
    std::string framesPath{};   // empty: no frames
    bool overwrite = false;     // frames of an earlier run in framesPath are replaced
    std::int32_t cellSize = 1;  // up to LatticeFrameSize's
    std::optional<double> initialCover{};
    bool temperatureFrames = false;  // frames of the field, not the cells

    LatticeRun LatticeOf() const { return {run, shape, initialCover}; }
};

// Reads the arguments that follow the program's name into options. Returns
// what is wrong with them, naming the option and its value, or an empty text
// when nothing is.
std::string ParseRunOptions(const std::vector<std::string>& args, RunOptions& options);

std::string RunUsage();
