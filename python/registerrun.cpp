/*
 * Turns a dict of named arguments into one finished time run for Python. Run copies the arguments,
 * reads them into a TimeRun and computes the rows under a stop flag. It then moves the run and its
 * rows into a RunResult that remembers its call. RegisterRun exposes that class and the function
 * that makes it.
 */
#include <pybind11/pybind11.h>

#include <utility>

#include "arguments.h"
#include "bindings.h"
#include "interruptible.h"
#include "runresult.h"
#include "sweepsummary.h"
#include "timerun.h"

namespace py = pybind11;

RunArguments RunArgumentsOf(const py::dict& named) {
    RunArguments a;
    Take(named, "species", &a.species, "white", &a.white, "black", &a.black, "albedos", &a.albedos,
         "death_rate", &a.deathRate, "insulation", &a.insulation, "optimum_temperature",
         &a.optimumTemp, "growth_coefficient", &a.growthCoefficient, "seed_cover", &a.seedCover,
         "bare_albedo", &a.bareAlbedo, "luminosity", &a.luminosity, "steps", &a.steps, "start",
         &a.start, "culls", &a.culls, "every", &a.every, "settle", &a.settle);
    // A lattice holds no floor: its cells hold whole daisies, and seeds keep
    // arriving instead. Its handle stays null.
    if (named.contains("floor")) Take(named, "floor", &a.floor);
    return a;
}

namespace {

RunResult Run(const py::dict& named) {
    ResultCall call = CallOf("run", named);
    TimeRun run = ReadRun(RunArgumentsOf(named));
    // The lambda borrows run, so run can be moved only once the table is back.
    const RunTable table =
        Interruptibly([&](const std::atomic<bool>& stop) { return run.Run(&stop); });
    // The rows stop before a step that left the model's domain, as the
    // tool's run does.
    if (table.invalidStep) throw py::value_error(InvalidStepNote(*table.invalidStep));
    RunResult result(std::move(run), table);
    // Without this the result's call stays empty, and __reduce__ would give _rebuild an empty
    // function name and no arguments.
    result.SetCall(std::move(call));
    return result;
}

}  // namespace

void RegisterRun(py::module_& module) {
    // The class is registered before run, so that run's generated signature can name its Python
    // type.
    py::class_<RunResult> runResult(module, "RunResult");
    DefRunInputs(runResult);
    DefCurves(runResult, "Each row's luminosity factor.");
    DefPickle(runResult);
    runResult.def("png", &RunResult::Png, py::arg("scale") = 1, py::arg("chart") = "report",
                  py::arg("size") = DefaultSize());
    DefModelInputs(runResult);
    DefSettle(runResult);
    DefFloor(runResult);
    DefChart(runResult);

    module.def("run", &Run, py::arg("arguments"),
               "Run one planet through time on daisyworld.run's arguments, by name.");
}
