/*
 * Traces the steady states of a planet over a range of luminosity and hands them to Python. States
 * reads the named arguments into a request, traces the diagram under a stop flag, warns of each
 * continuum found, and wraps request and diagram in a StatesResult. RegisterStates then exposes
 * the rows as properties by column name, the request's own settings, and the report chart as PNG,
 * SVG or plain data.
 */
#include <pybind11/pybind11.h>

#include <string>
#include <utility>

#include "arguments.h"
#include "bindings.h"
#include "interruptible.h"
#include "statesresult.h"

namespace py = pybind11;

namespace {

// A column of the rows, for a property.
auto ColumnOf(const char* name) {
    // The lambda keeps the pointer and not a copy of the text, so name must live as long as the
    // property. The string literals passed below do.
    return [name](const StatesResult& r) { return r.Columns()[name]; };
}

StatesResult States(const py::dict& named) {
    StatesArguments a;
    Take(named, "species", &a.species, "white", &a.white, "black", &a.black, "albedos", &a.albedos,
         "floor", &a.floor, "luminosity", &a.luminosity, "resolution", &a.resolution, "death_rate",
         &a.deathRate, "insulation", &a.insulation, "optimum_temperature", &a.optimumTemp,
         "growth_coefficient", &a.growthCoefficient, "seed_cover", &a.seedCover, "bare_albedo",
         &a.bareAlbedo);
    // The arguments are copied before ReadStates works on them, so the stored call holds what was
    // passed in.
    ResultCall call = CallOf("states", named);
    StatesRequest request = ReadStates(a);
    const TStateDiagram diagram = Interruptibly([&](const std::atomic<bool>& stop) {
        return TraceStates(request.planet, request.from, request.to, request.resolution, &stop);
    });
    // The pairs count species from 0 and the message from 1: the pair (0, 1) is reported as
    // species 1 and 2.
    for (const auto& [i, j] : diagram.Continua) {
        const std::string message =
            "species " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
            " coexist on a continuum of steady states (equal albedos or no insulation), "
            "which no branch lists";
        // A nonzero return means that the caller's warning filters turned the warning into an
        // exception. Python's error is then already set, and error_already_set carries it on, so
        // no result is returned.
        if (PyErr_WarnEx(PyExc_RuntimeWarning, message.c_str(), 1) != 0)
            throw py::error_already_set();
    }
    // The request is moved only here, after TraceStates has read its planet and range.
    StatesResult result(std::move(request), diagram);
    result.SetCall(std::move(call));
    return result;
}

}  // namespace

void RegisterStates(py::module_& module) {
    py::class_<StatesResult> result(module, "StatesResult");
    DefPickle(result);
    // Each name serves both as the Python property and as the key into Columns, so the two must
    // stay the same text.
    for (const char* name :
         {"branch", "present", "luminosity", "stable", "stable_pass", "temperature", "if_no_life",
          "all_daisy", "daisy", "local", "max_eigenvalue", "albedo"})
        result.def_property_readonly(name, ColumnOf(name));
    result.def_property_readonly("points", &StatesResult::Points)
        .def_property_readonly("continua", &StatesResult::Continua)
        .def_property_readonly("albedos",
                               [](const StatesResult& r) {
                                   py::list albedos;
                                   // The values are gathered in a list because their number
                                   // varies, then returned as a tuple, which the caller cannot
                                   // change.
                                   for (const double a : r.Request().planet.Albedos)
                                       albedos.append(a);
                                   return py::tuple(albedos);
                               })
        .def_property_readonly("floor",
                               [](const StatesResult& r) { return r.Request().planet.Floor; })
        .def_property_readonly(
            "luminosity_range",
            [](const StatesResult& r) { return py::make_tuple(r.Request().from, r.Request().to); })
        .def_property_readonly("resolution",
                               [](const StatesResult& r) { return r.Request().resolution; })
        .def("png", &StatesResult::Png, py::arg("scale") = 1, py::arg("chart") = "report",
             py::arg("size") = py::make_tuple(ReportSize::DefaultWidth, ReportSize::DefaultHeight))
        .def("svg", &StatesResult::Svg, py::arg("chart") = "report",
             py::arg("size") = py::make_tuple(ReportSize::DefaultWidth, ReportSize::DefaultHeight))
        .def(
            "_repr_png_",
            [](StatesResult& r) {
                // These values repeat the defaults of png above. Change both together, or a
                // notebook would show another picture than png() gives.
                return r.Png(py::int_(1), py::str("report"),
                             py::make_tuple(ReportSize::DefaultWidth, ReportSize::DefaultHeight));
            },
            "The report chart as PNG bytes, for Jupyter and IPython; the same as ``png()``.")
        .def(
            "_repr_svg_",
            [](StatesResult& r) {
                return r.Svg(py::str("report"),
                             py::make_tuple(ReportSize::DefaultWidth, ReportSize::DefaultHeight));
            },
            "The report chart as SVG text, for Jupyter and IPython; the same as ``svg()``.")
        .def(
            "_report", [](const StatesResult& r) { return ReportObject(r.Report()); },
            "What the report chart and plot() draw, for plot().");

    module.def("states", &States, py::arg("arguments"),
               "The steady states on daisyworld.states's arguments, by name.");
}
