#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "parameter.h"
#include "scanaxis.h"
#include "sweepparameters.h"
#include "sweeprequest.h"

// How the module reads its arguments, one rule for sweep and scan: a bool is
// not a number, a switch takes a bool, and every refusal names the
// argument. Each number is read as the text Python's repr writes for it (the
// shortest text that reads back to it), through the experiment library's
// parsing and checks, so values and messages are those of the scan tool.

// daisyworld.Range: the scan tool's A..B:STEP, with its decimal-exact values.
struct Range {
    pybind11::object start;
    pybind11::object stop;
    pybind11::object step;

    // Refuses what is not a number, naming the argument.
    Range(pybind11::object start, pybind11::object stop, pybind11::object step);
    std::string Repr() const;
};

// One sweep's parameters, each value checked in its domain and black not
// above white, and the texts of the window's boxes. Throws TypeError or
// ValueError naming the argument.
SweepRequest ReadSweep(const pybind11::handle& species, const pybind11::handle& white,
                       const pybind11::handle& black, const pybind11::handle& heatThenCool,
                       const pybind11::handle& deathRate, const pybind11::handle& insulation);

// A scan's axis: a number, a 1-D sequence of numbers, or a Range.
ScanAxis ReadAxis(Parameter parameter, const pybind11::handle& value);

// The scan's switch: a bool, or 'no', 'yes' or 'both'.
ScanAxis ReadScanSwitch(const pybind11::handle& value);
