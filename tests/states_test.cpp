#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "physics.h"
#include "steadystates.h"
#include "tdaisywld.h"

namespace {

TStatePlanet PlanetOf(std::vector<double> albedos, double floor = 0.01) {
    TStatePlanet planet;
    planet.Albedos = std::move(albedos);
    planet.Floor = floor;
    return planet;
}

std::vector<double> SpreadAlbedos(std::int32_t n, double white, double black) {
    TDaisyWld world(nullptr);
    world.Setup(n, white, black);
    std::vector<double> albedos;
    for (std::int32_t i = 1; i <= n; ++i) albedos.push_back(world.GetCover(i).Albedo);
    return albedos;
}

// The model's equations, dx_k/dt = x_k (x0 beta_k - gamma) with the absent
// held at the floor, integrated by classical Runge-Kutta: independent of the
// pass and of the closed forms.
std::vector<double> Integrate(const TStatePlanet& planet, double luminosity, std::vector<double> x,
                              double time) {
    const TModelConstants c = planet.Constants;
    const double heat =
        physics::FluxPerLum * (luminosity * physics::LumPerFactor) / physics::StefanBoltzmann;
    const auto rate = [&](const std::vector<double>& y) {
        double bare = 1, a = 0;
        for (std::size_t k = 0; k < y.size(); ++k) {
            bare -= y[k];
            a += y[k] * planet.Albedos[k];
        }
        a += bare * c.BareAlbedo;
        std::vector<double> dy(y.size());
        for (std::size_t k = 0; k < y.size(); ++k) {
            const double t =
                std::sqrt(std::sqrt(c.Insulation * (a - planet.Albedos[k]) + heat * (1 - a))) -
                physics::Kelvin;
            const double beta = 1 - c.GrowthCoefficient * (c.OptimumTemp - t) * (c.OptimumTemp - t);
            dy[k] = y[k] * (bare * beta - c.DeathRate);
            if (y[k] <= planet.Floor && dy[k] < 0) dy[k] = 0;
        }
        return dy;
    };
    const double h = 0.05;
    const auto steps = std::int64_t(time / h);
    for (std::int64_t s = 0; s < steps; ++s) {
        const auto k1 = rate(x);
        auto y = x;
        for (std::size_t k = 0; k < x.size(); ++k) y[k] = x[k] + h / 2 * k1[k];
        const auto k2 = rate(y);
        for (std::size_t k = 0; k < x.size(); ++k) y[k] = x[k] + h / 2 * k2[k];
        const auto k3 = rate(y);
        for (std::size_t k = 0; k < x.size(); ++k) y[k] = x[k] + h * k3[k];
        const auto k4 = rate(y);
        for (std::size_t k = 0; k < x.size(); ++k)
            x[k] = std::max(planet.Floor, x[k] + h / 6 * (k1[k] + 2 * k2[k] + 2 * k3[k] + k4[k]));
    }
    return x;
}

// The listed stable state nearest to these areas, and how far it is.
double DistanceToStable(const std::vector<TSteadyState>& states, const std::vector<double>& x) {
    double best = std::numeric_limits<double>::infinity();
    for (const TSteadyState& s : states) {
        if (!s.Stable) continue;
        double d = 0;
        for (std::size_t k = 0; k < x.size(); ++k) d = std::max(d, std::abs(s.Area[k] - x[k]));
        best = std::min(best, d);
    }
    return best;
}

struct Case {
    std::int32_t species;
    double white, black, luminosity;
};

const Case Cases[] = {
    {1, 0.8, 0.2, 0.9},   {1, 0.8, 0.75, 1.2}, {2, 0.8, 0.2, 0.816}, {2, 0.8, 0.2, 1.0},
    {2, 0.8, 0.2, 1.266}, {3, 0.7, 0.3, 1.1},  {4, 0.5, 0.1, 0.717}, {5, 0.8, 0.2, 1.0},
    {10, 0.8, 0.2, 1.0},  {10, 0.9, 0.1, 1.3},
};

// A settling run of the model from the seed, passes until nothing moves,
// ends on a stable state the enumeration lists, and every state listed
// stands still under the growth rule.
TEST(SteadyStatesTest, LongRunsFromTheSeedEndOnAListedStableState) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.species << " species, " << c.black << ".." << c.white
                                        << ", factor " << c.luminosity);
        TDaisyWld world(nullptr);
        world.Setup(c.species, c.white, c.black);
        world.SetLum(c.luminosity * physics::LumPerFactor);
        world.SeedAreas();
        for (int pass = 0; pass < 400'000; ++pass) world.Pass();
        std::vector<double> areas;
        for (std::int32_t i = 1; i <= c.species; ++i) areas.push_back(world.GetCover(i).Area);

        const TStatePlanet planet = PlanetOf(SpreadAlbedos(c.species, c.white, c.black));
        const std::vector<TSteadyState> states = SteadyStatesAt(planet, c.luminosity);
        EXPECT_LT(DistanceToStable(states, areas), 1e-9);
        for (const TSteadyState& s : states)
            for (const std::int32_t k : s.Present)
                EXPECT_NEAR(s.Bare * (1 - planet.Constants.GrowthCoefficient *
                                              std::pow(planet.Constants.OptimumTemp -
                                                           s.LocalTemp[std::size_t(k)],
                                                       2)),
                            planet.Constants.DeathRate, 1e-12);
    }
}

