/*
 * Turns a finished sweep into read-only NumPy arrays and draws its charts on demand. The
 * constructor copies the columns once; Png and Svg read the caller's choice, refuse what the
 * window cannot draw, and look in their own dict before drawing.
 */
#include "sweepresult.h"

#include <algorithm>
#include <utility>

#include "frozenarray.h"
#include "guiapplication.h"
#include "pythontexts.h"
#include "reportof.h"
#include "resultmethods.h"

namespace py = pybind11;

namespace {

// Point by point, a column per species.
py::array_t<double> Species(const TSweep& sweep) {
    // Cover is stored species by species, so the indices swap here: cells(i, k) is point i of
    // species k.
    const py::ssize_t points = sweep.PointCount();
    py::array_t<double> array({points, py::ssize_t(sweep.NumSpecies)});
    auto cells = array.mutable_unchecked<2>();
    for (py::ssize_t i = 0; i < points; ++i)
        for (py::ssize_t k = 0; k < sweep.NumSpecies; ++k)
            cells(i, k) = sweep.DaisyCover[std::size_t(k)][std::size_t(i)];
    return Frozen(std::move(array));
}

}  // namespace

// Members are initialized in the order the class declares them. The parameter is already moved
// from when albedos is computed, hence this->request, and albedo can copy albedos because it is
// declared later.
SweepResult::SweepResult(SweepRequest request, const TSweep& sweep)
    : request(std::move(request)),
      x(FrozenCopy(sweep.X)),
      luminosity(FrozenCopy(sweep.Luminosity)),
      ifNoLife(FrozenCopy(sweep.IfNoLifeTemp)),
      temperature(FrozenCopy(sweep.PlanetTemp)),
      allDaisy(FrozenCopy(sweep.AllDaisyCover)),
      daisy(Species(sweep)),
      passes(FrozenCopy(sweep.Passes)),
      sweep(sweep),
      albedos(SpeciesAlbedos(this->request.parameters)),
      albedo(FrozenCopy(albedos)) {}

ReportData SweepResult::Report() const {
    return SweepReport(sweep, albedos, request.parameters.optimumTemp, ChartCaption(request));
}

py::bytes SweepResult::Png(const py::handle& scale, const py::handle& chart,
                           const py::handle& size) {
    const ChartChoice choice = ReadChart(chart, size, scale);
    RefuseWindowChart(choice, sweep.NumSpecies);
    return py::reinterpret_borrow<py::bytes>(Kept(pngs, choice, [&]() -> py::bytes {
        EnsureGuiApplication();
        if (choice.window) return py::bytes(ChartPng(request, choice.size.scale));
        return ReportPngBytes(Report(), choice.size);
    }));
}

py::str SweepResult::Svg(const py::handle& chart, const py::handle& size) {
    // SVG takes no scale from the caller; a fixed 1 leaves chart and size to tell the kept texts
    // apart.
    const ChartChoice choice = ReadChart(chart, size, py::int_(1));
    RefuseWindowChart(choice, sweep.NumSpecies);
    return py::reinterpret_borrow<py::str>(Kept(svgs, choice, [&]() -> py::str {
        EnsureGuiApplication();
        if (choice.window) return py::str(ChartSvg(request));
        return ReportSvgText(Report(), choice.size);
    }));
}
