#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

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

    // The chart's PNG bytes at a scale from 1 to 4, drawn once for each
    // scale and kept.
    pybind11::bytes Png(double scale);

    // The chart's SVG text, drawn once and kept.
    pybind11::str Svg();

    std::string Repr() const;

private:
    SweepRequest request;
    pybind11::array_t<double> x;
    pybind11::array_t<double> luminosity;
    pybind11::array_t<double> ifNoLife;
    pybind11::array_t<double> temperature;
    pybind11::array_t<double> allDaisy;
    pybind11::array_t<double> daisy;
    pybind11::array_t<std::int32_t> passes;
    pybind11::dict pngs;  // by scale
    pybind11::object svg;
};