// From random starts, the equations end on a state the enumeration lists as
// stable, with and without the floor: no branch is missed.
TEST(SteadyStatesTest, RandomStartsOfTheEquationsEndOnListedStableStates) {
    std::mt19937 random(7);
    for (const double floor : {0.0, 0.01})
        for (const Case& c :
             {Case{3, 0.9, 0.1, 0.8}, Case{3, 0.9, 0.1, 1.3}, Case{4, 0.7, 0.25, 1.0}}) {
            const TStatePlanet planet = PlanetOf(SpreadAlbedos(c.species, c.white, c.black), floor);
            const auto states = SteadyStatesAt(planet, c.luminosity);
            for (int start = 0; start < 6; ++start) {
                std::vector<double> x(std::size_t(c.species));
                std::uniform_real_distribution<double> share(0.02, 0.6 / c.species);
                for (double& v : x) v = share(random);
                const auto end = Integrate(planet, c.luminosity, x, 4000);
                SCOPED_TRACE(testing::Message()
                             << "floor " << floor << ", factor " << c.luminosity);
                EXPECT_LT(DistanceToStable(states, end), 1e-6);
            }
        }
}

// The two sides of a fold: two states of the species alone on one side,
// none of them a little way across.
TEST(SteadyStatesTest, FoldsSeparateTwoStatesFromNone) {
    const TStatePlanet planet = PlanetOf({0.25, 0.75}, 0);
    const TStateDiagram d = TraceStates(planet, 0.4, 2.4, 0.001);
    std::int32_t folds = 0;
    for (const TSpecialPoint& p : d.Points) {
        if (p.What != TSpecialPoint::Kind::Fold) continue;
        ++folds;
        const auto present = d.Branches[std::size_t(p.Branch)].Present;
        const auto count = [&](double l) {
            std::int32_t n = 0;
            for (const TSteadyState& s : SteadyStatesAt(planet, l)) n += s.Present == present;
            return n;
        };
        const std::int32_t below = count(p.Luminosity - 1e-7), above = count(p.Luminosity + 1e-7);
        EXPECT_EQ(std::abs(below - above), 2) << "fold at " << p.Luminosity;
    }
    EXPECT_GE(folds, 2);
}

// Where two species coexist, their local temperatures and the bare fraction
// are the same at every luminosity; the planet's cover shifts between them.
TEST(SteadyStatesTest, CoexistenceKeepsItsTemperaturesAtEveryLuminosity) {
    for (const double floor : {0.0, 0.01}) {
        const TStateDiagram d = TraceStates(PlanetOf({0.25, 0.75}, floor), 0.4, 2.4, 0.01);
        bool seen = false;
        for (const TStateBranch& b : d.Branches) {
            if (b.Present.size() != 2) continue;
            seen = true;
            const TSteadyState& first = b.States.front();
            for (const TSteadyState& s : b.States) {
                EXPECT_NEAR(s.LocalTemp[0], first.LocalTemp[0], 1e-9);
                EXPECT_NEAR(s.LocalTemp[1], first.LocalTemp[1], 1e-9);
                EXPECT_NEAR(s.Bare, first.Bare, 1e-12);
            }
            EXPECT_LT(b.States.front().Area[1], b.States.back().Area[1]);
        }
        EXPECT_TRUE(seen);
    }
}

