#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "latticerun.h"
#include "parameter.h"
#include "scanaxis.h"
#include "steadystates.h"
#include "sweepparameters.h"
#include "sweeprequest.h"
#include "timerun.h"

// How the module reads its arguments, one rule for sweep, run and scan: a bool is
// not a number, a switch takes a bool, and every refusal names the
// argument. Each number is read as the text Python's repr writes for it (the
// shortest text that reads back to it), through the experiment library's
// parsing and checks, so values and messages are those of the scan tool.

// A bool, Python's or NumPy's, which the module never takes for a number.
bool IsBool(const pybind11::handle& value);

// daisyworld.Range: the scan tool's A..B:STEP, with its decimal-exact values.
struct Range {
    pybind11::object start;
    pybind11::object stop;
    pybind11::object step;

    // Refuses what is not a number, naming the argument.
    Range(pybind11::object start, pybind11::object stop, pybind11::object step);
    std::string Repr() const;
};

// The model's constants, as sweep and run take them.
struct ModelArguments {
    pybind11::handle deathRate;
    pybind11::handle insulation;
    pybind11::handle optimumTemp;
    pybind11::handle growthCoefficient;
    pybind11::handle seedCover;
    pybind11::handle bareAlbedo;
    // Null where the function does not take them (a lattice holds no floor).
    pybind11::handle floor;   // None: the seed cover
    pybind11::handle settle;  // 'window' or 'equilibrium'
};

// What sweep takes.
struct SweepArguments : ModelArguments {
    pybind11::handle species;
    pybind11::handle white;
    pybind11::handle black;
    pybind11::handle albedos;  // None or a sequence of albedos
    pybind11::handle heatThenCool;
    pybind11::handle memory;
    pybind11::handle luminosity;  // None or (A, B)
    pybind11::handle points;      // None or N
};

// One sweep's parameters, each value checked in its domain and black not
// above white, and the texts of the window's boxes. Throws TypeError or
// ValueError naming the argument.
SweepRequest ReadSweep(const SweepArguments& arguments);

// Reads the constants into parameters, each checked in its domain.
void ReadConstants(const ModelArguments& arguments, SweepParameters& parameters);

// CheckSweep's verdict as Python's ValueError, naming the argument.
void CheckParameters(const SweepParameters& parameters);

// What run takes.
struct RunArguments : ModelArguments {
    pybind11::handle species;
    pybind11::handle white;
    pybind11::handle black;
    pybind11::handle albedos;     // None or a sequence of albedos
    pybind11::handle luminosity;  // F, (A, B) or [(S1, F1), (S2, F2), ...]
    pybind11::handle steps;
    pybind11::handle start;  // 'seed' or 'settled'
    pybind11::handle culls;  // [(step, fraction), ...]
    pybind11::handle every;
};

// A run through time, checked as daisyworld-run checks it, with its
// messages after the argument's name. Throws TypeError or ValueError.
TimeRun ReadRun(const RunArguments& arguments);

// What lattice takes besides the run's arguments.
struct LatticeArguments {
    pybind11::handle size;           // (W, H)
    pybind11::handle neighbourhood;  // R or 'global'
    pybind11::handle barren;
    pybind11::handle randomSeed;
    pybind11::handle threads;       // None: one per processor
    pybind11::handle seedRain;      // None: the seed cover's
    pybind11::handle initialCover;  // None: the start's areas
    pybind11::handle diffusion;
    pybind11::handle mutation;
};

// A run on a lattice, checked as daisyworld-run --lattice checks it, with
// its messages after the argument's name. Throws TypeError or ValueError.
LatticeRun ReadLattice(const RunArguments& run, const LatticeArguments& arguments);

// An integer as its digits, for the tools' readers of whole numbers (steps,
// every, a cull's step, a seed), or a TypeError naming the argument and
// saying what it must be.
std::string WholeText(const std::string& name, const pybind11::handle& value,
                      const char* takes = "be an integer");

// A scan's axis: a number, a 1-D sequence of numbers, or a Range.
ScanAxis ReadAxis(Parameter parameter, const pybind11::handle& value);

// The scan's switch: a bool, or 'no', 'yes' or 'both'.
ScanAxis ReadScanSwitch(const pybind11::handle& value);

// albedos=: the species' albedos one by one, at most `most`, each read as
// the tools read --albedos. The spread's species, white and black have to
// be their defaults: both would say which species there are, and nothing is
// chosen silently. Throws TypeError or ValueError naming the argument.
std::vector<double> ReadAlbedos(const pybind11::handle& value, std::size_t most,
                                const SweepParameters& spread);

// What states takes.
struct StatesArguments : ModelArguments {
    pybind11::handle species;
    pybind11::handle white;
    pybind11::handle black;
    pybind11::handle albedos;     // None or a sequence of albedos
    pybind11::handle luminosity;  // (A, B)
    pybind11::handle resolution;
};

// The steady states Python asks for: the planet, and the range and spacing
// of the rows, checked as daisyworld-states checks them.
struct StatesRequest {
    SweepParameters parameters;  // the constants, and the spread without albedos
    TStatePlanet planet;
    double from = 0.4;
    double to = 2.4;
    double resolution = 0.001;
};

// Throws TypeError or ValueError naming the argument.
StatesRequest ReadStates(const StatesArguments& arguments);
