#pragma once

#include <string>
#include <vector>

#include "reportdata.h"

class TDaisyWld;
struct TSweep;
struct RunTable;
struct TStateDiagram;
struct TStatePlanet;
struct SweepParameters;

// What each computation shows on a report chart. Species are named with
// their albedos, given in the species' order.

// A sweep against the luminosity: one that turns back (a memory loop, or
// heat then cool) is drawn rising solid and falling dashed, with arrows.
ReportData SweepReport(const TSweep& sweep, const std::vector<double>& albedos, double optimum,
                       std::string title);

// The sweep a world last ran, its species' albedos and optimum its own.
ReportData WorldReport(const TDaisyWld& world, std::string title);

// The albedos of the species a world holds, in their order.
std::vector<double> WorldAlbedos(const TDaisyWld& world);
// The albedos a world set up with these parameters gives its species.
std::vector<double> SpeciesAlbedos(const SweepParameters& parameters);

// A run against the step, with its luminosity under the cover when it
// changes.
ReportData RunReport(const RunTable& table, const std::vector<double>& albedos, double optimum,
                     std::string title);
// A lattice run's, whose albedos mutate: as above, with the living daisies'
// mean albedo at each row of the table (not a number where none lives).
ReportData RunReport(const RunTable& table, const std::vector<double>& albedos, double optimum,
                     std::string title, const std::vector<double>& meanAlbedo);

// The steady states against the luminosity: stable branches solid,
// unstable dashed, folds ringed. A species' curve is drawn where it is
// present.
ReportData StatesReport(const TStateDiagram& diagram, const TStatePlanet& planet,
                        std::string title);

// "Daisy 1, albedo 0.2".
std::string SpeciesLabel(std::size_t species, double albedo);
