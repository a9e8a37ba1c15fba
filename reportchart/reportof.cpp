#include "reportof.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "steadystates.h"
#include "sweepparameters.h"
#include "tdaisywld.h"
#include "timerun.h"
#include "tsweep.h"

namespace {

ReportCurve Curve(std::string name, CurveRole role, double albedo = 0) {
    ReportCurve curve;
    curve.name = std::move(name);
    curve.role = role;
    curve.albedo = albedo;
    return curve;
}

ReportCurve SpeciesCurve(std::size_t k, const std::vector<double>& albedos) {
    const double albedo = k < albedos.size() ? albedos[k] : std::nan("");
    return Curve(SpeciesLabel(k + 1, albedo), CurveRole::Species, albedo);
}

// Where a sweep's luminosity turns back: the ends of its runs in one
// direction, each run sharing its last point with the next.
std::vector<std::pair<std::size_t, std::size_t>> Runs(const std::vector<double>& x) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t start = 0;
    int direction = 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        const int d = x[i] > x[i - 1] ? 1 : x[i] < x[i - 1] ? -1 : 0;
        if (d == 0) continue;
        if (direction != 0 && d != direction) {
            runs.emplace_back(start, i - 1);
            start = i - 1;
        }
        direction = d;
    }
    if (!x.empty()) runs.emplace_back(start, x.size() - 1);
    return runs;
}

ReportPiece Slice(const std::vector<double>& x, const std::vector<double>& y, std::size_t from,
                  std::size_t to) {
    ReportPiece piece;
    piece.x.assign(x.begin() + std::ptrdiff_t(from), x.begin() + std::ptrdiff_t(to + 1));
    piece.y.assign(y.begin() + std::ptrdiff_t(from), y.begin() + std::ptrdiff_t(to + 1));
    return piece;
}

}  // namespace

std::string SpeciesLabel(std::size_t species, double albedo) {
    std::string label = "Daisy " + std::to_string(species);
    if (!std::isfinite(albedo)) return label;
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", albedo);
    std::string a = text;
    while (a.back() == '0' && a[a.size() - 2] != '.') a.pop_back();
    return label + ", albedo " + a;
}

ReportData SweepReport(const TSweep& sweep, const std::vector<double>& albedos, double optimum,
                       std::string title) {
    ReportData data;
    data.title = std::move(title);
    data.optimum = optimum;
    const std::vector<double>& x = sweep.Luminosity;
    const auto runs = Runs(x);
    const bool loop = runs.size() > 1;
    if (loop) {
        data.solidMeans = "rising";
        data.dashedMeans = "falling";
    }
    auto add = [&](ReportCurve curve, const std::vector<double>& y) {
        for (const auto& [from, to] : runs) {
            ReportPiece piece = Slice(x, y, from, to);
            piece.arrows = loop;
            piece.dash = loop && x[to] < x[from] ? FigureDash::Dashed : FigureDash::Solid;
            curve.pieces.push_back(std::move(piece));
        }
        data.curves.push_back(std::move(curve));
    };
    add(Curve("Temperature", CurveRole::Temperature), sweep.PlanetTemp);
    // The planet without life is the same both ways: drawn once, dashed.
    ReportCurve lifeless = Curve("If no life", CurveRole::IfNoLife);
    ReportPiece whole = Slice(x, sweep.IfNoLifeTemp, 0, x.empty() ? 0 : x.size() - 1);
    if (x.empty()) whole = {};
    whole.dash = FigureDash::Dashed;
    lifeless.pieces.push_back(std::move(whole));
    data.curves.push_back(std::move(lifeless));
    add(Curve("All daisy", CurveRole::AllDaisy), sweep.AllDaisyCover);
    for (std::size_t k = 0; k < std::size_t(sweep.NumSpecies); ++k)
        add(SpeciesCurve(k, albedos), sweep.DaisyCover[k]);
    return data;
}

std::vector<double> WorldAlbedos(const TDaisyWld& world) {
    std::vector<double> albedos;
    for (std::int32_t i = 1; i <= world.GetNumSpecies(); ++i)
        albedos.push_back(world.GetCover(i).Albedo);
    return albedos;
}

std::vector<double> SpeciesAlbedos(const SweepParameters& parameters) {
    TDaisyWld world(nullptr);
    Apply(parameters, world);
    SetUp(parameters, world);
    return WorldAlbedos(world);
}

ReportData WorldReport(const TDaisyWld& world, std::string title) {
    return SweepReport(world.GetSweep(), WorldAlbedos(world), world.GetConstants().OptimumTemp,
                       std::move(title));
}

