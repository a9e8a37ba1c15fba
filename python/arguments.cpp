#include "arguments.h"

#include <pybind11/numpy.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pythontexts.h"

namespace py = pybind11;

namespace {

std::string Name(Parameter parameter) {
    return std::string(ArgumentName(parameter));
}

std::string Kind(Parameter parameter) {
    return parameter == Parameter::Species ? "an integer" : "a number";
}

std::string Kinds(Parameter parameter) {
    return parameter == Parameter::Species ? "integers" : "numbers";
}

bool IsBool(const py::handle& value) {
    if (PyBool_Check(value.ptr())) return true;
    // NumPy's bool is no subclass of Python's; its type's name says what it is.
    const std::string_view type = Py_TYPE(value.ptr())->tp_name;
    return type == "numpy.bool_" || type == "numpy.bool";
}

// Python converts bools, 0-d arrays and arrays of one element to numbers
// too; a number here is an int, a float, or a type that converts to one
// (NumPy's scalars, fractions) and is none of those.
bool IsNumber(const py::handle& value) {
    if (IsBool(value) || py::isinstance<py::array>(value)) return false;
    const PyNumberMethods* number = Py_TYPE(value.ptr())->tp_as_number;
    return PyIndex_Check(value.ptr()) || (number != nullptr && number->nb_float != nullptr);
}

// The number as the scan tool's command line would write it, or nothing
// when it is not a number of the parameter's kind.
std::optional<std::string> NumberText(Parameter parameter, const py::handle& value) {
    if (!IsNumber(value)) return std::nullopt;
    if (parameter == Parameter::Species || PyLong_Check(value.ptr())) {
        PyObject* index = PyNumber_Index(value.ptr());
        if (index == nullptr) {
            PyErr_Clear();
            if (parameter == Parameter::Species) return std::nullopt;
        } else {
            const auto integer = py::reinterpret_steal<py::object>(index);
            if (parameter == Parameter::Species) return py::str(integer).cast<std::string>();
            // An integer beyond the doubles keeps its digits, which the
            // check then refuses as the tool would.
            const double converted = PyLong_AsDouble(integer.ptr());
            if (converted == -1.0 && PyErr_Occurred()) {
                PyErr_Clear();
                return py::str(integer).cast<std::string>();
            }
            return Repr(converted);
        }
    }
    PyObject* number = PyNumber_Float(value.ptr());
    if (number == nullptr) throw py::error_already_set();
    return py::repr(py::reinterpret_steal<py::object>(number)).cast<std::string>();
}

// A value of a sequence or a Range.
std::string ItemText(Parameter parameter, const py::handle& value) {
    std::optional<std::string> text = NumberText(parameter, value);
    if (!text)
        throw py::type_error(Name(parameter) + " must hold " + Kinds(parameter) + ", not " +
                             TypeName(value));
    return *text;
}

ScanAxis ParseAxis(Parameter parameter, const std::string& text) {
    ScanAxis axis;
    if (std::string problem = ScanAxis::Parse(text, parameter, axis); !problem.empty())
        throw py::value_error(Name(parameter) + ": " + problem);
    return axis;
}

// A value for sweep, and its text.
double ReadValue(Parameter parameter, const py::handle& value, std::string& text) {
    std::optional<std::string> written = NumberText(parameter, value);
    if (!written)
        throw py::type_error(Name(parameter) + " must be " + Kind(parameter) + ", not " +
                             TypeName(value));
    text = std::move(*written);
    return ParseAxis(parameter, text).At(0);
}

bool ReadSwitch(const py::handle& value) {
    if (!IsBool(value))
        throw py::type_error(Name(Parameter::HeatThenCool) + " must be a bool, not " +
                             TypeName(value));
    return py::bool_(py::reinterpret_borrow<py::object>(value));
}

bool IsSequence(const py::handle& value) {
    return PySequence_Check(value.ptr()) && !py::isinstance<py::str>(value) &&
           !py::isinstance<py::bytes>(value) && !PyByteArray_Check(value.ptr());
}

// The values as the tool's list "A,B,C".
std::string ListText(Parameter parameter, const py::handle& values) {
    std::string text;
    for (const py::handle item : py::iter(values)) {
        if (!text.empty()) text += ',';
        text += ItemText(parameter, item);
    }
    if (text.empty()) throw py::value_error(Name(parameter) + " has no values");
    return text;
}

}  // namespace

