#pragma once

#include <string>

struct LatticeTable;

// A lattice run's table as CSV: the columns of a run's CSV, then "Mean
// local temperature" and, with diffusion, "Coolest cell,Mean cell,Warmest
// cell", the field's temperatures, and with mutation "Mean albedo,Albedo
// spread", the living daisies'.
std::string LatticeCsv(const LatticeTable& table);
