#pragma once

#include <cstddef>
#include <string>

struct SweepParameters;
struct TSweep;

// The scan's two tables as CSV. Every row begins with the sweep's
// parameters as used, then its branch; numbers are in the shortest form
// that reads back to the same double, with "." as decimal point in every
// locale. Nothing that is not a finite number is ever written.

// The parameters as every row of a sweep begins with them, without the
// comma that follows them: the scanned ones, then the luminosity range,
// empty for the window's points, then, for a scan given them, the species'
// albedos one by one, apart by blanks ("0.3 0.7 0.5").
void AppendInputs(std::string& out, const SweepParameters& point);

// The headers name an albedos column where the scan has its albedos given.

// One row per branch of a sweep (rise, and fall with heat-then-cool): its
// measures, or, for a branch at or after the point where the sweep left
// the model's domain, a note naming that point.
std::string SummaryHeader(bool albedos);
void AppendSummaryRows(std::string& out, const SweepParameters& point, const TSweep& sweep);

// One row per point of a sweep, with its branch, its luminosity factor and
// the values of every curve; the columns of species not in use are empty.
// There are columns for the window's ten species, or for every albedo given
// when more. A sweep that left the model's domain stops before the point
// where it did.
std::string CurvesHeader(std::size_t albedos);
void AppendCurvesRows(std::string& out, const SweepParameters& point, const TSweep& sweep);
