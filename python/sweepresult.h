#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "reportdata.h"
#include "resultcall.h"
#include "sweeprequest.h"

// What daisyworld.sweep returns: the request as it ran, and the sweep's
// points as NumPy arrays that own their buffers. The arrays are read-only,
// so that they always match the chart drawn for the request.
class SweepResult {
public:
    // Makes Python objects: call with the GIL held.
    SweepResult(SweepRequest request, const TSweep& sweep);

    const SweepRequest& Request() const { return request; }
    const SweepParameters& Parameters() const { return request.parameters; }
    const pybind11::array_t<double>& X() const { return x; }
    const pybind11::array_t<double>& Luminosity() const { return luminosity; }
    const pybind11::array_t<double>& IfNoLife() const { return ifNoLife; }
    const pybind11::array_t<double>& Temperature() const { return temperature; }
    const pybind11::array_t<double>& AllDaisy() const { return allDaisy; }
    const pybind11::array_t<double>& Daisy() const { return daisy; }
    const pybind11::array_t<std::int32_t>& Passes() const { return passes; }
    const pybind11::array_t<double>& Albedo() const { return albedo; }

    // The chart's PNG bytes, the window's or the report chart (see
    // ReadChart), drawn once for each choice and kept.
    pybind11::bytes Png(const pybind11::handle& scale, const pybind11::handle& chart,
                        const pybind11::handle& size);

    // The chart's SVG text, drawn once for each choice and kept.
    pybind11::str Svg(const pybind11::handle& chart, const pybind11::handle& size);

    // What the report chart and plot() show.
    ReportData Report() const;

    // The call that made the result, for pickle and copy.
    const ResultCall& Call() const { return call; }
    void SetCall(ResultCall made) { call = std::move(made); }

private:
    SweepRequest request;
    pybind11::array_t<double> x;
    pybind11::array_t<double> luminosity;
    pybind11::array_t<double> ifNoLife;
    pybind11::array_t<double> temperature;
    pybind11::array_t<double> allDaisy;
    pybind11::array_t<double> daisy;
    pybind11::array_t<std::int32_t> passes;
    TSweep sweep;  // for the report chart
    std::vector<double> albedos;
    pybind11::array_t<double> albedo;
    pybind11::dict pngs;  // by chart, size and scale
    pybind11::dict svgs;
    ResultCall call;
};
