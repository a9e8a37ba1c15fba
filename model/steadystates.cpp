#include "steadystates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <utility>

#include "physics.h"

using namespace physics;

namespace {

using Complex = std::complex<double>;

// Samples along a species' own branch: enough that two folds or two
// crossings never fall between neighbours for any albedos in 0 to 1.
constexpr std::int32_t CurveSamples = 2048;

// The stellar term of the energy balance, flux / sigma, for a factor.
double Heat(double luminosity) {
    return FluxPerLum * (luminosity * LumPerFactor) / StefanBoltzmann;
}
double FactorOf(double heat) {
    return heat * StefanBoltzmann / FluxPerLum / LumPerFactor;
}

// Halves [a, b] until it is as short as doubles allow, keeping a sign change
// of f inside; fa is f(a).
template <class F>
double Bisect(F f, double a, double b, double fa, int done = 0) {
    for (int i = done; i < 200; ++i) {
        const double m = 0.5 * (a + b);
        if (m <= std::min(a, b) || m >= std::max(a, b)) break;
        const double fm = f(m);
        if (fm == 0) return m;
        if ((fm < 0) == (fa < 0)) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    return 0.5 * (a + b);
}

// The planet's numbers that every set of present species shares.
class Planet {
public:
    explicit Planet(const TStatePlanet& planet)
        : albedo(planet.Albedos),
          n(std::int32_t(planet.Albedos.size())),
          gamma(planet.Constants.DeathRate),
          q(planet.Constants.Insulation),
          optimum(planet.Constants.OptimumTemp),
          k(planet.Constants.GrowthCoefficient),
          bareAlbedo(planet.Constants.BareAlbedo),
          floor(planet.Floor) {
        for (const double a : albedo) floorAlbedo += floor * a;
    }

    double Beta(double temp) const {
        const double d = optimum - temp;
        return 1 - k * d * d;
    }
    // Growth rate's slope in the local temperature.
    double BetaSlope(double temp) const { return 2 * k * (optimum - temp); }
    double Kelvin4(double temp) const {
        const double t = temp + Kelvin;
        return t * t * t * t;
    }
    double LocalTemp(double planetAlbedo, double heat, std::int32_t i) const {
        return FourthRoot(q * (planetAlbedo - albedo[std::size_t(i)]) + heat * (1 - planetAlbedo)) -
               Kelvin;
    }

    // The steady state of these areas (the absent at the floor) at a factor:
    // its temperatures, eigenvalues and stability.
    TSteadyState Evaluate(double luminosity, const std::vector<std::int32_t>& present,
                          const std::vector<double>& area) const;
    // Evaluate's parts, for those who need only some of it bit for bit as
    // Evaluate has it: the bare fraction, the planet's albedo and the
    // stellar term of these areas; the present species' own Jacobian (m by
    // m, row by row) and its eigenvalues, from their local temperatures
    // (their count); the pass's stability in the direction of one
    // eigenvalue.
    struct Balance {
        double bare = 1, albedo = 0, heat = 0;
    };
    Balance BalanceOf(double luminosity, std::span<const double> area) const;
    std::array<double, 4> PresentJacobian(const Balance& b, std::span<const std::int32_t> present,
                                          std::span<const double> area,
                                          std::span<const double, 2> temps) const;
    std::int32_t PresentEigenvalues(const Balance& b, std::span<const std::int32_t> present,
                                    std::span<const double> area, std::span<const double, 2> temps,
                                    std::array<Complex, 2>& eigenvalues) const;
    static bool PassStable(Complex lambda);

    // Folds and invasions are located in the curve of one species alone,
    // parametrised by its local temperature, where every quantity is
    // explicit.
    struct Single {
        const Planet* planet;
        std::int32_t i;
        double others;             // the floor's share of the planet's albedo, i absent from it
        double low = 0, high = 0;  // the local temperatures where its area is the floor
        bool exists = false;

        double Bare(double temp) const { return planet->gamma / planet->Beta(temp); }
        double Area(double temp) const { return 1 - Bare(temp) - planet->floor * (planet->n - 1); }
        double Albedo(double temp) const {
            return Bare(temp) * planet->bareAlbedo + Area(temp) * planet->albedo[std::size_t(i)] +
                   others;
        }
        double HeatAt(double temp) const {
            const double a = Albedo(temp);
            return (planet->Kelvin4(temp) - planet->q * (a - planet->albedo[std::size_t(i)])) /
                   (1 - a);
        }
        double Factor(double temp) const { return FactorOf(HeatAt(temp)); }
        // d(heat)/d(temp): zero at a fold.
        double Slope(double temp) const {
            const Planet& p = *planet;
            const double beta = p.Beta(temp);
            const double dBare = -p.gamma * p.BetaSlope(temp) / (beta * beta);
            const double a = Albedo(temp);
            const double dA = dBare * (p.bareAlbedo - p.albedo[std::size_t(i)]);
            const double t = temp + Kelvin;
            const double num = p.Kelvin4(temp) - p.q * (a - p.albedo[std::size_t(i)]);
            const double dNum = 4 * t * t * t - p.q * dA;
            return (dNum * (1 - a) + num * dA) / ((1 - a) * (1 - a));
        }
        // Where species j's growth rate equals i's: j invades beyond it.
        double Crossing(double temp, std::int32_t j) const {
            const Planet& p = *planet;
            const double tj4 =
                p.Kelvin4(temp) + p.q * (p.albedo[std::size_t(i)] - p.albedo[std::size_t(j)]);
            return FourthRoot(tj4) + temp + Kelvin - 2 * (p.optimum + Kelvin);
        }
        std::vector<double> Areas(double temp) const {
            std::vector<double> area(std::size_t(planet->n), planet->floor);
            area[std::size_t(i)] = Area(temp);
            return area;
        }
        bool Valid(double temp) const {
            const double a = Albedo(temp);
            return a < 1 && HeatAt(temp) > 0;
        }
    };
    Single SingleOf(std::int32_t i) const;

    // Two species side by side: their local temperatures and the bare
    // fraction are fixed, the areas follow the luminosity.
    struct Pair {
        const Planet* planet;
        std::int32_t i, j;
        double tempI = 0, tempJ = 0, bare = 0, others = 0;
        bool exists = false;

        double AlbedoAt(double heat) const {
            const Planet& p = *planet;
            return (p.Kelvin4(tempI) + p.q * p.albedo[std::size_t(i)] - heat) / (p.q - heat);
        }
        // Species i's and j's areas at a factor.
        std::pair<double, double> Areas(double luminosity) const {
            const Planet& p = *planet;
            const double a = AlbedoAt(Heat(luminosity));
            const double both = 1 - bare - p.floor * (p.n - 2);
            const double weighted = a - bare * p.bareAlbedo - others;
            const double ai = p.albedo[std::size_t(i)], aj = p.albedo[std::size_t(j)];
            const double xi = (weighted - both * aj) / (ai - aj);
            return {xi, both - xi};
        }
        // The factor where species s (i or j) is at the floor.
        double FactorAtFloor(bool first) const {
            const Planet& p = *planet;
            const double both = 1 - bare - p.floor * (p.n - 2);
            const double ai = p.albedo[std::size_t(i)], aj = p.albedo[std::size_t(j)];
            const double weighted =
                first ? p.floor * ai + (both - p.floor) * aj : (both - p.floor) * ai + p.floor * aj;
            const double a = weighted + bare * p.bareAlbedo + others;
            const double c = p.Kelvin4(tempI) + p.q * ai;
            return FactorOf((c - p.q * a) / (1 - a));
        }
        bool Lives(double luminosity) const {
            const auto [xi, xj] = Areas(luminosity);
            return xi > planet->floor && xj > planet->floor && planet->q != Heat(luminosity);
        }
        std::vector<double> AreaVector(double luminosity) const {
            std::vector<double> area(std::size_t(planet->n), planet->floor);
            const auto [xi, xj] = Areas(luminosity);
            area[std::size_t(i)] = xi;
            area[std::size_t(j)] = xj;
            return area;
        }
    };
    Pair PairOf(std::int32_t i, std::int32_t j) const;
    bool Continuum(std::int32_t i, std::int32_t j) const {
        return q == 0 || albedo[std::size_t(i)] == albedo[std::size_t(j)];
    }

    std::vector<double> BareAreas() const {
        std::vector<double> areas(std::size_t(n), floor);
        return areas;
    }
    // The two factors where species j's invasion rate on the bare planet is 0.
    std::vector<double> BareInvasions(std::int32_t j) const;

    const std::vector<double>& albedo;
    const std::int32_t n;
    const double gamma, q, optimum, k, bareAlbedo, floor;
    double floorAlbedo = 0;  // every species at the floor: its share of the albedo
};

Planet::Balance Planet::BalanceOf(double luminosity, std::span<const double> area) const {
    Balance b;
    b.bare = 1;
    for (const double x : area) b.bare -= x;
    b.albedo = b.bare * bareAlbedo;
    for (std::int32_t i = 0; i < n; ++i) b.albedo += area[std::size_t(i)] * albedo[std::size_t(i)];
    b.heat = Heat(luminosity);
    return b;
}

std::array<double, 4> Planet::PresentJacobian(const Balance& b,
                                              std::span<const std::int32_t> present,
                                              std::span<const double> area,
                                              std::span<const double, 2> temps) const {
    // J_kl = x_k (-beta_k + x0 beta_k' dT_k/dA (a_l - a_bare)) for present
    // k and l; the first term of the product rule is zero at the state.
    // At most two species are present at a steady state.
    const std::size_t m = std::min<std::size_t>(present.size(), 2);
    std::array<double, 4> jac{};
    for (std::size_t r = 0; r < m; ++r) {
        const auto kk = std::size_t(present[r]);
        const double t = temps[r];
        const double tk = t + Kelvin;
        const double dTdA = (q - b.heat) / (4 * tk * tk * tk);
        for (std::size_t c = 0; c < m; ++c) {
            const auto l = std::size_t(present[c]);
            jac[r * m + c] =
                area[kk] * (-Beta(t) + b.bare * BetaSlope(t) * dTdA * (albedo[l] - bareAlbedo));
        }
    }
    return jac;
}

std::int32_t Planet::PresentEigenvalues(const Balance& b, std::span<const std::int32_t> present,
                                        std::span<const double> area,
                                        std::span<const double, 2> temps,
                                        std::array<Complex, 2>& eigenvalues) const {
    const std::size_t m = std::min<std::size_t>(present.size(), 2);
    const std::array<double, 4> jac = PresentJacobian(b, present, area, temps);
    if (m == 1) {
        eigenvalues[0] = jac[0];
    } else if (m == 2) {
        const double tr = jac[0] + jac[3], det = jac[0] * jac[3] - jac[1] * jac[2];
        const Complex root = std::sqrt(Complex(tr * tr / 4 - det));
        eigenvalues[0] = tr / 2 + root;
        eigenvalues[1] = tr / 2 - root;
    }
    return std::int32_t(m);
}

bool Planet::PassStable(Complex lambda) {
    return std::abs(1.0 + TimeStep * lambda) < 1;
}

TSteadyState Planet::Evaluate(double luminosity, const std::vector<std::int32_t>& present,
                              const std::vector<double>& area) const {
    TSteadyState s;
    s.Luminosity = luminosity;
    s.Present = present;
    s.Area = area;
    const Balance b = BalanceOf(luminosity, area);
    const double bare = b.bare, a = b.albedo, heat = b.heat;
    s.Bare = bare;
    s.PlanetAlbedo = a;
    s.PlanetTemp = FourthRoot(heat * (1 - a)) - Kelvin;
    s.LifelessTemp = FourthRoot(heat * (1 - bareAlbedo)) - Kelvin;
    s.LocalTemp.resize(std::size_t(n));
    for (std::int32_t i = 0; i < n; ++i) s.LocalTemp[std::size_t(i)] = LocalTemp(a, heat, i);

    std::array<double, 2> temps{};
    for (std::size_t r = 0; r < std::min<std::size_t>(present.size(), 2); ++r)
        temps[r] = s.LocalTemp[std::size_t(present[r])];
    std::array<Complex, 2> own;
    const std::int32_t m = PresentEigenvalues(b, present, area, temps, own);
    s.Eigenvalues.reserve(std::size_t(n));
    bool stable = true, stablePass = true;
    for (std::int32_t r = 0; r < m; ++r) {
        const Complex lambda = own[std::size_t(r)];
        s.Eigenvalues.push_back(lambda);
        stable = stable && lambda.real() < 0;
        stablePass = stablePass && PassStable(lambda);
    }
    // An absent species is held at the floor, so the pass is stable for it
    // whenever it cannot grow.
    for (std::int32_t j = 0; j < n; ++j) {
        if (std::find(present.begin(), present.end(), j) != present.end()) continue;
        const double rate = bare * Beta(s.LocalTemp[std::size_t(j)]) - gamma;
        s.Eigenvalues.emplace_back(rate);
        stable = stable && rate < 0;
        stablePass = stablePass && rate < 0;
    }
    s.MaxEigenvalue = -std::numeric_limits<double>::infinity();
    for (const Complex& e : s.Eigenvalues) s.MaxEigenvalue = std::max(s.MaxEigenvalue, e.real());
    if (s.Eigenvalues.empty()) s.MaxEigenvalue = 0;
    s.Stable = stable;
    s.StablePass = stablePass;
    return s;
}

Planet::Single Planet::SingleOf(std::int32_t i) const {
    Single s{this, i, floorAlbedo - floor * albedo[std::size_t(i)]};
    // The area is above the floor while beta > gamma / (1 - n floor).
    const double room = 1 - floor * n;
    if (!(room > gamma) || k <= 0) return s;
    const double w = std::sqrt((1 - gamma / room) / k);
    s.low = optimum - w;
    s.high = optimum + w;
    s.exists = s.low + Kelvin > 0;
    return s;
}

Planet::Pair Planet::PairOf(std::int32_t i, std::int32_t j) const {
    Pair p{this, i, j};
    p.others = floorAlbedo - floor * (albedo[std::size_t(i)] + albedo[std::size_t(j)]);
    // Equal growth rates put the two either side of the optimum by d, where
    // (t + d)^4 - (t - d)^4 = 8 t^3 d + 8 t d^3 = q (a_j - a_i).
    const double t = optimum + Kelvin;
    const double target = q * (albedo[std::size_t(j)] - albedo[std::size_t(i)]);
    double d = target / (8 * t * t * t);
    for (int it = 0; it < 100; ++it) {
        const double f = 8 * t * d * (t * t + d * d) - target;
        const double step = f / (8 * t * t * t + 24 * t * d * d);
        d -= step;
        if (std::abs(step) <= 1e-15 * std::abs(d)) break;
    }
    p.tempI = optimum + d;
    p.tempJ = optimum - d;
    const double beta = Beta(p.tempI);
    if (!(beta > 0) || p.tempJ + Kelvin <= 0 || p.tempI + Kelvin <= 0) return p;
    p.bare = gamma / beta;
    p.exists = p.bare < 1 - floor * n;
    return p;
}

std::vector<double> Planet::BareInvasions(std::int32_t j) const {
    const double bare = 1 - floor * n;
    const double a = bare * bareAlbedo + floorAlbedo;
    std::vector<double> factors;
    if (!(bare > gamma) || k <= 0 || a >= 1) return factors;
    const double w = std::sqrt((1 - gamma / bare) / k);
    for (const double temp : {optimum - w, optimum + w}) {
        if (temp + Kelvin <= 0) continue;
        const double heat = (Kelvin4(temp) - q * (a - albedo[std::size_t(j)])) / (1 - a);
        if (heat > 0) factors.push_back(FactorOf(heat));
    }
    return factors;
}

// The roots of f over the samples' sign changes.
template <class F>
std::vector<double> RootsAlong(F f, double low, double high, std::int32_t samples) {
    std::vector<double> roots;
    double prevT = low, prevF = f(low);
    for (std::int32_t m = 1; m <= samples; ++m) {
        const double t = low + (high - low) * m / samples;
        const double ft = f(t);
        if (std::isfinite(prevF) && std::isfinite(ft) && ((prevF < 0) != (ft < 0)) && ft != 0)
            roots.push_back(Bisect(f, prevT, t, prevF));
        else if (ft == 0 && m < samples)
            roots.push_back(t);
        prevT = t;
        prevF = ft;
    }
    return roots;
}

std::vector<double> Grid(double from, double to, double resolution) {
    const auto steps = std::max<std::int64_t>(1, std::int64_t(std::ceil((to - from) / resolution)));
    std::vector<double> grid(std::size_t(steps + 1));
    for (std::int64_t s = 0; s <= steps; ++s)
        grid[std::size_t(s)] = s == steps ? to : from + (to - from) * double(s) / double(steps);
    return grid;
}

// Grid points with the special factors among them, in order.
std::vector<double> WithPoints(std::vector<double> grid, const std::vector<double>& extra) {
    for (const double x : extra)
        if (x > grid.front() && x < grid.back()) grid.push_back(x);
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    return grid;
}

// Whether the caller has abandoned the diagram: the traces then return,
// leaving it unfinished.
bool Stopped(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

void TraceBare(const Planet& p, double from, double to, double resolution, TStateDiagram& d,
               const std::atomic<bool>* stop) {
    const auto branch = std::int32_t(d.Branches.size());
    std::vector<double> extra;
    for (std::int32_t j = 0; j < p.n; ++j)
        for (const double f : p.BareInvasions(j))
            if (f >= from && f <= to) {
                extra.push_back(f);
                d.Points.push_back({TSpecialPoint::Kind::Invasion, f, branch, j});
            }
    TStateBranch b;
    const std::vector<double> areas = p.BareAreas();
    for (const double l : WithPoints(Grid(from, to, resolution), extra)) {
        if (Stopped(stop)) return;
        b.States.push_back(p.Evaluate(l, {}, areas));
    }
    d.Points.push_back({TSpecialPoint::Kind::End, from, branch, -1});
    d.Points.push_back({TSpecialPoint::Kind::End, to, branch, -1});
    d.Branches.push_back(std::move(b));
}

void TraceSingle(const Planet& p, std::int32_t i, double from, double to, double resolution,
                 TStateDiagram& d, const std::atomic<bool>* stop) {
    const Planet::Single s = p.SingleOf(i);
    if (!s.exists) return;
    const std::vector<std::int32_t> present{i};
    // The curve's samples in its temperature, with the folds and the
    // invasions among them.
    std::vector<double> temps(std::size_t(CurveSamples) + 1);
    for (std::int32_t m = 0; m <= CurveSamples; ++m)
        temps[std::size_t(m)] = s.low + (s.high - s.low) * m / CurveSamples;
    const auto slope = [&](double t) { return s.Slope(t); };
    const std::vector<double> folds = RootsAlong(slope, s.low, s.high, CurveSamples);
    struct Mark {
        double temp;
        TSpecialPoint::Kind kind;
        std::int32_t species;
    };
    std::vector<Mark> marks;
    marks.reserve(folds.size());
    for (const double t : folds) marks.push_back({t, TSpecialPoint::Kind::Fold, -1});
    for (std::int32_t j = 0; j < p.n; ++j) {
        if (j == i || p.Continuum(i, j)) continue;
        const auto crossing = [&](double t) { return s.Crossing(t, j); };
        for (const double t : RootsAlong(crossing, s.low, s.high, CurveSamples))
            marks.push_back({t, TSpecialPoint::Kind::Invasion, j});
    }
    for (const Mark& m : marks) temps.push_back(m.temp);
    std::sort(temps.begin(), temps.end());

    // Where the factor moves more than the resolution between samples, more
    // samples between them.
    std::vector<double> fine;
    for (std::size_t m = 0; m < temps.size(); ++m) {
        if (m > 0) {
            const double gap = std::abs(s.Factor(temps[m]) - s.Factor(temps[m - 1]));
            const auto parts = std::int64_t(std::ceil(gap / resolution));
            for (std::int64_t k = 1; k < parts; ++k)
                fine.push_back(temps[m - 1] +
                               (temps[m] - temps[m - 1]) * double(k) / double(parts));
        }
        fine.push_back(temps[m]);
    }

    // The pieces of the curve within the range, each a branch; where the
    // curve leaves the range, the temperature of the bound.
    std::int32_t open = -1;
    const auto add = [&](double t) {
        if (open < 0) {
            open = std::int32_t(d.Branches.size());
            d.Branches.push_back({present, {}});
        }
        d.Branches[std::size_t(open)].States.push_back(
            p.Evaluate(s.Factor(t), present, s.Areas(t)));
    };
    const auto factor = [&](double t) {
        return s.Valid(t) ? s.Factor(t) : std::numeric_limits<double>::quiet_NaN();
    };
    for (std::size_t m = 0; m < fine.size(); ++m) {
        if (Stopped(stop)) return;
        const double t = fine[m];
        const double l = factor(t);
        if (m > 0 && std::isfinite(l)) {
            const double t0 = fine[m - 1];
            const double l0 = factor(t0);
            for (const double bound : {from, to}) {
                if (!std::isfinite(l0) || (l0 < bound) == (l < bound) || l0 == bound) continue;
                const auto at = [&](double x) { return s.Factor(x) - bound; };
                const bool leaving = open >= 0;
                add(Bisect(at, t0, t, l0 - bound));
                d.Points.push_back({TSpecialPoint::Kind::End, bound, open, -1});
                if (leaving) open = -1;
            }
        }
        if (std::isfinite(l) && l >= from && l <= to) {
            add(t);
            for (const Mark& mk : marks)
                if (mk.temp == t) d.Points.push_back({mk.kind, l, open, mk.species});
        } else {
            open = -1;
        }
    }
}

void TracePair(const Planet& p, std::int32_t i, std::int32_t j, double from, double to,
               double resolution, TStateDiagram& d, const std::atomic<bool>* stop) {
    if (p.Continuum(i, j)) {
        d.Continua.emplace_back(i, j);
        return;
    }
    const Planet::Pair pair = p.PairOf(i, j);
    if (!pair.exists) return;
    // The areas are monotone in the factor on either side of the pole where
    // the stellar term equals the insulation, so the bounds and the floors
    // cut the range into pieces that either live or do not.
    std::vector<double> cuts{from, to};
    for (const double c : {pair.FactorAtFloor(true), pair.FactorAtFloor(false), FactorOf(p.q)})
        if (c > from && c < to) cuts.push_back(c);
    std::sort(cuts.begin(), cuts.end());
    const std::vector<std::int32_t> present{i, j};
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const double a = cuts[c], b = cuts[c + 1];
        if (!(b > a) || !pair.Lives(0.5 * (a + b))) continue;
        const auto branch = std::int32_t(d.Branches.size());
        TStateBranch br{present, {}};
        for (const double l : Grid(a, b, resolution)) {
            if (Stopped(stop)) return;
            br.States.push_back(p.Evaluate(l, present, pair.AreaVector(l)));
        }
        d.Branches.push_back(std::move(br));
        if (a == from) d.Points.push_back({TSpecialPoint::Kind::End, from, branch, -1});
        if (b == to) d.Points.push_back({TSpecialPoint::Kind::End, to, branch, -1});
    }
}

}  // namespace

double TSteadyState::TotalCover() const {
    double total = 0;
    for (const double x : Area) total += x;
    return total;
}

std::string StatesProblem(const TStatePlanet& planet) {
    const TModelConstants& c = planet.Constants;
    // The window's spread from black to white can pass a white of 1 by its
    // rounding (0.2 + 0.8 x 3 / 3 is 1 + 2e-16): a planet the passes settle,
    // so one whose steady states there are.
    constexpr double SpreadRounding = 4 * std::numeric_limits<double>::epsilon();
    for (const double a : planet.Albedos)
        if (!(a >= 0 && a <= 1 + SpreadRounding)) return "an albedo lies outside 0 to 1";
    if (!(c.BareAlbedo >= 0 && c.BareAlbedo <= 1)) return "the bare albedo lies outside 0 to 1";
    if (!(planet.Floor >= 0 && planet.Floor * double(planet.Albedos.size()) < 1))
        return "the species at the floor cover the whole planet";
    if (!(c.DeathRate > 0 && std::isfinite(c.DeathRate))) return "the death rate is not above 0";
    if (!(c.Insulation >= 0 && std::isfinite(c.Insulation))) return "the insulation is below 0";
    if (!(c.GrowthCoefficient > 0 && std::isfinite(c.GrowthCoefficient)))
        return "the growth coefficient is not above 0";
    if (!std::isfinite(c.OptimumTemp) || c.OptimumTemp + Kelvin <= 0)
        return "the optimum temperature is below absolute zero";
    return {};
}

namespace {

// How near (relative to the factor) a luminosity may come to where a state
// starts or stops attracting before the state is solved to tell: far wider
// than the rounding of either side, far narrower than any sweep's spacing.
constexpr double SureMargin = 1e-9;
// How far from 0 an invasion rate or an eigenvalue must be for its sign to
// be taken from a state other than the one solved.
constexpr double RateMargin = 1e-9;

bool NearFactor(double luminosity, double factor) {
    return std::abs(luminosity - factor) <= SureMargin * std::abs(factor);
}

enum class Verdict { No, Yes, Unsure };

}  // namespace

struct TSteadyStateFinder::Parts {
    explicit Parts(TStatePlanet p) : planet(std::move(p)), view(planet) {}
    // A stretch of one species' curve between folds (or its ends), where the
    // factor rises or falls with the temperature throughout.
    struct Piece {
        Planet::Single single;
        double low, high;              // local temperatures
        double lowFactor, highFactor;  // the factors there
        // Whether its state attracts: along a piece the species' own
        // eigenvalue keeps its sign (it is 0 only at a fold), and no other
        // species invades between two temperatures, which the factors
        // fromFactor and toFactor bound. Not sure where some bound of that
        // reasoning fails.
        bool sure = false;
        bool attracts = false;
        double fromFactor = 0, toFactor = 0;
        bool fromInside = false, toInside = false;  // strictly within the piece

