/*
 * Exposes the luminosity scan to Python, whole or one block at a time, with the Range type its
 * arguments can use. Both scan functions unpack the same dict through ScanArgumentsOf, so a block
 * reads its grid just as the whole scan does. Range pickles as its three values.
 */
#include <pybind11/pybind11.h>

#include "arguments.h"
#include "bindings.h"
#include "scanrequest.h"

namespace py = pybind11;

namespace {

// The grid's arguments, by the names scan takes.
ScanArguments ScanArgumentsOf(const py::dict& named) {
    // A missing key becomes a TypeError, as for a Python call that lacks an argument.
    const auto at = [&](const char* name) {
        if (!named.contains(name)) throw py::type_error(std::string("missing argument ") + name);
        return py::object(named[name]);
    };
    // The values are matched by position, so their order must follow ScanArguments. A braced list
    // is evaluated from left to right: with both white and memory missing, the error names white.
    return {at("species"),
            at("white"),
            at("black"),
            at("heat_then_cool"),
            at("death_rate"),
            at("insulation"),
            at("memory"),
            at("optimum_temperature"),
            at("growth_coefficient"),
            at("seed_cover"),
            at("bare_albedo"),
            at("floor"),
            at("settle"),
            at("luminosity"),
            at("points"),
            at("albedos")};
}

}  // namespace

void RegisterScan(py::module_& module) {
    // Range's signature as inspect.signature and help() read it, in the
    // form CPython's own classes give theirs, rather than pybind11's.
    py::options options;
    // The setting lasts as long as options does, to the end of this function, so the two scan
    // functions below get no generated signature either.
    options.disable_function_signatures();
    py::class_<Range>(module, "Range")
        .def(py::init<py::object, py::object, py::object>(), py::arg("start"), py::arg("stop"),
             py::arg("step"),
             "__init__(self, start, stop, step)\n--\n\nA range from `start` to `stop` by `step`; "
             "see `Range`.")
        .def_readonly("start", &Range::start, "The first value.")
        .def_readonly("stop", &Range::stop,
                      "The end: the last value when a whole step lands on it.")
        .def_readonly("step", &Range::step, "The distance between successive values; above 0.")
        .def("__repr__", &Range::Repr)
        // A scan on a Dask cluster sends its arguments to the workers.
        .def(py::pickle([](const Range& r) { return py::make_tuple(r.start, r.stop, r.step); },
                        [](const py::tuple& state) {
                            if (state.size() != 3)
                                throw py::value_error("a Range's state holds 3 values");
                            // Positions 0, 1 and 2 must keep the order of the tuple made above, or
                            // start, stop and step would change places.
                            return Range(state[0], state[1], state[2]);
                        }));

    module.def(
        "scan",
        [](const py::dict& named) {
            // These three are read straight from the dict, so a missing one raises KeyError, not
            // the TypeError of ScanArgumentsOf.
            return Scan(ScanArgumentsOf(named), named["jobs"], named["client"], named["shards"]);
        },
        py::arg("arguments"),
        "The columns of daisyworld.scan's sweeps, on its arguments by name (but as_frame).");
    module.def(
        "_scan_block",
        [](const py::object& shard, const py::object& shards, const py::dict& named,
           const py::object& jobs) {
            // Only the grid's arguments are taken from the dict here; jobs comes on its own, and
            // the dict needs no client or shards.
            return ScanShard(shard, shards, ScanArgumentsOf(named), jobs);
        },
        py::arg("shard"), py::arg("shards"), py::arg("arguments"), py::arg("jobs"),
        "The columns of block `shard` (from 0) of `shards` contiguous blocks of the scan order, "
        "as scan returns them; empty when the block's every combination is left out.");
}
