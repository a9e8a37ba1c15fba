#include "sweepresult.h"

#include <algorithm>
#include <utility>

#include "chartscale.h"
#include "guiapplication.h"
#include "pythontexts.h"

namespace py = pybind11;

namespace {

constexpr py::ssize_t PointCount = TSweep::LastPoint + 1;

template <class T>
py::array_t<T> Frozen(py::array_t<T> array) {
    array.attr("setflags")(py::arg("write") = false);
    return array;
}

template <class T>
py::array_t<T> Column(const std::vector<T>& points) {
    py::array_t<T> array{py::ssize_t(points.size())};
    std::copy(points.begin(), points.end(), array.mutable_data());
    return Frozen(std::move(array));
}

// Point by point, a column per species.
py::array_t<double> Species(const TSweep& sweep) {
    py::array_t<double> array({PointCount, py::ssize_t(sweep.NumSpecies)});
    auto cells = array.mutable_unchecked<2>();
    for (py::ssize_t i = 0; i < PointCount; ++i)
        for (py::ssize_t k = 0; k < sweep.NumSpecies; ++k)
            cells(i, k) = sweep.DaisyCover[std::size_t(k)][std::size_t(i)];
    return Frozen(std::move(array));
}

}  // namespace

SweepResult::SweepResult(SweepRequest request, const TSweep& sweep)
    : request(std::move(request)),
      x(Column(sweep.X)),
      ifNoLife(Column(sweep.IfNoLifeTemp)),
      temperature(Column(sweep.PlanetTemp)),
      allDaisy(Column(sweep.AllDaisyCover)),
      daisy(Species(sweep)),
      passes(Column(sweep.Passes)) {}

py::bytes SweepResult::Png(double scale) {
    if (!(scale >= ChartScale::Min && scale <= ChartScale::Max))
        throw py::value_error("scale must be a number from 1 to 4, not " + ::Repr(scale));
    const py::float_ key(scale);
    if (!pngs.contains(key)) {
        EnsureGuiApplication();
        pngs[key] = py::bytes(ChartPng(request, scale));
    }
    return pngs[key];
}

py::str SweepResult::Svg() {
    if (!svg) {
        EnsureGuiApplication();
        svg = py::str(ChartSvg(request));
    }
    return py::reinterpret_borrow<py::str>(svg);
}

std::string SweepResult::Repr() const {
    return "SweepResult(species=" + request.speciesText + ", white=" + request.whiteText +
           ", black=" + request.blackText +
           ", heat_then_cool=" + (request.parameters.heatThenCool ? "True" : "False") +
           ", death_rate=" + ::Repr(request.parameters.deathRate) +
           ", insulation=" + ::Repr(request.parameters.insulation) + ")";
}
