#include "pythontexts.h"

namespace py = pybind11;

std::string Repr(double value) {
    return py::repr(py::float_(value)).cast<std::string>();
}

std::string TypeName(const py::handle& value) {
    return py::type::handle_of(value).attr("__name__").cast<std::string>();
}