// Equal albedos or no insulation make coexistence a continuum, which is
// named rather than listed.
TEST(SteadyStatesTest, ContinuaAreNamedNotListed) {
    TStatePlanet equal = PlanetOf({0.5, 0.5});
    EXPECT_EQ(TraceStates(equal, 0.6, 1.6, 0.01).Continua.size(), 1u);
    TStatePlanet flat = PlanetOf({0.2, 0.5, 0.8});
    flat.Constants.Insulation = 0;
    const TStateDiagram d = TraceStates(flat, 0.6, 1.6, 0.01);
    EXPECT_EQ(d.Continua.size(), 3u);
    for (const TStateBranch& b : d.Branches) EXPECT_LT(b.Present.size(), 2u);
}

// The bare planet's invasions are where a species' growth rate on it
// changes sign.
TEST(SteadyStatesTest, InvasionsOfTheBarePlanetAreWhereGrowthTurns) {
    const TStatePlanet planet = PlanetOf({0.25, 0.75}, 0);
    const TStateDiagram d = TraceStates(planet, 0.4, 2.4, 0.001);
    std::int32_t invasions = 0;
    for (const TSpecialPoint& p : d.Points) {
        if (p.What != TSpecialPoint::Kind::Invasion || p.Branch != 0) continue;
        ++invasions;
        const auto rate = [&](double l) {
            return SteadyStatesAt(planet, l).front().Eigenvalues[std::size_t(p.Species)].real();
        };
        EXPECT_LT(rate(p.Luminosity - 1e-9) * rate(p.Luminosity + 1e-9), 0);
    }
    EXPECT_EQ(invasions, 4);
}

TEST(SteadyStatesTest, RefusesWhatHasNoSteadyStates) {
    struct Bad {
        TStatePlanet planet;
        const char* why;
    };
    TStatePlanet albedo = PlanetOf({0.2, 1.5});
    TStatePlanet crowded = PlanetOf({0.2, 0.8}, 0.5);
    TStatePlanet dying = PlanetOf({0.2});
    dying.Constants.DeathRate = 0;
    for (const Bad& bad : {Bad{albedo, "albedo"}, Bad{crowded, "floor"}, Bad{dying, "death"}}) {
        EXPECT_FALSE(StatesProblem(bad.planet).empty()) << bad.why;
        EXPECT_THROW(SteadyStatesAt(bad.planet, 1), std::invalid_argument) << bad.why;
    }
    EXPECT_THROW(TraceStates(PlanetOf({0.2}), 1.2, 1.0, 0.01), std::invalid_argument);
    EXPECT_THROW(TraceStates(PlanetOf({0.2}), 0.5, 1.0, 0), std::invalid_argument);
}

}  // namespace

namespace {

TDaisyWld SweptWorld(const TModelConstants& constants, TLumRange range, bool memory,
                     TSweepPath path = TDaisyWld(nullptr).GetSweepPath()) {
    TDaisyWld world(nullptr);
    world.SetConstants(constants);
    world.SetLumRange(range);
    world.SetMemory(memory);
    world.SetSweepPath(path);
    world.Run(2, memory, 0.8, 0.2);
    return world;
}

TModelConstants EquilibriumRule(double seed, std::optional<double> floor) {
    TModelConstants c;
    c.SeedCover = seed;
    c.Floor = floor;
    c.Settle = TSettleRule::Equilibrium;
    return c;
}

// The factors of the first and last points where the daisies cover more
// than a twentieth of the planet.
std::pair<double, double> AliveRange(const TSweep& sweep, std::int32_t first, std::int32_t end) {
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (std::int32_t p = first; p < end; ++p)
        if (sweep.AllDaisyCover[std::size_t(p)] > 5) {
            low = std::min(low, sweep.Luminosity[std::size_t(p)]);
            high = std::max(high, sweep.Luminosity[std::size_t(p)]);
        }
    return {low, high};
}

// Every point the equilibrium rule settles is a stable steady state.
TEST(EquilibriumSweepTest, EveryPointIsAStableSteadyState) {
    for (const bool memory : {false, true}) {
        const TDaisyWld world = SweptWorld(EquilibriumRule(0.01, 0.001), {0.5, 2.0, 61}, memory);
        const TSweep& sweep = world.GetSweep();
        const TStatePlanet planet = PlanetOf({0.2, 0.8}, 0.001);
        for (std::int32_t p = 0; p < sweep.PointCount(); ++p) {
            const auto at = std::size_t(p);
            const auto states = SteadyStatesAt(planet, sweep.Luminosity[at]);
            EXPECT_LT(DistanceToStable(
                          states, {sweep.DaisyCover[0][at] / 100, sweep.DaisyCover[1][at] / 100}),
                      1e-9)
                << "memory " << memory << ", factor " << sweep.Luminosity[at];
        }
    }
}

// The equilibrium rule gives what passes without end give, from the seed, at
// points where one state attracts and where two do.
TEST(EquilibriumSweepTest, PointsAreWhereEndlessPassesGo) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.species << " species, " << c.black << ".." << c.white
                                        << ", factor " << c.luminosity);
        TDaisyWld endless(nullptr), settled(nullptr);
        settled.SetConstants(EquilibriumRule(0.01, std::nullopt));
        for (TDaisyWld* world : {&endless, &settled}) {
            world->Setup(c.species, c.white, c.black);
            world->SetLum(c.luminosity * physics::LumPerFactor);
            world->Settle();
        }
        for (int pass = 0; pass < 400'000; ++pass) endless.Pass();
        for (std::int32_t i = 1; i <= c.species; ++i)
            EXPECT_NEAR(settled.GetCover(i).Area, endless.GetCover(i).Area, 1e-9) << i;
        EXPECT_NEAR(settled.GetPlanetTemp(), endless.GetPlanetTemp(), 1e-7);
    }
}

