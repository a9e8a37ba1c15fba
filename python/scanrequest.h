#pragma once

#include <pybind11/pybind11.h>

// daisyworld.scan: reads the Python arguments into the scan tool's grid,
// runs its sweeps on the tool's pool of threads without the GIL, and
// returns the summary's columns.
pybind11::object Scan(const pybind11::object& species, const pybind11::object& white,
                      const pybind11::object& black, const pybind11::object& heatThenCool,
                      const pybind11::object& deathRate, const pybind11::object& insulation,
                      const pybind11::object& jobs, bool asFrame);
