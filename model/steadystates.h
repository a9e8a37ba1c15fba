#pragma once

#include <atomic>
#include <complex>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tmodelconstants.h"

// The model's steady states: where the growth rule, taken as the equations
// dx_k/dt = x_k (x0 beta_k - gamma), stands still. A species is present (its
// equation holds with x_k above the floor) or absent (held at the floor).
// Two species of different albedos coexist only where their growth rates
// are equal, which puts their local temperatures either side of the optimum
// by amounts that do not depend on the luminosity; three cannot coexist at
// all. So every steady state is one of at most 1 + n + n(n - 1)/2 sets of
// present species, each solved in closed form (the bare planet, a pair) or
// along one explicit curve (one species, whose luminosity is a function of
// its local temperature). Nothing is searched and no branch is missed.

// The planet whose steady states are sought.
struct TStatePlanet {
    std::vector<double> Albedos;  // of the species, in their order
    // Death rate, insulation, optimum, growth coefficient and bare albedo;
    // the seed cover and the pass limit play no part.
    TModelConstants Constants;
    // Where an absent species is held: 0 for the plain equations.
    double Floor = 0;
};

// One steady state at one luminosity.
struct TSteadyState {
    double Luminosity = 0;              // the factor of the model's reference luminosity
    std::vector<std::int32_t> Present;  // species numbers from 0, in order
    std::vector<double> Area;           // every species', the absent at the floor
    double Bare = 0;
    double PlanetAlbedo = 0;
    double PlanetTemp = 0;  // degrees Celsius, as every temperature here
    double LifelessTemp = 0;
    std::vector<double> LocalTemp;  // every species'
    // The present species' Jacobian, then each absent species' invasion
    // rate, which is the eigenvalue of its own direction.
    std::vector<std::complex<double>> Eigenvalues;
    double MaxEigenvalue = 0;  // the largest real part
    // Stable: every eigenvalue's real part below 0. StablePass: so is the
    // pass, the Euler step of 0.25 (|1 + 0.25 lambda| < 1 for the present
    // species), which can differ near a fast eigenvalue.
    bool Stable = false;
    bool StablePass = false;

    double TotalCover() const;
};

// A branch: the steady states of one set of present species, in order along
// the branch (through its folds, where the luminosity turns back).
struct TStateBranch {
    std::vector<std::int32_t> Present;
    std::vector<TSteadyState> States;
};

struct TSpecialPoint {
    enum class Kind { Fold, Invasion, End };
    Kind What = Kind::End;
    double Luminosity = 0;
    std::int32_t Branch = 0;    // index into the diagram's branches
    std::int32_t Species = -1;  // the invader at an invasion; -1 otherwise
};

struct TStateDiagram {
    std::vector<TStateBranch> Branches;
    std::vector<TSpecialPoint> Points;  // by branch, then luminosity
    // Pairs of species whose coexistence is a continuum (equal albedos, or
    // no insulation), which no branch lists.
    std::vector<std::pair<std::int32_t, std::int32_t>> Continua;
};

// The steady states a settling's passes can end on at one luminosity.
struct TAttractors {
    // How far from the exact areas those of a state still unsolved may be.
    static constexpr double Rough = 1e-9;

    std::int32_t Count = 0;
    std::vector<double> Areas;  // Count rows of every species' area
    // Per state, where it is still unsolved, what the finder solves it on;
    // -1 where its areas are exact.
    std::vector<std::int32_t> Unsolved;
    // Per state, which of the finder's states it is along the luminosity
    // (the bare planet, one stretch of a species' curve between folds, or
    // one pair), for TSteadyStateFinder::Follow.
    std::vector<std::int32_t> Origin;
    double Luminosity = 0;
    // Where Follow's last bisection of a species' state began to evaluate:
    // the stretch of curve, and the interval and step its halving had
    // reached. The next on the same stretch whose root lies well within that
    // interval would halve its way there too, and starts there instead.
    // Only for the finder that left it.
    struct Halving {
        const void* Stretch = nullptr;
        double Low = 0, High = 0;
        int Steps = 0;
    } Resume;

    std::span<const double> Area(std::int32_t k, std::int32_t species) const {
        return std::span(Areas).subspan(std::size_t(k) * std::size_t(species),
                                        std::size_t(species));
    }
};

// Every steady state of one planet at any luminosity, with what does not
// depend on the luminosity worked out once: each species' curve cut at its
// folds into pieces on which the luminosity is monotone, and each pair's
// temperatures. For sweeps, which ask at many luminosities.
class TSteadyStateFinder {
public:
    // Throws std::invalid_argument for a planet StatesProblem refuses.
    explicit TSteadyStateFinder(const TStatePlanet& planet);
    ~TSteadyStateFinder();
    TSteadyStateFinder(const TSteadyStateFinder&) = delete;
    TSteadyStateFinder& operator=(const TSteadyStateFinder&) = delete;

    // As SteadyStatesAt.
    std::vector<TSteadyState> At(double luminosity) const;
    // The states At lists as StablePass, in its order, into attractors
    // (whose storage is reused): their areas bit for bit, or within Rough
    // where a state is left unsolved. Only those states are solved: whether
    // a state attracts is read from where the luminosity lies on its
    // branch, and where that is too near a change to be sure, the state is
    // solved and evaluated as At does.
    void Attracting(double luminosity, TAttractors& attractors) const;
    // Makes attractor k's areas exact, At's bit for bit.
    void Solve(TAttractors& attractors, std::int32_t k) const;
    // Where the passes go from the state of this origin (an attractor's
    // Origin) at luminosity from, when the luminosity moves to another:
    // that state there, where it surely still attracts, or else the one
    // state it met and handed over to on the way, where that surely
    // attracts. Into attractors as their only state, exact. False where
    // neither is sure; attractors are then to be filled again.
    bool Follow(double from, double luminosity, std::int32_t origin, TAttractors& attractors) const;
    // False where two species coexist on a continuum, which At leaves out.
    bool Complete() const;
    // Whether these are the planet's steady states: the same albedos,
    // floor and constants of the growth rule.
    bool Finds(std::span<const double> albedos, const TModelConstants& constants,
               double floor) const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

// Every steady state at one luminosity factor, the bare planet first, then
// each species alone, then the pairs. Throws std::invalid_argument for a
// planet TStatesProblem refuses.
std::vector<TSteadyState> SteadyStatesAt(const TStatePlanet& planet, double luminosity);

// The steady state of these present species nearest to the given areas of
// every species, where there is one: how a settling whose passes have nearly
// stopped finds where they are going.
std::optional<TSteadyState> SteadyStateNear(const TStatePlanet& planet, double luminosity,
                                            const std::vector<std::int32_t>& present,
                                            const std::vector<double>& areas);

// The branches between two luminosity factors, rows no further apart in the
// factor than resolution, and the folds, invasions and ends, each located
// to 1e-9 in the factor. Once *stop is set, it returns soon after with the
// diagram unfinished: for a caller that abandons it.
TStateDiagram TraceStates(const TStatePlanet& planet, double from, double to, double resolution,
                          const std::atomic<bool>* stop = nullptr);

// What makes a planet's steady states undefined here: an albedo outside 0
// to 1, no species' room on the planet at the floor, constants outside
// their domain. Empty when there is nothing.
std::string StatesProblem(const TStatePlanet& planet);

// How a set of present species is named in tables: "none", "1", "1+3".
std::string PresentName(const std::vector<std::int32_t>& present);
const char* KindName(TSpecialPoint::Kind kind);
