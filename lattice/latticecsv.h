#pragma once

#include <string>

struct LatticeTable;

// A lattice run's table as CSV: the columns of a run's CSV, then "Mean
// local temperature".
std::string LatticeCsv(const LatticeTable& table);