// With the floor held, the seed a point starts from changes nothing but
// which basin it starts in: the ranges of life agree to a point, where the
// window's rule finds none at all with the smallest seed.
TEST(EquilibriumSweepTest, TheSeedDoesNotMoveTheRangeOfLife) {
    const TLumRange range{0.4, 2.4, 2001};
    const auto reference =
        AliveRange(SweptWorld(EquilibriumRule(0.001, 0.001), range, false).GetSweep(), 0, 2001);
    const auto smaller =
        AliveRange(SweptWorld(EquilibriumRule(0.002, 0.001), range, false).GetSweep(), 0, 2001);
    EXPECT_NEAR(smaller.first, reference.first, 0.0011);
    EXPECT_NEAR(smaller.second, reference.second, 0.0011);
    TModelConstants window;
    window.SeedCover = 0.001;
    const auto none = AliveRange(SweptWorld(window, range, false).GetSweep(), 0, 2001);
    EXPECT_FALSE(std::isfinite(none.first));
}

// A memory loop's upper edge is the fold of the whitest species' branch,
// whatever the spacing of the points.
TEST(EquilibriumSweepTest, AMemoryLoopEndsAtTheFoldForAnySpacing) {
    const TStateDiagram d = TraceStates(PlanetOf({0.2, 0.8}), 0.6, 2.4, 0.01);
    double fold = 0;
    for (const TSpecialPoint& p : d.Points)
        if (p.What == TSpecialPoint::Kind::Fold) fold = std::max(fold, p.Luminosity);
    for (const std::int32_t points : {91, 9001}) {
        const TDaisyWld world =
            SweptWorld(EquilibriumRule(0.01, std::nullopt), {0.6, 2.4, points}, true);
        const double spacing = 1.8 / (points - 1);
        const auto rising = AliveRange(world.GetSweep(), 0, points);
        EXPECT_LE(rising.second, fold) << points;
        EXPECT_GT(rising.second, fold - spacing) << points;
    }
}

