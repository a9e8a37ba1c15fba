#pragma once

#include <string>

struct SweepParameters;
struct TSweep;

// The scan's two tables as CSV. Every row begins with the sweep's six inputs
// as used; numbers are in the shortest form that reads back to the same
// double, with "." as decimal point in every locale. Nothing that is not a
// finite number is ever written.

// The inputs as every row of a sweep begins with them, without the comma
// that follows them.
void AppendInputs(std::string& out, const SweepParameters& point);

// One row per sweep: its measures, or, for a sweep that left the model's
// domain, a note naming the point where it stopped.
std::string SummaryHeader();
void AppendSummaryRow(std::string& out, const SweepParameters& point, const TSweep& sweep);

// One row per point of a sweep, with the values of every curve; the columns
// of species not in use are empty. A sweep that left the model's domain
// stops before the point where it did.
std::string CurvesHeader();
void AppendCurvesRows(std::string& out, const SweepParameters& point, const TSweep& sweep);
