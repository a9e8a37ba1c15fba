#pragma once

#include <cstdint>
#include <vector>

#include "figure.h"

// Viridis, matplotlib's perceptually uniform sequential map, from dark
// violet at 0 to yellow at 1: its lightness rises evenly, so its colours keep
// their order in greyscale print.
FigureColour Viridis(double t);

// One colour per species, by the order of their albedos: the darkest daisy
// darkest. The map stops short of its palest yellow, which a white page
// would swallow.
std::vector<FigureColour> SpeciesColours(const std::vector<double>& albedos);

#include "reportdata.h"

// The curves that are not species, in colours viridis does not take.
namespace ReportColours {
inline constexpr FigureColour Temperature = 0xD62728;  // red
inline constexpr FigureColour IfNoLife = 0xE377C2;     // pink
inline constexpr FigureColour Optimum = 0x7F7F7F;
inline constexpr FigureColour AllDaisy = 0x000000;
inline constexpr FigureColour Schedule = 0x7F7F7F;
inline constexpr FigureColour MeanAlbedo = 0x17BECF;  // cyan
inline constexpr FigureColour Text = 0x262626;
inline constexpr FigureColour Frame = 0x4D4D4D;
inline constexpr FigureColour Grid = 0xE5E5E5;
}  // namespace ReportColours

// The colour and width (CSS pixels) a curve is stroked with: its own for
// the planet's curves, the species' colour for a species.
struct CurveStroke {
    FigureColour colour = 0;
    double width = 1;
};
CurveStroke StrokeOf(CurveRole role, FigureColour speciesColour);