        // Temperatures along the piece and their factors, to start Newton's
        // method from; and a bound on the rounding of Factor anywhere on it.
        std::vector<double> knotTemp{}, knotFactor{};
        double rounding = std::numeric_limits<double>::infinity();

        Verdict Attracts(double luminosity) const;
        // The state's temperature by Newton's method, to far within 1e-9 of
        // its area, where the method converges, and the stellar term's slope
        // there.
        struct Root {
            double temp, slope;
        };
        std::optional<Root> Newton(double luminosity) const;
        // The state's temperature, exactly as At solves it.
        double Solve(double luminosity, TAttractors::Halving* resume = nullptr) const;
        void Prepare();
    };
    struct PairPart {
        Planet::Pair pair;
        bool invaded = false;  // by a species of an albedo between the two
        bool clear = true;     // by none: no other's rate is near 0
    };
    Verdict BareAttracts(double luminosity) const;
    // Whether the pair's state, whose areas are given, attracts the pass;
    // for a pair no other species invades.
    bool PairAttracts(const PairPart& part, double luminosity, std::span<const double> area) const;
    // What a state is along the luminosity: TAttractors::Origin.
    std::int32_t PieceOrigin(const Piece& piece) const {
        return 1 + std::int32_t(&piece - pieces.data());
    }
    std::int32_t PairOrigin(const PairPart& part) const {
        return 1 + std::int32_t(pieces.size()) + std::int32_t(&part - pairs.data());
    }
    // Where two states meet and trade stability as the luminosity moves:
    // the bare planet and a species' curve where its area leaves the floor;
    // a species alone and a pair with it where the other leaves the floor.
    // And where a state ends or changes otherwise: its second is then -1.
    struct Meeting {
        std::int32_t first, second;  // origins
        double luminosity;
    };
    std::vector<Meeting> meetings;
    void Meet();
    // The state of this origin at a luminosity into attractors, where it
    // surely attracts there.
    bool Place(double luminosity, std::int32_t origin, TAttractors& attractors) const;