Range::Range(py::object start, py::object stop, py::object step)
    : start(std::move(start)), stop(std::move(stop)), step(std::move(step)) {
    for (const auto& [name, value] :
         {std::pair{"start", &this->start}, std::pair{"stop", &this->stop},
          std::pair{"step", &this->step}})
        if (!IsNumber(*value))
            throw py::type_error(std::string("Range's ") + name + " must be a number, not " +
                                 TypeName(*value));
}

std::string Range::Repr() const {
    return "Range(" + py::repr(start).cast<std::string>() + ", " +
           py::repr(stop).cast<std::string>() + ", " + py::repr(step).cast<std::string>() + ")";
}

SweepRequest ReadSweep(const py::handle& species, const py::handle& white, const py::handle& black,
                       const py::handle& heatThenCool, const py::handle& deathRate,
                       const py::handle& insulation) {
    SweepRequest request;
    SweepParameters& parameters = request.parameters;
    std::string text;
    parameters.species = std::int32_t(ReadValue(Parameter::Species, species, request.speciesText));
    parameters.white = ReadValue(Parameter::White, white, request.whiteText);
    parameters.black = ReadValue(Parameter::Black, black, request.blackText);
    parameters.heatThenCool = ReadSwitch(heatThenCool);
    parameters.deathRate = ReadValue(Parameter::DeathRate, deathRate, text);
    parameters.insulation = ReadValue(Parameter::Insulation, insulation, text);
    if (std::optional<ParameterProblem> problem = CheckSweep(parameters))
        throw py::value_error(Name(problem->parameter) + ": " + problem->message);
    return request;
}

ScanAxis ReadAxis(Parameter parameter, const py::handle& value) {
    if (py::isinstance<Range>(value)) {
        const auto& range = value.cast<const Range&>();
        return ParseAxis(parameter, ItemText(parameter, range.start) + ".." +
                                        ItemText(parameter, range.stop) + ":" +
                                        ItemText(parameter, range.step));
    }
    if (py::isinstance<py::array>(value)) {
        const auto array = py::reinterpret_borrow<py::array>(value);
        const char kind = array.dtype().kind();
        if (array.ndim() != 1 || (kind != 'i' && kind != 'u' && kind != 'f'))
            throw py::type_error(Name(parameter) + " must be a 1-d array of numbers, not a " +
                                 std::to_string(array.ndim()) + "-d array of " +
                                 py::str(array.dtype()).cast<std::string>());
        // As Python's numbers: each float32 as the double it is exactly.
        return ParseAxis(parameter, ListText(parameter, array.attr("tolist")()));
    }
    if (IsSequence(value)) return ParseAxis(parameter, ListText(parameter, value));
    std::optional<std::string> text = NumberText(parameter, value);
    if (!text)
        throw py::type_error(Name(parameter) + " must be " + Kind(parameter) + ", a sequence of " +
                             Kinds(parameter) + " or a Range, not " + TypeName(value));
    return ParseAxis(parameter, *text);
}

ScanAxis ReadScanSwitch(const py::handle& value) {
    const std::string expected =
        Name(Parameter::HeatThenCool) + " must be a bool or 'no', 'yes' or 'both', not ";
    if (IsBool(value)) return ScanAxis(ReadSwitch(value) ? 1 : 0);
    if (!py::isinstance<py::str>(value)) throw py::type_error(expected + TypeName(value));
    const auto text = value.cast<std::string>();
    if (text == "no") return ScanAxis(0);
    if (text == "yes") return ScanAxis(1);
    if (text == "both") return ScanAxis(std::vector<double>{0, 1});
    throw py::value_error(expected + py::repr(value).cast<std::string>());
}
