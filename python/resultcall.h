#pragma once

#include <pybind11/pybind11.h>

#include <string>

// The call that made a result. Its numbers follow from the arguments alone,
// so pickle and copy rebuild a result by making the call again, through
// _rebuild: nothing but the arguments travels, and every array and picture
// of the copy is the original's.
struct ResultCall {
    std::string function;  // sweep, run, lattice or states
    pybind11::dict arguments;
};

// The call with a deep copy of its arguments, so that a list the caller
// changes afterwards leaves the result's call as it ran. Arguments that
// cannot be copied are kept as they are: pickle then says which.
ResultCall CallOf(std::string function, const pybind11::dict& arguments);

// Gives a result __reduce__, for pickle and copy.deepcopy.
template <class Result>
void DefPickle(pybind11::class_<Result>& result) {
    result.def(
        "__reduce__",
        [](const Result& r) {
            const ResultCall& call = r.Call();
            return pybind11::make_tuple(pybind11::module_::import("daisyworld").attr("_rebuild"),
                                        pybind11::make_tuple(call.function, call.arguments));
        },
        "Pickles the result as its call, which unpickling makes again.");
}
