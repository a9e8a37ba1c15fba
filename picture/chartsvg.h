#pragma once

#include <string>

#include "tdaisywld.h"
#include "textinputs.h"

// The chart as SVG text, from one "Calculate" request on the texts in a
// world with these rates. The SVG is the page at a scale of 1, whatever the
// scale of a picture beside it, so it has a chart of its own, laid out by a
// 1:1 bitmap's measures. Needs a QGuiApplication for that bitmap's fonts;
// throws what the request throws.
std::string ChartSvg(TextInputs inputs, double deathRate = TDaisyWld::DefaultDeathRate,
                     double insulation = TDaisyWld::DefaultInsulation);
