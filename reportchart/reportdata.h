#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "figure.h"

// What a report chart shows, whatever computed it: curves of temperature and
// cover against the luminosity or the step, how each piece of a curve is
// drawn, and the points worth naming.

enum class ReportX : std::uint8_t { Luminosity, Step };

// Which panel a curve belongs to and the colour it takes there.
enum class CurveRole : std::uint8_t { Temperature, IfNoLife, AllDaisy, Species };

// A stretch of a curve drawn one way: a memory loop's way up or down, a
// stable or an unstable branch. A point that is not finite leaves a gap.
struct ReportPiece {
    std::vector<double> x;
    std::vector<double> y;
    FigureDash dash = FigureDash::Solid;
    bool arrows = false;  // small arrows along it, pointing the way it runs
};

struct ReportCurve {
    std::string name;  // as the legend gives it
    CurveRole role = CurveRole::Temperature;
    double albedo = 0;  // a species', which orders the species' colours
    std::vector<ReportPiece> pieces;
};

// A fold of the steady states: where two branches meet and vanish.
struct ReportFold {
    double x = 0;
    double temperature = 0;
    double cover = 0;  // all daisies', per cent
};

struct ReportData {
    std::string title;
    ReportX xAxis = ReportX::Luminosity;
    std::vector<ReportCurve> curves;
    std::optional<double> optimum;  // degrees Celsius
    std::vector<ReportFold> folds;
    // What a solid and a dashed piece mean, when the pieces mean something:
    // "rising" and "falling", "stable" and "unstable".
    std::string solidMeans;
    std::string dashedMeans;
    // A run's luminosity factor at each step, drawn under the cover on a
    // scale of its own; empty when the caption gives a constant one.
    std::vector<double> scheduleX;
    std::vector<double> scheduleY;
    // The living daisies' mean albedo at each step of a run whose albedos
    // mutate, drawn under the cover on a scale of its own; empty otherwise.
    std::vector<double> albedoX;
    std::vector<double> albedoY;
};
