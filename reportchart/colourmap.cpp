/*
 * Chooses the colours and widths of the report's curves. SpeciesColours ranks the species by
 * albedo and samples Viridis at even steps, and StrokeOf uses the resulting colour for species
 * while the planet's curves get fixed strokes.
 */
#include "colourmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace {

// Viridis at 0, 0.1, ..., 1, as matplotlib tabulates it.
constexpr std::array<FigureColour, 11> ViridisSamples = {
    0x440154, 0x482475, 0x414487, 0x355F8D, 0x2A788E, 0x21918C,
    0x22A884, 0x44BF70, 0x7AD151, 0xBDDF26, 0xFDE725,
};

// The palest a species gets.
constexpr double Palest = 0.9;

std::uint32_t Channel(FigureColour c, int shift) {
    return c >> shift & 0xFF;
}

}  // namespace

FigureColour Viridis(double t) {
    t = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, 1.0);
    // At t = 0.25, at is 2.5, so i is 2 and f is 0.5: halfway between samples 2 and 3. At t = 1, i
    // is held at 9 and f becomes 1, which gives the last sample without reading past it.
    const double at = t * double(ViridisSamples.size() - 1);
    const auto i = std::min<std::size_t>(std::size_t(at), ViridisSamples.size() - 2);
    const double f = at - double(i);
    FigureColour colour = 0;
    for (const int shift : {16, 8, 0}) {
        const double a = Channel(ViridisSamples[i], shift);
        const double b = Channel(ViridisSamples[i + 1], shift);
        colour |= FigureColour(std::lround(a + (b - a) * f)) << shift;
    }
    return colour;
}

std::vector<FigureColour> SpeciesColours(const std::vector<double>& albedos) {
    const std::size_t n = albedos.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return albedos[a] < albedos[b]; });
    std::vector<FigureColour> colours(n);
    // Three species sample at 0, 0.45 and 0.9; a lone one takes 0.45, which also avoids dividing
    // by zero. Equal albedos keep their input order but still get different colours.
    for (std::size_t rank = 0; rank < n; ++rank)
        colours[order[rank]] = Viridis(n == 1 ? Palest / 2 : Palest * double(rank) / double(n - 1));
    return colours;
}

CurveStroke StrokeOf(CurveRole role, FigureColour speciesColour) {
    switch (role) {
        case CurveRole::Temperature:
            return {ReportColours::Temperature, 2};
        case CurveRole::IfNoLife:
            return {ReportColours::IfNoLife, 1.5};
        case CurveRole::AllDaisy:
            return {ReportColours::AllDaisy, 2};
        case CurveRole::Species:
            break;
    }
    return {speciesColour, 1.5};
}
