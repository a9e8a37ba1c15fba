#pragma once

#include <string>

struct TSweep;

// A sweep's series as CSV: a header of "point", "X", "luminosity" and the
// names the series have on the chart, then one row per point with its index,
// X, its luminosity factor and the value of each series in use. Numbers are in the shortest form
// that reads back to the same double, with "." as decimal point in every locale.
std::string SweepCsv(const TSweep& sweep);
