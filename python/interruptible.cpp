#include "interruptible.h"

#include <pythread.h>

namespace py = pybind11;

bool HandlesSignals() {
    const py::object main = py::module_::import("threading").attr("main_thread")();
    return main.attr("ident").cast<unsigned long>() == PyThread_get_thread_ident();
}