ReportData RunReport(const RunTable& table, const std::vector<double>& albedos, double optimum,
                     std::string title) {
    ReportData data;
    data.title = std::move(title);
    data.xAxis = ReportX::Step;
    data.optimum = optimum;
    std::vector<double> x, luminosity, temperature, lifeless, all;
    std::vector<std::vector<double>> species(std::size_t(table.species));
    for (const RunTable::Row& row : table.rows) {
        x.push_back(double(row.step));
        luminosity.push_back(row.luminosity);
        temperature.push_back(row.temperature);
        lifeless.push_back(row.ifNoLife);
        all.push_back(row.allDaisy);
        for (std::size_t k = 0; k < species.size(); ++k) species[k].push_back(row.daisy[k]);
    }
    auto add = [&](ReportCurve curve, std::vector<double> y, FigureDash dash) {
        curve.pieces.push_back({x, std::move(y), dash, false});
        data.curves.push_back(std::move(curve));
    };
    add(Curve("Temperature", CurveRole::Temperature), temperature, FigureDash::Solid);
    add(Curve("If no life", CurveRole::IfNoLife), lifeless, FigureDash::Dashed);
    add(Curve("All daisy", CurveRole::AllDaisy), all, FigureDash::Solid);
    for (std::size_t k = 0; k < species.size(); ++k)
        add(SpeciesCurve(k, albedos), species[k], FigureDash::Solid);
    if (std::adjacent_find(luminosity.begin(), luminosity.end(), std::not_equal_to<>()) !=
        luminosity.end()) {
        data.scheduleX = x;
        data.scheduleY = luminosity;
    }
    return data;
}

ReportData RunReport(const RunTable& table, const std::vector<double>& albedos, double optimum,
                     std::string title, const std::vector<double>& meanAlbedo) {
    ReportData data = RunReport(table, albedos, optimum, std::move(title));
    for (std::size_t i = 0; i < table.rows.size() && i < meanAlbedo.size(); ++i) {
        data.albedoX.push_back(double(table.rows[i].step));
        data.albedoY.push_back(meanAlbedo[i]);
    }
    return data;
}

ReportData StatesReport(const TStateDiagram& diagram, const TStatePlanet& planet,
                        std::string title) {
    ReportData data;
    data.title = std::move(title);
    data.optimum = planet.Constants.OptimumTemp;
    data.solidMeans = "stable";
    data.dashedMeans = "unstable";
    const std::size_t n = planet.Albedos.size();

    ReportCurve temperature = Curve("Temperature", CurveRole::Temperature);
    ReportCurve all = Curve("All daisy", CurveRole::AllDaisy);
    std::vector<ReportCurve> species;
    for (std::size_t k = 0; k < n; ++k) species.push_back(SpeciesCurve(k, planet.Albedos));
    std::vector<std::pair<double, double>> lifeless;

    for (const TStateBranch& branch : diagram.Branches) {
        // Cut where the stability changes, the cut's state in both pieces.
        std::size_t from = 0;
        const auto& states = branch.States;
        for (std::size_t i = 1; i <= states.size(); ++i) {
            if (i < states.size() && states[i].Stable == states[from].Stable) continue;
            const std::size_t to = std::min(i, states.size() - 1);
            const FigureDash dash = states[from].Stable ? FigureDash::Solid : FigureDash::Dashed;
            ReportPiece t{{}, {}, dash, false}, a = t;
            std::vector<ReportPiece> s(n, t);
            for (std::size_t j = from; j <= to; ++j) {
                const TSteadyState& state = states[j];
                t.x.push_back(state.Luminosity);
                t.y.push_back(state.PlanetTemp);
                a.x.push_back(state.Luminosity);
                a.y.push_back(100 * state.TotalCover());
                for (const std::int32_t k : branch.Present) {
                    s[std::size_t(k)].x.push_back(state.Luminosity);
                    s[std::size_t(k)].y.push_back(100 * state.Area[std::size_t(k)]);
                }
            }
            temperature.pieces.push_back(std::move(t));
            all.pieces.push_back(std::move(a));
            for (std::size_t k = 0; k < n; ++k)
                if (!s[k].x.empty()) species[k].pieces.push_back(std::move(s[k]));
            from = i;
        }
        for (const TSteadyState& state : states)
            lifeless.emplace_back(state.Luminosity, state.LifelessTemp);
    }
    std::sort(lifeless.begin(), lifeless.end());
    ReportCurve ifNoLife = Curve("If no life", CurveRole::IfNoLife);
    ReportPiece line{{}, {}, FigureDash::Dashed, false};
    for (const auto& [x, y] : lifeless) {
        if (!line.x.empty() && line.x.back() == x) continue;
        line.x.push_back(x);
        line.y.push_back(y);
    }
    ifNoLife.pieces.push_back(std::move(line));

    data.curves.push_back(std::move(temperature));
    data.curves.push_back(std::move(ifNoLife));
    data.curves.push_back(std::move(all));
    for (ReportCurve& curve : species) data.curves.push_back(std::move(curve));

    for (const TSpecialPoint& point : diagram.Points) {
        if (point.What != TSpecialPoint::Kind::Fold) continue;
        if (point.Branch < 0 || std::size_t(point.Branch) >= diagram.Branches.size()) continue;
        const auto& states = diagram.Branches[std::size_t(point.Branch)].States;
        if (states.empty()) continue;
        const TSteadyState& nearest = *std::min_element(
            states.begin(), states.end(), [&](const TSteadyState& a, const TSteadyState& b) {
                return std::fabs(a.Luminosity - point.Luminosity) <
                       std::fabs(b.Luminosity - point.Luminosity);
            });
        data.folds.push_back({point.Luminosity, nearest.PlanetTemp, 100 * nearest.TotalCover()});
    }
    return data;
}
