#pragma once

#include <string>
#include <vector>

#include "chartchoice.h"
#include "chartscale.h"
#include "sweepparameters.h"

// What the command line asks of daisyworld-export. The three texts start as
// the window's stored texts.
struct ExportOptions {
    std::string species = "2";
    std::string whitest = "0.8";
    std::string blackest = "0.2";
    bool heatThenCool = false;
    // Read the albedo texts as the window does, a text that is not a number
    // as 0, instead of refusing such a text: for reproducing a window's
    // picture from what its boxes held.
    bool asWindow = false;
    std::string csvPath{};  // empty: no CSV; "-": standard output
    std::string pngPath{};  // empty: no picture
    std::string svgPath{};  // empty: no vector picture
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::string completion{};  // not empty: write this shell's completion script
    // Device pixels per layout pixel of the chart, MinScale to MaxScale: the
    // picture the window shows on a screen of that pixel ratio.
    static constexpr double MinScale = ChartScale::Min;
    static constexpr double MaxScale = ChartScale::Max;
    double scale = 1;
    // The export is the window's chart unless the report chart is asked for.
    ChartChoice chart{ChartChoice::Layout::Window};
    // Every parameter the window does not have; their species, albedos and
    // heat-then-cool stay unused, as the texts above say those. Albedos
    // given one by one are here, and the texts above their count, highest
    // and lowest.
    SweepParameters parameters{};
};

// Reads the arguments that follow the program's name into options. Returns
// what is wrong with them, or an empty text when nothing is. Unless
// --as-window is given, an albedo text that the window would read as some
// other number than the one written (a decimal comma, trailing junk, a text
// without digits) is wrong. The model's parameters are read as numbers and
// checked as every front end checks them.
std::string ParseExportOptions(const std::vector<std::string>& args, ExportOptions& options);

std::string ExportUsage();