// The finder's attracting states, solved only where they must be, are
// those of the full enumeration that the pass settles into, bit for bit:
// at every point of sweeps of 1 to 10 species, heating and cooling, with
// and without memory and the floor, and on both sides of every fold,
// invasion and end, where whether a state attracts changes. A point a
// sweep settles without a pass is one of them, bit for bit.
TEST(EquilibriumSweepTest, TheAttractingStatesAreTheEnumerationsStablePassStates) {
    struct SweepCase {
        std::int32_t species;
        bool memory, heatThenCool;
        std::optional<double> floor;
    };
    std::vector<SweepCase> cases;
    for (const std::int32_t species : {1, 2, 5, 10})
        for (const bool memory : {false, true})
            for (const std::optional<double> floor :
                 {std::optional<double>(0.0), std::optional<double>()})
                cases.push_back({species, memory, memory, floor});
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.species << " species, memory " << c.memory
                                        << ", floor " << c.floor.value_or(-1));
        TModelConstants constants = EquilibriumRule(0.01, c.floor);
        TDaisyWld world(nullptr);
        world.SetConstants(constants);
        world.SetLumRange(TLumRange{0.4, 2.4, 401});
        world.SetMemory(c.memory);
        world.Run(c.species, c.heatThenCool, 0.8, 0.2);
        const TSweep& sweep = world.GetSweep();
        const TStatePlanet planet =
            PlanetOf(SpreadAlbedos(c.species, 0.8, 0.2), constants.FloorCover());
        const TSteadyStateFinder finder(planet);

        std::vector<double> factors(sweep.Luminosity.begin(), sweep.Luminosity.end());
        for (const TSpecialPoint& point : TraceStates(planet, 0.4, 2.4, 0.01).Points)
            for (const double side : {-1e-10, 0.0, 1e-10})
                factors.push_back(point.Luminosity * (1 + side));
        TAttractors attractors;
        for (std::size_t f = 0; f < factors.size(); ++f) {
            const double factor = factors[f];
            std::vector<TSteadyState> enumerated = finder.At(factor);
            std::erase_if(enumerated, [](const TSteadyState& s) { return !s.StablePass; });
            finder.Attracting(factor, attractors);
            ASSERT_EQ(attractors.Count, std::int32_t(enumerated.size())) << "factor " << factor;
            for (std::int32_t k = 0; k < attractors.Count; ++k) {
                const std::vector<double>& exact = enumerated[std::size_t(k)].Area;
                const auto rough = attractors.Area(k, c.species);
                for (std::size_t i = 0; i < exact.size(); ++i)
                    EXPECT_NEAR(rough[i], exact[i], TAttractors::Rough) << "factor " << factor;
                finder.Solve(attractors, k);
                const auto solved = attractors.Area(k, c.species);
                EXPECT_EQ(std::vector<double>(solved.begin(), solved.end()), exact)
                    << "factor " << factor;
            }
            // A point settled without a pass took one of the states.
            if (f >= std::size_t(sweep.PointCount()) || sweep.Passes[f] != 0) continue;
            const auto taken = [&](const TSteadyState& state) {
                for (std::int32_t i = 0; i < c.species; ++i)
                    if (sweep.DaisyCover[std::size_t(i)][f] != 100 * state.Area[std::size_t(i)])
                        return false;
                return true;
            };
            EXPECT_TRUE(std::any_of(enumerated.begin(), enumerated.end(), taken))
                << "factor " << factor;
        }
    }
}

// With memory a point is where the passes go from the point before, also
// where the state the sweep stood on has stopped attracting between two
// points and the passes leave it: sweeps heating then cooling through every
// fold and invasion, in steps wide enough to pass two of them at once.
// Passes without end, from where they ended at the point before, end where
// the sweep's settling does.
TEST(EquilibriumSweepTest, WithMemoryAPointIsWhereThePassesFromTheOneBeforeGo) {
    struct MemoryCase {
        std::vector<double> albedos;
        TModelConstants constants;
        TLumRange range;
    };
    TModelConstants crowded = EquilibriumRule(0.01, 0.0035675);
    crowded.DeathRate = 0.426609;
    crowded.Insulation = 4.06399e9;
    crowded.BareAlbedo = 0.324202;
    const std::vector<MemoryCase> cases = {
        {SpreadAlbedos(2, 0.8, 0.2), EquilibriumRule(0.01, std::nullopt), {0.4, 2.4, 81}},
        {SpreadAlbedos(5, 0.8, 0.2), EquilibriumRule(0.01, 0.001), {0.4, 2.4, 41}},
        {SpreadAlbedos(10, 0.8, 0.2), EquilibriumRule(0.01, std::nullopt), {0.4, 2.4, 41}},
        // Between two points species 2 passes both where species 5 starts
        // to invade it and the fold of its own branch: the passes fall to
        // the bare planet, not to the pair the invasion leads to.
        {{0.292, 0.749, 0.509, 0.62, 0.993, 0.337}, crowded, {0.3, 2.6, 181}},
    };
    for (const MemoryCase& c : cases) {
        const auto n = std::int32_t(c.albedos.size());
        SCOPED_TRACE(testing::Message() << n << " species");
        TDaisyWld settled(nullptr), passed(nullptr);
        for (TDaisyWld* world : {&settled, &passed}) {
            world->SetConstants(c.constants);
            world->Setup(c.albedos);
        }
        const double step = (c.range.To - c.range.From) / (c.range.Points - 1);
        std::vector<double> factors;
        for (std::int32_t p = 0; p < c.range.Points; ++p)
            factors.push_back(c.range.From + step * p);
        for (std::int32_t p = c.range.Points - 2; p >= 0; --p)
            factors.push_back(factors[std::size_t(p)]);
        for (const double factor : factors) {
            for (TDaisyWld* world : {&settled, &passed})
                world->SetLum(factor * physics::LumPerFactor);
            settled.SettleAreas();
            double moved = 1;
            for (std::int32_t pass = 0; pass < 4'000'000 && moved > 1e-15; ++pass) {
                std::array<double, TDaisyWld::MaxSpecies + 1> before{};
                for (std::int32_t i = 1; i <= n; ++i)
                    before[std::size_t(i)] = passed.GetCover(i).Area;
                passed.Pass();
                moved = 0;
                for (std::int32_t i = 1; i <= n; ++i)
                    moved =
                        std::max(moved, std::abs(passed.GetCover(i).Area - before[std::size_t(i)]));
            }
            for (std::int32_t i = 1; i <= n; ++i)
                ASSERT_NEAR(settled.GetCover(i).Area, passed.GetCover(i).Area, 1e-7)
                    << "species " << i << ", factor " << factor;
        }
    }
}