    const TStatePlanet planet;
    const Planet view;
    std::vector<Piece> pieces;
    std::vector<PairPart> pairs;  // those that exist somewhere
    bool complete = true;
    // The factors between which each species invades the bare planet; not
    // sure where the invasions are not two clean crossings.
    std::vector<std::pair<double, double>> bareInvasions;
    bool bareSure = false;

    void Classify();
};

// The knots and the rounding bound. Factor is the stellar term over the
// absorbed fraction, num / (1 - a) with num = T^4 - q (a - a_i): each of its
// few dozen operations rounds by half an epsilon, magnified by the
// cancellation in num and 1 - a and by beta's in the bare fraction.
void TSteadyStateFinder::Parts::Piece::Prepare() {
    constexpr std::int32_t Knots = 256;
    const Planet::Single& s = single;
    const Planet& p = *s.planet;
    double worst = 0;
    for (std::int32_t m = 0; m <= Knots; ++m) {
        const double t = m == Knots ? high : low + (high - low) * m / Knots;
        const double factor = m == 0 ? lowFactor : m == Knots ? highFactor : s.Factor(t);
        knotTemp.push_back(t);
        knotFactor.push_back(factor);
        const double a = s.Albedo(t);
        const double spread = p.q * std::abs(a - p.albedo[std::size_t(s.i)]);
        const double num = p.Kelvin4(t) - p.q * (a - p.albedo[std::size_t(s.i)]);
        worst = std::max(worst,
                         4 + (p.Kelvin4(t) + spread) / std::abs(num) + 1 / (1 - a) + 1 / p.Beta(t));
        if (!(factor > 0)) worst = std::numeric_limits<double>::infinity();
    }
    rounding = 8 * std::numeric_limits<double>::epsilon() * worst;
    if (!std::isfinite(rounding)) rounding = std::numeric_limits<double>::infinity();
}

// Bisect from the piece's ends walks dozens of midpoints on its way to the
// root whose sign is plain once the root is known closely: Newton's method
// finds it first, and f is evaluated only at the midpoints within delta of
// it, where the rounding could decide. Where f(root - delta) and f(root +
// delta) are further from 0 than the rounding of Factor and of the
// subtraction could bring them, the true f is further still beyond them (it
// is monotone on the piece), so any midpoint there has their sign: the
// bisection takes the very same path as without them.
std::optional<TSteadyStateFinder::Parts::Piece::Root> TSteadyStateFinder::Parts::Piece::Newton(
    double luminosity) const {
    if (!std::isfinite(rounding)) return std::nullopt;
    const Planet::Single& s = single;
    const double below = lowFactor - luminosity;
    // The knots that bracket the root, then Newton's method in the stellar
    // term between them.
    const auto first = std::partition_point(
        knotFactor.begin() + 1, knotFactor.end() - 1,
        [&](double factor) { return (factor - luminosity < 0) == (below < 0); });
    const auto k = std::size_t(first - knotFactor.begin()) - 1;
    const double from = knotTemp[k], to = knotTemp[k + 1];
    const double f0 = knotFactor[k] - luminosity, f1 = knotFactor[k + 1] - luminosity;
    double t = f0 == f1 ? from : std::clamp(from + (to - from) * f0 / (f0 - f1), from, to);
    const double heat = Heat(luminosity);
    double slope = s.Slope(t);
    for (int it = 0; it < 8; ++it) {
        if (!(std::abs(slope) > 0) || !std::isfinite(slope)) return std::nullopt;
        const double step = (s.HeatAt(t) - heat) / slope;
        t = std::clamp(t - step, from, to);
        slope = s.Slope(t);
        // The step after one this small is below the rounding.
        if (std::abs(step) <= 1e-7) return Root{t, slope};
    }
    return std::nullopt;
}

double TSteadyStateFinder::Parts::Piece::Solve(double luminosity,
                                               TAttractors::Halving* resume) const {
    const Planet::Single& s = single;
    const auto f = [&](double x) { return s.Factor(x) - luminosity; };
    const double below = lowFactor - luminosity, above = highFactor - luminosity;
    if (const std::optional<Root> root = Newton(luminosity)) {
        const double t = root->temp, slope = root->slope;
        const double clear = 3 * rounding * std::abs(luminosity);
        double delta = 2 * clear / std::abs(FactorOf(slope));
        for (int widen = 0; widen < 3 && std::isfinite(delta); ++widen, delta *= 16) {
            const double left = t - delta, right = t + delta;
            if (!(left > low && right < high)) break;
            const double fLeft = f(left), fRight = f(right);
            if ((fLeft < 0) != (below < 0) || (fRight < 0) != (above < 0) ||
                !(std::abs(fLeft) > clear && std::abs(fRight) > clear))
                continue;
            // Bisect's steps while the midpoint lies beyond left or right,
            // without its branches, whose way there is a coin toss each.
            // Every midpoint before an interval that holds left to right lay
            // beyond them, so the steps from there are the same.
            double a = low, b = high;
            int done = 0;
            if (resume && resume->Stretch == this && resume->Low < left && right < resume->High) {
                a = resume->Low;
                b = resume->High;
                done = resume->Steps;
            }
            for (; done < 200; ++done) {
                const double m = 0.5 * (a + b);
                if (m <= a || m >= b || (m > left && m < right)) break;
                const bool lower = m <= left;
                a = lower ? m : a;
                b = lower ? b : m;
            }
            if (resume) *resume = {this, a, b, done};
            return Bisect(f, a, b, a == low ? below : fLeft, done);
        }
    }
    return Bisect(f, low, high, below);
}

Verdict TSteadyStateFinder::Parts::Piece::Attracts(double luminosity) const {
    if (!sure || NearFactor(luminosity, lowFactor) || NearFactor(luminosity, highFactor))
        return Verdict::Unsure;
    if (!attracts) return Verdict::No;
    if ((fromInside && NearFactor(luminosity, fromFactor)) ||
        (toInside && NearFactor(luminosity, toFactor)))
        return Verdict::Unsure;
    const auto [lo, hi] = std::minmax(fromFactor, toFactor);
    return luminosity > lo && luminosity < hi ? Verdict::Yes : Verdict::No;
}

Verdict TSteadyStateFinder::Parts::BareAttracts(double luminosity) const {
    if (!bareSure) return Verdict::Unsure;
    Verdict verdict = Verdict::Yes;
    for (const auto& [from, to] : bareInvasions) {
        if (NearFactor(luminosity, from) || NearFactor(luminosity, to)) return Verdict::Unsure;
        if (luminosity > from && luminosity < to) verdict = Verdict::No;
    }
    return verdict;
}

// What does not depend on the luminosity in whether each state attracts.
void TSteadyStateFinder::Parts::Classify() {
    const Planet& p = view;
    // Two species of nearly equal albedos make the invasion rates between
    // them too small to sign from any state but the one solved.
    std::vector<bool> crowded(std::size_t(p.n), p.q == 0);
    for (std::int32_t i = 0; i < p.n; ++i)
        for (std::int32_t j = 0; j < p.n; ++j)
            if (i != j && std::abs(p.albedo[std::size_t(i)] - p.albedo[std::size_t(j)]) < 1e-4)
                crowded[std::size_t(i)] = true;

    // The bare planet: species j invades where its local temperature lies
    // within w of the optimum, between two factors in closed form.
    {
        const double bare = 1 - p.floor * p.n;
        const double w2 = (1 - p.gamma / bare) / p.k;
        bareSure = true;
        if (!(bare - p.gamma < -RateMargin)) {
            bareSure = bare > p.gamma && w2 > 1e-6;
            for (std::int32_t j = 0; j < p.n && bareSure; ++j) {
                const std::vector<double> at = p.BareInvasions(j);
                bareSure = at.size() == 2 && at[0] < at[1];
                if (bareSure) bareInvasions.emplace_back(at[0], at[1]);
            }
        }
    }

    for (Piece& piece : pieces) {
        const Planet::Single& s = piece.single;
        const auto i = std::size_t(s.i);
        // Along species i's curve, a whiter species j (cooler than i)
        // invades above the temperature where the two grow alike, a darker
        // one below it: that temperature is the pair's, in closed form.
        double from = piece.low, to = piece.high;
        for (std::int32_t j = 0; j < p.n; ++j) {
            if (std::size_t(j) == i) continue;
            const double crossing = p.PairOf(s.i, j).tempI;
            if (p.albedo[std::size_t(j)] > p.albedo[i])
                to = std::min(to, crossing);
            else
                from = std::max(from, crossing);
        }
        // The species' own eigenvalue, x (-beta + bare beta' dT/dA (a_i -
        // a_bare)), is at most 1 + |beta'| |dT/dA| |a_i - a_bare| / 4 in
        // size (x bare is at most 1/4): below 8, the pass is stable exactly
        // where the equations are.
        const double slope =
            2 * p.k * std::max(std::abs(p.optimum - piece.low), std::abs(p.optimum - piece.high));
        const double tk = piece.low + Kelvin;
        const double dTdA =
            std::max(std::abs(p.q - s.HeatAt(piece.low)), std::abs(p.q - s.HeatAt(piece.high))) /
            (4 * tk * tk * tk);
        const double bound = 1 + slope * dTdA * std::abs(p.albedo[i] - p.bareAlbedo) / 4;
        const double middle = 0.5 * (piece.low + piece.high);
        const double own =
            p.Evaluate(s.Factor(middle), {s.i}, s.Areas(middle)).Eigenvalues.front().real();
        piece.sure = !crowded[i] && bound < 7.5 && std::abs(own) > RateMargin &&
                     std::isfinite(piece.lowFactor) && std::isfinite(piece.highFactor);
        piece.attracts = own < 0 && from < to;
        if (piece.attracts) {
            piece.fromInside = from > piece.low;
            piece.toInside = to < piece.high;
            piece.fromFactor = piece.fromInside ? s.Factor(from) : piece.lowFactor;
            piece.toFactor = piece.toInside ? s.Factor(to) : piece.highFactor;
            piece.sure =
                piece.sure && std::isfinite(piece.fromFactor) && std::isfinite(piece.toFactor);
        }
    }

    // A pair's local temperatures and bare fraction do not move with the
    // luminosity, so neither do the other species': one whose albedo lies
    // between the two grows faster than they do and always invades.
    for (PairPart& part : pairs) {
        const Planet::Pair& pair = part.pair;
        const double t4 = p.Kelvin4(pair.tempI) + p.q * p.albedo[std::size_t(pair.i)];
        for (std::int32_t j = 0; j < p.n; ++j) {
            if (j == pair.i || j == pair.j) continue;
            const double temp = FourthRoot(t4 - p.q * p.albedo[std::size_t(j)]) - Kelvin;
            const double rate = pair.bare * p.Beta(temp) - p.gamma;
            part.invaded = part.invaded || rate > RateMargin;
            part.clear = part.clear && rate < -RateMargin;
        }
    }
}

TSteadyStateFinder::TSteadyStateFinder(const TStatePlanet& planet) {
    if (const std::string problem = StatesProblem(planet); !problem.empty())
        throw std::invalid_argument(problem);
    parts = std::make_unique<Parts>(planet);
    const Planet& p = parts->view;
    for (std::int32_t i = 0; i < p.n; ++i) {
        const Planet::Single s = p.SingleOf(i);
        if (!s.exists) continue;
        std::vector<double> cuts{s.low};
        const auto slope = [&](double t) { return s.Slope(t); };
        for (const double fold : RootsAlong(slope, s.low, s.high, CurveSamples))
            cuts.push_back(fold);
        cuts.push_back(s.high);
        for (std::size_t c = 0; c + 1 < cuts.size(); ++c)
            if (cuts[c] < cuts[c + 1] && s.Valid(cuts[c]) && s.Valid(cuts[c + 1]))
                parts->pieces.push_back(
                    {s, cuts[c], cuts[c + 1], s.Factor(cuts[c]), s.Factor(cuts[c + 1])});
    }
    for (std::int32_t i = 0; i < p.n; ++i)
        for (std::int32_t j = i + 1; j < p.n; ++j) {
            if (p.Continuum(i, j)) {
                parts->complete = false;
                continue;
            }
            if (const Planet::Pair pair = p.PairOf(i, j); pair.exists)
                parts->pairs.push_back({pair});
        }
    // The pairs refer to the view, which has not moved since.
    for (Parts::PairPart& part : parts->pairs) part.pair.planet = &parts->view;
    for (Parts::Piece& piece : parts->pieces) {
        piece.single.planet = &parts->view;
        piece.Prepare();
    }
    parts->Classify();
    parts->Meet();
}

void TSteadyStateFinder::Parts::Meet() {
    const Planet& p = view;
    // Without a floor a species at 0 stays there, and one that falls to it
    // reaches it only in the limit of endless passes.
    if (!(p.floor > 0)) return;
    const auto pieceAt = [&](std::int32_t i, double temp) -> const Piece* {
        for (const Piece& piece : pieces)
            if (piece.single.i == i && temp > piece.low && temp < piece.high) return &piece;
        return nullptr;
    };
    const auto pairOf = [&](std::int32_t i, std::int32_t j) -> const PairPart* {
        for (const PairPart& part : pairs)
            if ((part.pair.i == i && part.pair.j == j) || (part.pair.i == j && part.pair.j == i))
                return &part;
        return nullptr;
    };
    // Where the species' area leaves the floor, its curve meets the bare
    // planet; where it turns back, at a fold, it meets nothing.
    for (std::int32_t i = 0; i < p.n; ++i) {
        const Planet::Single s = p.SingleOf(i);
        if (!s.exists) continue;
        for (const double end : {s.low, s.high}) {
            const Piece* piece = nullptr;
            for (const Piece& candidate : pieces)
                if (candidate.single.i == i && (candidate.low == end || candidate.high == end))
                    piece = &candidate;
            if (piece)
                meetings.push_back({0, PieceOrigin(*piece), s.Factor(end)});
            else if (s.Valid(end))
                meetings.push_back({0, -1, s.Factor(end)});
        }
    }
    for (const Piece& piece : pieces) {
        const Planet::Single& s = piece.single;
        const std::int32_t origin = PieceOrigin(piece);
        if (piece.low != s.low) meetings.push_back({origin, -1, piece.lowFactor});
        if (piece.high != s.high) meetings.push_back({origin, -1, piece.highFactor});
        // Where another species grows as fast, it starts or stops invading,
        // and the pair's state, the other at the floor, is this one.
        for (std::int32_t j = 0; j < p.n; ++j) {
            if (j == s.i) continue;
            const PairPart* part = pairOf(s.i, j);
            const double temp = part ? (part->pair.i == s.i ? part->pair.tempI : part->pair.tempJ)
                                     : p.PairOf(s.i, j).tempI;
            if (temp > piece.low && temp < piece.high)
                meetings.push_back({origin, part ? PairOrigin(*part) : -1, s.Factor(temp)});
        }
    }
    // A pair ends where one of its species falls to the floor (met there by
    // the other's curve, as above, or by nothing this finder holds) and at
    // the pole where the stellar term equals the insulation.
    for (const PairPart& part : pairs) {
        const Planet::Pair& pair = part.pair;
        const std::int32_t origin = PairOrigin(part);
        if (!pieceAt(pair.i, pair.tempI))
            meetings.push_back({origin, -1, pair.FactorAtFloor(false)});
        if (!pieceAt(pair.j, pair.tempJ))
            meetings.push_back({origin, -1, pair.FactorAtFloor(true)});
        meetings.push_back({origin, -1, FactorOf(p.q)});
    }
}

TSteadyStateFinder::~TSteadyStateFinder() = default;

bool TSteadyStateFinder::Complete() const {
    return parts->complete;
}

std::vector<TSteadyState> TSteadyStateFinder::At(double luminosity) const {
    const Planet& p = parts->view;
    std::vector<TSteadyState> states;
    states.push_back(p.Evaluate(luminosity, {}, p.BareAreas()));
    for (const Parts::Piece& piece : parts->pieces) {
        const double below = piece.lowFactor - luminosity, above = piece.highFactor - luminosity;
        if ((below < 0) == (above < 0) || above == 0) continue;
        const Planet::Single& s = piece.single;
        const double t = Bisect([&](double x) { return s.Factor(x) - luminosity; }, piece.low,
                                piece.high, below);
        if (s.Area(t) > p.floor) states.push_back(p.Evaluate(luminosity, {s.i}, s.Areas(t)));
    }
    for (const Parts::PairPart& part : parts->pairs) {
        const Planet::Pair& pair = part.pair;
        if (pair.Lives(luminosity))
            states.push_back(p.Evaluate(luminosity, {pair.i, pair.j}, pair.AreaVector(luminosity)));
    }
    return states;
}

void TSteadyStateFinder::Attracting(double luminosity, TAttractors& attractors) const {
    const Planet& p = parts->view;
    const auto n = std::size_t(p.n);
    attractors.Count = 0;
    attractors.Areas.clear();
    attractors.Unsolved.clear();
    attractors.Origin.clear();
    attractors.Luminosity = luminosity;
    // A row of the floor, which the state's own species then overwrite.
    const auto row = [&](std::int32_t origin) {
        attractors.Areas.resize(attractors.Areas.size() + n, p.floor);
        attractors.Unsolved.push_back(-1);
        attractors.Origin.push_back(origin);
        ++attractors.Count;
        return std::span(attractors.Areas).last(n);
    };
    const auto drop = [&]() {
        attractors.Areas.resize(attractors.Areas.size() - n);
        attractors.Unsolved.pop_back();
        attractors.Origin.pop_back();
        --attractors.Count;
    };
    const auto evaluated = [&](const std::vector<std::int32_t>& present, std::span<double> area) {
        return p.Evaluate(luminosity, present, std::vector<double>(area.begin(), area.end()))
            .StablePass;
    };

    if (const Verdict bare = parts->BareAttracts(luminosity); bare != Verdict::No)
        if (const auto area = row(0); bare == Verdict::Unsure && !evaluated({}, area)) drop();
    for (const Parts::Piece& piece : parts->pieces) {
        const double below = piece.lowFactor - luminosity, above = piece.highFactor - luminosity;
        if ((below < 0) == (above < 0) || above == 0) continue;
        const Verdict verdict = piece.Attracts(luminosity);
        if (verdict == Verdict::No) continue;
        const Planet::Single& s = piece.single;
        const std::int32_t origin = parts->PieceOrigin(piece);
        // An attracting state is solved exactly only when a settling takes
        // it; which is near the passes needs no more than Newton's areas.
        if (verdict == Verdict::Yes)
            if (const auto root = piece.Newton(luminosity);
                root && s.Area(root->temp) - p.floor > TAttractors::Rough) {
                row(origin)[std::size_t(s.i)] = s.Area(root->temp);
                attractors.Unsolved.back() = origin - 1;
                continue;
            }
        const double t = piece.Solve(luminosity);
        if (!(s.Area(t) > p.floor)) continue;
        const auto area = row(origin);
        area[std::size_t(s.i)] = s.Area(t);
        if (verdict == Verdict::Unsure && !evaluated({s.i}, area)) drop();
    }
    for (const Parts::PairPart& part : parts->pairs) {
        const Planet::Pair& pair = part.pair;
        if (part.invaded || !pair.Lives(luminosity)) continue;
        const auto area = row(parts->PairOrigin(part));
        const auto [xi, xj] = pair.Areas(luminosity);
        area[std::size_t(pair.i)] = xi;
        area[std::size_t(pair.j)] = xj;
        if (!parts->PairAttracts(part, luminosity, area)) drop();
    }
}

bool TSteadyStateFinder::Parts::PairAttracts(const PairPart& part, double luminosity,
                                             std::span<const double> area) const {
    const Planet& p = view;
    const Planet::Pair& pair = part.pair;
    if (!part.clear)
        return p
            .Evaluate(luminosity, {pair.i, pair.j}, std::vector<double>(area.begin(), area.end()))
            .StablePass;
    // The others cannot invade: the pair's own eigenvalues decide, as
    // |1 + lambda / 4| in real arithmetic.
    const std::array<std::int32_t, 2> present{pair.i, pair.j};
    const auto pass = [&](const Planet::Balance& b, std::span<const double, 2> temps) {
        const std::array<double, 4> jac = p.PresentJacobian(b, present, area, temps);
        const double tr = jac[0] + jac[3], det = jac[0] * jac[3] - jac[1] * jac[2];
        const double disc = tr * tr / 4 - det;
        return disc >= 0 ? std::max(std::abs(1 + TimeStep * (tr / 2 + std::sqrt(disc))),
                                    std::abs(1 + TimeStep * (tr / 2 - std::sqrt(disc))))
                         : std::hypot(1 + TimeStep * tr / 2, TimeStep * std::sqrt(-disc));
    };
    // First from the pair's own temperatures and bare fraction, which the
    // state's differ from only by their rounding, far within the margin.
    const std::array<double, 2> fixed{pair.tempI, pair.tempJ};
    const double rough = pass(Planet::Balance{pair.bare, 0, Heat(luminosity)}, fixed);
    if (rough > 1 + 2 * RateMargin) return false;
    if (rough < 1 - 2 * RateMargin) return true;
    // Then from the state's own, the complex square root and modulus only
    // where it is too near 1 to tell.
    const Planet::Balance b = p.BalanceOf(luminosity, area);
    const std::array<double, 2> temps{p.LocalTemp(b.albedo, b.heat, pair.i),
                                      p.LocalTemp(b.albedo, b.heat, pair.j)};
    const double exact = pass(b, temps);
    if (exact > 1 + RateMargin) return false;
    if (exact < 1 - RateMargin) return true;
    std::array<Complex, 2> own;
    p.PresentEigenvalues(b, present, area, temps, own);
    return Planet::PassStable(own[0]) && Planet::PassStable(own[1]);
}

void TSteadyStateFinder::Solve(TAttractors& attractors, std::int32_t k) const {
    const std::int32_t unsolved = attractors.Unsolved[std::size_t(k)];
    if (unsolved < 0) return;
    const Parts::Piece& piece = parts->pieces[std::size_t(unsolved)];
    const double t = piece.Solve(attractors.Luminosity);
    const auto n = std::size_t(parts->view.n);
    attractors.Areas[std::size_t(k) * n + std::size_t(piece.single.i)] = piece.single.Area(t);
    attractors.Unsolved[std::size_t(k)] = -1;
}

// Only what tells whether one state attracts, and its solution: a sweep
// with memory asks this at nearly every point, and the state's neighbours
// along the luminosity, unlike the others, are already known.
bool TSteadyStateFinder::Parts::Place(double luminosity, std::int32_t origin,
                                      TAttractors& attractors) const {
    const Planet& p = view;
    const auto n = std::size_t(p.n);
    attractors.Count = 0;
    attractors.Luminosity = luminosity;
    attractors.Areas.assign(n, p.floor);
    attractors.Unsolved.assign(1, -1);
    attractors.Origin.assign(1, origin);
    const auto pieceCount = std::int32_t(pieces.size());
    if (origin == 0) {
        if (BareAttracts(luminosity) != Verdict::Yes) return false;
    } else if (origin <= pieceCount) {
        const Piece& piece = pieces[std::size_t(origin - 1)];
        const double below = piece.lowFactor - luminosity, above = piece.highFactor - luminosity;
        if ((below < 0) == (above < 0) || above == 0) return false;
        if (piece.Attracts(luminosity) != Verdict::Yes) return false;
        const Planet::Single& s = piece.single;
        const double t = piece.Solve(luminosity, &attractors.Resume);
        if (!(s.Area(t) > p.floor)) return false;
        attractors.Areas[std::size_t(s.i)] = s.Area(t);
    } else if (origin - pieceCount <= std::int32_t(pairs.size())) {
        const PairPart& part = pairs[std::size_t(origin - pieceCount - 1)];
        const Planet::Pair& pair = part.pair;
        if (part.invaded || !pair.Lives(luminosity)) return false;
        const auto [xi, xj] = pair.Areas(luminosity);
        attractors.Areas[std::size_t(pair.i)] = xi;
        attractors.Areas[std::size_t(pair.j)] = xj;
        if (!PairAttracts(part, luminosity, attractors.Areas)) return false;
    } else {
        return false;
    }
    attractors.Count = 1;
    return true;
}

// Past a meeting the state the passes stood on no longer attracts, but the
// one it met does, right beside it: the passes leave along the direction
// in which the two differ and end there. Past anything else, or past two
// meetings at once, where they go is not plain.
bool TSteadyStateFinder::Follow(double from, double luminosity, std::int32_t origin,
                                TAttractors& attractors) const {
    if (parts->Place(luminosity, origin, attractors)) return true;
    const auto [lo, hi] = std::minmax(from, luminosity);
    std::int32_t next = -1, passed = 0;
    for (const Parts::Meeting& m : parts->meetings) {
        if (m.first != origin && m.second != origin) continue;
        if (!(m.luminosity >= lo && m.luminosity <= hi)) continue;
        if (!(m.luminosity > lo && m.luminosity < hi)) return false;
        ++passed;
        next = m.first == origin ? m.second : m.first;
    }
    return passed == 1 && next >= 0 && parts->Place(luminosity, next, attractors);
}

bool TSteadyStateFinder::Finds(std::span<const double> albedos, const TModelConstants& constants,
                               double floor) const {
    const TStatePlanet& own = parts->planet;
    const TModelConstants& c = own.Constants;
    return std::equal(own.Albedos.begin(), own.Albedos.end(), albedos.begin(), albedos.end()) &&
           own.Floor == floor && c.DeathRate == constants.DeathRate &&
           c.Insulation == constants.Insulation && c.OptimumTemp == constants.OptimumTemp &&
           c.GrowthCoefficient == constants.GrowthCoefficient &&
           c.BareAlbedo == constants.BareAlbedo;
}

std::vector<TSteadyState> SteadyStatesAt(const TStatePlanet& planet, double luminosity) {
    return TSteadyStateFinder(planet).At(luminosity);
}

std::optional<TSteadyState> SteadyStateNear(const TStatePlanet& planet, double luminosity,
                                            const std::vector<std::int32_t>& present,
                                            const std::vector<double>& areas) {
    const Planet p(planet);
    if (present.empty()) return p.Evaluate(luminosity, {}, p.BareAreas());
    if (present.size() == 2) {
        if (p.Continuum(present[0], present[1])) return std::nullopt;
        const Planet::Pair pair = p.PairOf(present[0], present[1]);
        if (!pair.exists || !pair.Lives(luminosity)) return std::nullopt;
        return p.Evaluate(luminosity, present, pair.AreaVector(luminosity));
    }
    if (present.size() != 1) return std::nullopt;
    // Newton's method in the species' local temperature, from where its
    // area puts it now.
    const Planet::Single s = p.SingleOf(present[0]);
    if (!s.exists) return std::nullopt;
    const TSteadyState now = p.Evaluate(luminosity, present, areas);
    double t = std::clamp(now.LocalTemp[std::size_t(present[0])], s.low, s.high);
    const double heat = Heat(luminosity);
    for (int it = 0; it < 50; ++it) {
        if (!s.Valid(t)) return std::nullopt;
        const double slope = s.Slope(t);
        if (slope == 0 || !std::isfinite(slope)) return std::nullopt;
        const double step = (s.HeatAt(t) - heat) / slope;
        t = std::clamp(t - step, s.low, s.high);
        if (std::abs(step) <= 1e-13 * (std::abs(t) + Kelvin)) {
            if (!(s.Area(t) > p.floor) || !s.Valid(t)) return std::nullopt;
            return p.Evaluate(luminosity, present, s.Areas(t));
        }
    }
    return std::nullopt;
}

TStateDiagram TraceStates(const TStatePlanet& planet, double from, double to, double resolution,
                          const std::atomic<bool>* stop) {
    if (const std::string problem = StatesProblem(planet); !problem.empty())
        throw std::invalid_argument(problem);
    if (!(from > 0 && to > from && std::isfinite(to)))
        throw std::invalid_argument("the luminosity range does not rise from above 0");
    if (!(resolution > 0 && std::isfinite(resolution)))
        throw std::invalid_argument("the resolution is not above 0");
    const Planet p(planet);
    TStateDiagram d;
    TraceBare(p, from, to, resolution, d, stop);
    for (std::int32_t i = 0; i < p.n; ++i) TraceSingle(p, i, from, to, resolution, d, stop);
    for (std::int32_t i = 0; i < p.n; ++i)
        for (std::int32_t j = i + 1; j < p.n; ++j)
            TracePair(p, i, j, from, to, resolution, d, stop);
    std::stable_sort(d.Points.begin(), d.Points.end(), [](const auto& a, const auto& b) {
        return a.Branch != b.Branch ? a.Branch < b.Branch : a.Luminosity < b.Luminosity;
    });
    return d;
}

std::string PresentName(const std::vector<std::int32_t>& present) {
    if (present.empty()) return "none";
    std::string name;
    for (const std::int32_t i : present) {
        if (!name.empty()) name += '+';
        name += std::to_string(i + 1);
    }
    return name;
}

const char* KindName(TSpecialPoint::Kind kind) {
    switch (kind) {
        case TSpecialPoint::Kind::Fold:
            return "fold";
        case TSpecialPoint::Kind::Invasion:
            return "invasion";
        case TSpecialPoint::Kind::End:
            return "end";
    }
    return "";
}
