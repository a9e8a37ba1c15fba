#include <pybind11/pybind11.h>

#include <utility>

#include "arguments.h"
#include "bindings.h"
#include "latticeresult.h"

namespace py = pybind11;

namespace {

LatticeResult RunLattice(const py::dict& named) {
    LatticeArguments a;
    Take(named, "size", &a.size, "neighbourhood", &a.neighbourhood, "barren", &a.barren,
         "random_seed", &a.randomSeed, "threads", &a.threads, "seed_rain", &a.seedRain,
         "initial_cover", &a.initialCover, "diffusion", &a.diffusion, "mutation", &a.mutation);
    ResultCall call = CallOf("lattice", named);
    LatticeRun lattice = ReadLattice(RunArgumentsOf(named), a);
    // The same rows for any number of threads; the copy keeps the count
    // the run had, not the processors of wherever it is unpickled.
    call.arguments["threads"] = lattice.shape.threads;
    LatticeResult result = LatticeResult::Of(std::move(lattice));
    result.SetCall(std::move(call));
    return result;
}

}  // namespace

void RegisterLattice(py::module_& module) {
    py::class_<LatticeResult> latticeResult(module, "LatticeResult");
    DefPickle(latticeResult);
    DefRunInputs(latticeResult);
    DefCurves(latticeResult, "Each row's luminosity factor.");
    latticeResult
        .def_property_readonly("mean_local_temperature", &LatticeResult::MeanLocalTemperature,
                               "The mean over all cells of the local temperature of what each "
                               "holds, degrees Celsius.")
        .def_property_readonly("frames", &LatticeResult::Frames,
                               "The cells of every row kept: frames x height x width species "
                               "numbers, 0 bare ground, 255 barren.")
        .def_property_readonly("size", &LatticeResult::Size, "The (width, height) in cells.")
        .def_property_readonly("neighbourhood", &LatticeResult::Neighbourhood,
                               "The radius of the local albedo's window, or 'global'.")
        .def_property_readonly("barren", &LatticeResult::Barren, "The share of barren cells.")
        .def_property_readonly("random_seed", &LatticeResult::RandomSeed, "The random key.")
        .def_property_readonly("threads", &LatticeResult::Threads, "The threads used.")
        .def_property_readonly("field", &LatticeResult::Field,
                               "With diffusion, each row's coolest cell, mean cell and warmest "
                               "cell, degrees Celsius, rows x 3; None without.")
        .def_property_readonly("living", &LatticeResult::Living,
                               "With mutation, each row's mean albedo of the living daisies "
                               "and its standard deviation, rows x 2 (NaN where none live); "
                               "None without.")
        .def("png", &LatticeResult::Picture, py::arg("frame") = py::none(),
             py::arg("cell_size") = 1, py::arg("scale") = 1, py::arg("chart") = "report",
             py::arg("size") = DefaultSize());
    DefModelInputs(latticeResult);
    DefSettle(latticeResult);
    DefChart(latticeResult);

    module.def("lattice", &RunLattice, py::arg("arguments"),
               "Run one planet through time on a lattice on daisyworld.lattice's arguments, by "
               "name.");
}