// A world swept again after its species or constants change settles to the
// steady states of the planet it now is, as a new world does.
TEST(EquilibriumSweepTest, AWorldSweptAgainAfterAChangeSettlesToItsNewStates) {
    const std::vector<std::pair<const char*, void (*)(TDaisyWld&)>> changes = {
        {"death rate", [](TDaisyWld& w) { w.SetDeathRate(0.25); }},
        {"insulation", [](TDaisyWld& w) { w.SetInsulation(1e9); }},
        {"floor", [](TDaisyWld& w) { w.SetConstants(EquilibriumRule(0.01, 0.002)); }},
        {"spread", [](TDaisyWld& w) { w.Setup(3, 0.7, 0.3); }},
        {"albedos",
         [](TDaisyWld& w) {
             w.Setup(std::vector<double>{0.25, 0.75});
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        TDaisyWld reused(nullptr), fresh(nullptr);
        for (TDaisyWld* world : {&reused, &fresh}) {
            world->SetConstants(EquilibriumRule(0.01, std::nullopt));
            world->SetLumRange(TLumRange{0.5, 1.8, 27});
            world->SetMemory(true);
            world->Setup(2, 0.8, 0.2);
        }
        reused.Sweep(true);
        change(reused);
        change(fresh);
        reused.Sweep(true);
        fresh.Sweep(true);
        for (std::int32_t i = 0; i < fresh.GetNumSpecies(); ++i)
            EXPECT_EQ(reused.GetSweep().DaisyCover[std::size_t(i)],
                      fresh.GetSweep().DaisyCover[std::size_t(i)])
                << "species " << i + 1;
    }
}

// A floor of its own changes the lanes' numbers exactly as the one-point
// settling's, and the default floor is the seed cover, bit for bit.
TEST(EquilibriumSweepTest, TheFloorIsTheSameOnEveryPath) {
    TModelConstants floored;
    floored.Floor = 0.003;
    const TLumRange range{0.5, 1.7, 301};
    const TSweep lanes = SweptWorld(floored, range, false).GetSweep();
    const TSweep one = SweptWorld(floored, range, false, TSweepPath::OnePoint).GetSweep();
    EXPECT_EQ(lanes.DaisyCover[0], one.DaisyCover[0]);
    EXPECT_EQ(lanes.PlanetTemp, one.PlanetTemp);
    EXPECT_EQ(lanes.Passes, one.Passes);

    TModelConstants seedFloor;
    seedFloor.Floor = seedFloor.SeedCover;
    EXPECT_EQ(SweptWorld(seedFloor, range, false).GetSweep().DaisyCover[1],
              SweptWorld(TModelConstants{}, range, false).GetSweep().DaisyCover[1]);
}

}  // namespace
