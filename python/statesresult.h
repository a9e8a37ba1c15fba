#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <utility>

#include "arguments.h"
#include "reportdata.h"
#include "resultcall.h"
#include "steadystates.h"

// What daisyworld.states returns: the request, and the diagram's rows (every
// branch's steady states, one after another) and special points as NumPy
// arrays that own their buffers, read-only, with the numbers
// daisyworld-states --csv writes.
class StatesResult {
public:
    // Makes Python objects: call with the GIL held.
    StatesResult(StatesRequest request, const TStateDiagram& diagram);

    const StatesRequest& Request() const { return request; }
    const SweepParameters& Parameters() const { return request.parameters; }
    const pybind11::dict& Columns() const { return columns; }
    const pybind11::dict& Points() const { return points; }
    const pybind11::list& Continua() const { return continua; }
    std::size_t Branches() const { return branches; }

    // The report chart as PNG bytes or SVG text (see ReadChart: the window
    // draws no steady states), drawn once for each choice and kept.
    pybind11::bytes Png(const pybind11::handle& scale, const pybind11::handle& chart,
                        const pybind11::handle& size);
    pybind11::str Svg(const pybind11::handle& chart, const pybind11::handle& size);

    // What the report chart and plot() show.
    ReportData Report() const;

    // The call that made the result, for pickle and copy.
    const ResultCall& Call() const { return call; }
    void SetCall(ResultCall made) { call = std::move(made); }

private:
    StatesRequest request;
    TStateDiagram diagram;  // for the report chart
    std::size_t branches = 0;
    pybind11::dict columns;  // by the attribute's name, in the table's order
    pybind11::dict points;
    pybind11::list continua;
    pybind11::dict pngs;  // by size and scale
    pybind11::dict svgs;
    ResultCall call;
};
