#pragma once

#include <string>

struct RunTable;

// A run's table as CSV: a header of "step", "luminosity" and the names the
// curves have on the chart, then one row per step kept with the step, its
// luminosity factor and each curve's value for the species in use. Numbers
// are in the shortest form that reads back to the same double, with "." as
// decimal point in every locale. Species given their albedos one by one
// have them in their names, as in SweepCsv.
std::string RunCsv(const RunTable& table);
