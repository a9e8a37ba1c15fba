#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "arguments.h"
#include "reportchart.h"
#include "resultcall.h"
#include "resultmethods.h"
#include "sweepparameters.h"
#include "timerun.h"

// The compiled part of the daisyworld package, registered by result type.
// Each function is bound to take its arguments as one dict, which the
// package's Python function of the same name gives (its locals): the
// signature, the defaults and the documentation are the package's, and a
// parameter is added there and read here by its name.
void RegisterOptions(pybind11::module_& module);
void RegisterSweep(pybind11::module_& module);
void RegisterRun(pybind11::module_& module);
void RegisterLattice(pybind11::module_& module);
void RegisterScan(pybind11::module_& module);
void RegisterStates(pybind11::module_& module);

// Points each handle at the dict's value of the name before it, which the
// dict keeps alive for the call. A name the dict lacks is a TypeError: only
// the package's own functions call these, with every argument.
inline void Take(const pybind11::dict&) {}

template <class... More>
void Take(const pybind11::dict& named, const char* name, pybind11::handle* handle, More... more) {
    *handle = PyDict_GetItemString(named.ptr(), name);
    if (!*handle) throw pybind11::type_error(std::string("missing argument ") + name);
    Take(named, more...);
}

// The run's arguments, which run and lattice share.
RunArguments RunArgumentsOf(const pybind11::dict& named);

// What the results share: the curves, the model's inputs and the chart; a
// run's and a lattice's, the run's inputs.
template <class Result>
void DefCurves(pybind11::class_<Result>& result, const char* luminosityDoc) {
    result.def_property_readonly("luminosity", &Result::Luminosity, luminosityDoc)
        .def_property_readonly("if_no_life", &Result::IfNoLife,
                               "Temperature of a lifeless planet, degrees Celsius.")
        .def_property_readonly("temperature", &Result::Temperature,
                               "Temperature of the planet with its daisies, degrees Celsius.")
        .def_property_readonly("all_daisy", &Result::AllDaisy,
                               "Cover of all species together, per cent.")
        .def_property_readonly("daisy", &Result::Daisy,
                               "Cover of each species, per cent: one column per species.");
}

template <class Result>
void DefModelInputs(pybind11::class_<Result>& result) {
    result
        .def_property_readonly(
            "species", [](const Result& r) { return r.Parameters().species; },
            "Number of daisy species.")
        .def_property_readonly(
            "white", [](const Result& r) { return r.Parameters().white; },
            "Albedo of the whitest species.")
        .def_property_readonly(
            "black", [](const Result& r) { return r.Parameters().black; },
            "Albedo of the blackest species.")
        .def_property_readonly(
            "albedos",
            [](const Result& r) -> pybind11::object {
                const std::vector<double>& albedos = r.Parameters().albedos;
                if (albedos.empty()) return pybind11::none();
                pybind11::tuple given(albedos.size());
                for (std::size_t i = 0; i < albedos.size(); ++i)
                    given[i] = pybind11::float_(albedos[i]);
                return given;
            },
            "The species' albedos as given, in their order, or None for a spread.")
        .def_property_readonly(
            "death_rate", [](const Result& r) { return r.Parameters().deathRate; },
            "How fast daisies died.")
        .def_property_readonly(
            "insulation", [](const Result& r) { return r.Parameters().insulation; },
            "How far local temperatures moved from the planet's.")
        .def_property_readonly(
            "optimum_temperature", [](const Result& r) { return r.Parameters().optimumTemp; },
            "The temperature daisies grew best at, degrees Celsius.")
        .def_property_readonly(
            "growth_coefficient", [](const Result& r) { return r.Parameters().growthCoefficient; },
            "k in the growth rate 1 - k (optimum - T)**2.")
        .def_property_readonly(
            "seed_cover", [](const Result& r) { return r.Parameters().seedCover; },
            "The area every species started from and kept at least.")
        .def_property_readonly(
            "bare_albedo", [](const Result& r) { return r.Parameters().bareAlbedo; },
            "The bare ground's albedo.");
}

// The rule a settling followed, which a lattice's settled start takes too.
template <class Result>
void DefSettle(pybind11::class_<Result>& result) {
    result.def_property_readonly(
        "settle",
        [](const Result& r) {
            return r.Parameters().settle == TSettleRule::Equilibrium ? "equilibrium" : "window";
        },
        "'window' or 'equilibrium': the rule that settled the points.");
}

// The floor, which a lattice does not hold.
template <class Result>
void DefFloor(pybind11::class_<Result>& result) {
    result.def_property_readonly(
        "floor",
        [](const Result& r) { return r.Parameters().floor.value_or(r.Parameters().seedCover); },
        "The area no species fell below: the seed cover unless given.");
}

template <class Result>
void DefRunInputs(pybind11::class_<Result>& result) {
    result.def_property_readonly("step", &Result::Step, "The step of each row.")
        .def_property_readonly(
            "schedule", [](const Result& r) { return r.Run().luminosity.Text(); },
            "The luminosity schedule as daisyworld-run's --luminosity writes it.")
        .def_property_readonly(
            "steps", [](const Result& r) { return r.Run().steps; }, "Steps the run took.")
        .def_property_readonly(
            "start",
            [](const Result& r) {
                return r.Run().start == TimeRun::Start::Settled ? "settled" : "seed";
            },
            "'seed' or 'settled'.")
        .def_property_readonly("culls", &Result::Culls,
                               "The culls as (step, fraction) pairs, in the order given.")
        .def_property_readonly(
            "every", [](const Result& r) { return r.Run().every; },
            "Every how many steps a row was kept (and the last).")
        .def_property_readonly("caption", &Result::Caption, "The chart's caption.");
}

// png's and svg's size by default: the report chart's.
inline pybind11::tuple DefaultSize() {
    return pybind11::make_tuple(ReportSize::DefaultWidth, ReportSize::DefaultHeight);
}

// The chart as SVG and as Jupyter's pictures, the report chart; the
// species' albedos and what plot() draws. png is each result's own: a
// lattice's draws frames too. The package gives png and svg their
// documentation.
template <class Result>
void DefChart(pybind11::class_<Result>& result) {
    result
        .def(
            "_repr_png_",
            [](Result& r) {
                return r.Png(pybind11::int_(1), pybind11::str("report"), DefaultSize());
            },
            "The report chart as PNG bytes, for Jupyter and IPython; the same as png().")
        .def("svg", &Result::Svg, pybind11::arg("chart") = "report",
             pybind11::arg("size") = DefaultSize())
        .def(
            "_repr_svg_", [](Result& r) { return r.Svg(pybind11::str("report"), DefaultSize()); },
            "The report chart as SVG text, for Jupyter and IPython; the same as svg().")
        .def_property_readonly("albedo", &Result::Albedo,
                               "Each species' albedo, in the order of the columns of daisy.")
        .def(
            "_report", [](const Result& r) { return ReportObject(r.Report()); },
            "What the report chart and plot() draw, for plot().");
}
