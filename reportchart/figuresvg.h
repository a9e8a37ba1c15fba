#pragma once

#include <string>
#include <vector>

#include "figure.h"

// A figure as a whole SVG document, one unit to each of its pixels. Texts
// name DejaVu Sans first, the face the layout measured them in.
std::string FigureSvg(const Figure& figure);

// The dash pattern of a line, in multiples of its width: empty for solid.
std::vector<double> DashPattern(FigureDash dash);
