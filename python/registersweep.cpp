/*
 * Runs one luminosity sweep and hands it to Python. Sweep reads the named arguments into a
 * SweepRequest, runs it under a stop flag, refuses a sweep with an invalid point, and keeps
 * request, points and call in a SweepResult. RegisterSweep exposes the points as arrays, the
 * settings they were made with, and the chart.
 */
#include <pybind11/pybind11.h>

#include <cstdint>
#include <utility>

#include "arguments.h"
#include "bindings.h"
#include "interruptible.h"
#include "sweeprequest.h"
#include "sweepresult.h"
#include "sweepsummary.h"

namespace py = pybind11;

namespace {

SweepResult Sweep(const py::dict& named) {
    SweepArguments a;
    Take(named, "species", &a.species, "white", &a.white, "black", &a.black, "albedos", &a.albedos,
         "heat_then_cool", &a.heatThenCool, "death_rate", &a.deathRate, "insulation", &a.insulation,
         "memory", &a.memory, "optimum_temperature", &a.optimumTemp, "growth_coefficient",
         &a.growthCoefficient, "seed_cover", &a.seedCover, "bare_albedo", &a.bareAlbedo,
         "luminosity", &a.luminosity, "points", &a.points, "floor", &a.floor, "settle", &a.settle);
    // Reading comes first, so arguments that ReadSweep refuses are never copied for the call.
    SweepRequest request = ReadSweep(a);
    ResultCall call = CallOf("sweep", named);
    // RunSweep borrows the request, which therefore stays whole until it is moved into the result
    // below.
    const TSweep sweep =
        Interruptibly([&](const std::atomic<bool>& stop) { return RunSweep(request, &stop); });
    // Past a point that left the model's domain the numbers mean nothing,
    // and a chart of them would look like any other: the sweep stops there,
    // as the scan's does.
    if (const std::int32_t point = FirstInvalidPoint(sweep); point >= 0)
        throw py::value_error(InvalidPointNote(point));
    SweepResult result(std::move(request), sweep);
    result.SetCall(std::move(call));
    return result;
}

}  // namespace

void RegisterSweep(py::module_& module) {
    // The class object is shared by the Def helpers below, each of which adds its own properties
    // or methods to it.
    py::class_<SweepResult> sweepResult(module, "SweepResult");
    sweepResult.def_property_readonly("x", &SweepResult::X,
                                      "Luminosity of each point (the X axis).");
    DefCurves(sweepResult, "Each point's luminosity factor (1: the model's reference).");
    sweepResult
        .def_property_readonly("passes", &SweepResult::Passes, "Passes each point took to settle.")
        .def_property_readonly(
            "heat_then_cool", [](const SweepResult& r) { return r.Parameters().heatThenCool; },
            "Whether the luminosity rose, then fell.")
        .def_property_readonly(
            "memory", [](const SweepResult& r) { return r.Parameters().memory; },
            "Whether each point started from the areas of the point before.")
        .def_property_readonly(
            "luminosity_range",
            [](const SweepResult& r) -> py::object {
                // The range is empty when the sweep was asked for without one, and Python then
                // sees None. The lambda names py::object as its return type because its two
                // returns, none and a tuple, have different types.
                const auto& range = r.Parameters().luminosity;
                if (!range) return py::none();
                return py::make_tuple(range->From, range->To);
            },
            "The factors (A, B) the luminosity rose from and to, or None for the window's.")
        .def_property_readonly(
            "points",
            [](const SweepResult& r) -> py::object {
                // This follows the same rule as luminosity_range, so the two properties are None
                // together or set together.
                const auto& range = r.Parameters().luminosity;
                if (!range) return py::none();
                return py::int_(range->Points);
            },
            "Points from A to B, or None for the window's sweep.")
        .def_property_readonly(
            "caption", [](const SweepResult& r) { return ChartCaption(r.Request()); },
            "The chart's caption.");
    DefPickle(sweepResult);
    // The default size is computed once, at registration, and shared by later calls.
    sweepResult.def("png", &SweepResult::Png, py::arg("scale") = 1, py::arg("chart") = "report",
                    py::arg("size") = DefaultSize());
    DefModelInputs(sweepResult);
    DefSettle(sweepResult);
    DefFloor(sweepResult);
    DefChart(sweepResult);

    // Registered after SweepResult, so that the generated signature can show the Python class.
    module.def("sweep", &Sweep, py::arg("arguments"),
               "Run one sweep of the model on daisyworld.sweep's arguments, by name.");
}
