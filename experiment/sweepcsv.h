#pragma once

#include <cstdint>
#include <span>
#include <string>

struct TSweep;

// A sweep's series as CSV: a header of "point", "X", "luminosity" and the
// names the series have on the chart, then one row per point with its index,
// X, its luminosity factor and the value of each series in use. Numbers are in the shortest form
// that reads back to the same double, with "." as decimal point in every locale.
// Species given their albedos one by one have them in their names:
// "Daisy 1 (albedo 0.7)".
std::string SweepCsv(const TSweep& sweep, std::span<const double> albedos = {});

// " (albedo A)" after the name of species k (from 1) when albedos are given.
void AppendAlbedo(std::string& out, std::span<const double> albedos, std::int32_t species);
