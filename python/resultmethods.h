#pragma once

#include <pybind11/pybind11.h>

// Gives SweepResult, RunResult and LatticeResult their plot() and to_frame(), written in
// Python because they only arrange Matplotlib's and pandas' own calls. Call
// once the module's classes are registered.
void AddResultMethods(pybind11::module_& module);
