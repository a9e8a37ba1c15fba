/*
 * Turns Python arguments into requests for a sweep, a scan's axes, a run, a lattice or the steady
 * states. Numbers are first written as the text a command line would hold, then handed to the
 * parsers behind the tools, so both obey the same limits. A value of the wrong kind raises
 * TypeError here, while a problem reported by a parser or check becomes a ValueError that names
 * the argument. ReadLattice builds on ReadRun, and ReadRun shares ReadPlanet with ReadStates.
 * Values are set first and checked together afterwards, since a check may need several of them.
 */
#include "arguments.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "parametertext.h"
#include "processorcount.h"
#include "pythontexts.h"
#include "tdaisywld.h"

namespace py = pybind11;

namespace {

std::string Name(Parameter parameter) {
    return std::string(ArgumentName(parameter));
}

// The counts, read from integers only.
bool IsCount(Parameter parameter) {
    return parameter == Parameter::Species || parameter == Parameter::Points;
}

std::string Kind(Parameter parameter) {
    return IsCount(parameter) ? "an integer" : "a number";
}

std::string Kinds(Parameter parameter) {
    return IsCount(parameter) ? "integers" : "numbers";
}

// Python converts bools, 0-d arrays and arrays of one element to numbers
// too; a number here is an int, a float, or a type that converts to one
// (NumPy's scalars, fractions) and is none of those.
bool IsNumber(const py::handle& value) {
    // These go first because both would pass the tests below: True has an index, and NumPy's array
    // type fills the float slot whatever the array's shape.
    if (IsBool(value) || py::isinstance<py::array>(value)) return false;
    // The table can be null, and having one is not enough: a str has one for its % operator, but
    // no nb_float.
    const PyNumberMethods* number = Py_TYPE(value.ptr())->tp_as_number;
    return PyIndex_Check(value.ptr()) || (number != nullptr && number->nb_float != nullptr);
}

// The number as the scan tool's command line would write it, or nothing
// when it is not a number of the parameter's kind.
std::optional<std::string> NumberText(Parameter parameter, const py::handle& value) {
    if (!IsNumber(value)) return std::nullopt;
    if (IsCount(parameter) || PyLong_Check(value.ptr())) {
        // A count given as 3.0 fails here, since a float has no index. The error is cleared and
        // nothing returned, so that the caller can raise a TypeError that names the argument.
        PyObject* index = PyNumber_Index(value.ptr());
        if (index == nullptr) {
            PyErr_Clear();
            if (IsCount(parameter)) return std::nullopt;
        } else {
            const auto integer = py::reinterpret_steal<py::object>(index);
            // A count keeps the integer's own digits and does not pass through a double; its range
            // is left to the parser.
            if (IsCount(parameter)) return py::str(integer).cast<std::string>();
            // An integer beyond the doubles keeps its digits, which the
            // check then refuses as the tool would.
            const double converted = PyLong_AsDouble(integer.ptr());
            // -1.0 is also the honest result for the integer -1, so the pending error has to be
            // asked for too. 10**400 comes this way and yields its 401 digits.
            if (converted == -1.0 && PyErr_Occurred()) {
                PyErr_Clear();
                return py::str(integer).cast<std::string>();
            }
            // Integers beyond 2**53 may be rounded by now: 9007199254740993 has become
            // 9007199254740992, just as if it had been given as a float.
            return Repr(converted);
        }
    }
    // Floats, fractions and NumPy scalars end here. Python's repr of a float reads back as the
    // same double, so the text loses nothing: a float32 of 0.1 becomes 0.10000000149011612. An
    // exception from the value's own conversion is passed on to Python.
    PyObject* number = PyNumber_Float(value.ptr());
    if (number == nullptr) throw py::error_already_set();
    return py::repr(py::reinterpret_steal<py::object>(number)).cast<std::string>();
}

// The name of a list's element, as Python indexes it: "culls[2][0]".
std::string Element(const std::string& name, std::size_t index) {
    return name + '[' + std::to_string(index) + ']';
}

// A value of a Range, or with its index, of a sequence.
std::string ItemText(Parameter parameter, const py::handle& value,
                     std::optional<std::size_t> index = std::nullopt) {
    std::optional<std::string> text = NumberText(parameter, value);
    // With an index the message points at the one element, as in "species[1] must be an integer";
    // without one, for a part of a Range, it speaks of the whole argument.
    if (!text && index)
        throw py::type_error(Element(Name(parameter), *index) + " must be " + Kind(parameter) +
                             ", not " + TypeName(value));
    if (!text)
        throw py::type_error(Name(parameter) + " must hold " + Kinds(parameter) + ", not " +
                             TypeName(value));
    return *text;
}

ScanAxis ParseAxis(Parameter parameter, const std::string& text) {
    ScanAxis axis;
    // An empty text from Parse means success, and only then is the axis returned.
    if (std::string problem = ScanAxis::Parse(text, parameter, axis); !problem.empty())
        throw py::value_error(Name(parameter) + ": " + problem);
    return axis;
}

// A value for sweep, and its text; `name` says where it was given when it
// is not the parameter's own argument.
double ReadValue(Parameter parameter, const py::handle& value, std::string& text,
                 const std::string& name = {}) {
    std::optional<std::string> written = NumberText(parameter, value);
    if (!written)
        throw py::type_error((name.empty() ? Name(parameter) : name) + " must be " +
                             Kind(parameter) + ", not " + TypeName(value));
    // The text is handed over before it is parsed. Callers that keep no text pass a scratch
    // string.
    text = std::move(*written);
    // NumberText wrote a single number, so the axis holds just that value. Going through the axis
    // parser applies the limits that a scan of the parameter would meet.
    return ParseAxis(parameter, text).At(0);
}

// Text and bytes have to be excluded by type because Python counts them as sequences: "12" would
// otherwise be taken apart into "1" and "2". Sets and generators are no sequences and fail the
// first test; NumPy arrays pass it.
bool IsSequence(const py::handle& value) {
    return PySequence_Check(value.ptr()) && !py::isinstance<py::str>(value) &&
           !py::isinstance<py::bytes>(value) && !PyByteArray_Check(value.ptr());
}

bool ReadSwitch(Parameter parameter, const py::handle& value) {
    // The conversion below goes by truth value, under which the text "no" would turn the switch
    // on, so anything but a bool is refused first.
    if (!IsBool(value))
        throw py::type_error(Name(parameter) + " must be a bool, not " + TypeName(value));
    return py::bool_(py::reinterpret_borrow<py::object>(value));
}

// The luminosity range's factors: None, or a pair (A, B).
void ReadLuminosityRange(const py::handle& value, SweepParameters& parameters) {
    // None leaves both ends as SweepParameters sets them.
    if (value.is_none()) return;
    // The length is asked for only once the value is known to be a sequence, so a plain number
    // gets this message and not Python's own about len().
    if (!IsSequence(value) || py::len(value) != 2)
        throw py::type_error(Name(Parameter::LuminosityFrom) +
                             " must be a pair (A, B) of numbers or None, not " + TypeName(value));
    std::string text;
    const auto pair = py::reinterpret_borrow<py::sequence>(value);
    SetValue(parameters, Parameter::LuminosityFrom,
             ReadValue(Parameter::LuminosityFrom, pair[0], text, "luminosity[0]"));
    SetValue(parameters, Parameter::LuminosityTo,
             ReadValue(Parameter::LuminosityTo, pair[1], text, "luminosity[1]"));
}

// The values as the tool's list "A,B,C".
std::string ListText(Parameter parameter, const py::handle& values) {
    std::string text;
    std::size_t index = 0;
    for (const py::handle item : py::iter(values)) {
        // An empty text marks the first item. That works because ItemText returns a number's text,
        // which has at least one character.
        if (!text.empty()) text += ',';
        text += ItemText(parameter, item, index++);
    }
    // No text means that the loop met no item, so an empty list is refused here and does not reach
    // the parser as an empty string.
    if (text.empty()) throw py::value_error(Name(parameter) + " has no values");
    return text;
}

}  // namespace

bool IsBool(const py::handle& value) {
    if (PyBool_Check(value.ptr())) return true;
    // NumPy's bool is no subclass of Python's; its type's name says what it is.
    const std::string_view type = Py_TYPE(value.ptr())->tp_name;
    // The type goes by either name, depending on the NumPy release.
    return type == "numpy.bool_" || type == "numpy.bool";
}

Range::Range(py::object start, py::object stop, py::object step)
    : start(std::move(start)), stop(std::move(stop)), step(std::move(step)) {
    // The members are read through this-> because the parameters of the same names have been moved
    // from. Only being a number is tested here, as the Range does not know its parameter yet:
    // Range(0.5, 2, 0.5) can be made, and is refused once ReadAxis reads it for a count.
    for (const auto& [name, value] :
         {std::pair{"start", &this->start}, std::pair{"stop", &this->stop},
          std::pair{"step", &this->step}})
        if (!IsNumber(*value))
            throw py::type_error(std::string("Range's ") + name + " must be a number, not " +
                                 TypeName(*value));
}

std::string Range::Repr() const {
    // The three objects are kept as they were given, so integers print as integers: Range(1, 5, 2)
    // reads back the same.
    return "Range(" + py::repr(start).cast<std::string>() + ", " +
           py::repr(stop).cast<std::string>() + ", " + py::repr(step).cast<std::string>() + ")";
}

SweepRequest ReadSweep(const SweepArguments& arguments) {
    SweepRequest request;
    SweepParameters& parameters = request.parameters;
    parameters.species =
        std::int32_t(ReadValue(Parameter::Species, arguments.species, request.speciesText));
    parameters.white = ReadValue(Parameter::White, arguments.white, request.whiteText);
    parameters.black = ReadValue(Parameter::Black, arguments.black, request.blackText);
    // This has to follow the three reads above: ReadAlbedos compares their values with the
    // defaults to see whether a spread was asked for as well.
    if (!arguments.albedos.is_none()) {
        SetAlbedos(parameters, ReadAlbedos(arguments.albedos, SweepAlbedos, parameters));
        // The boxes say what the request then reads: the species' count,
        // between the highest and the lowest albedo.
        request.speciesText = std::to_string(parameters.species);
        request.whiteText = ShortestText(parameters.white);
        request.blackText = ShortestText(parameters.black);
    }
    parameters.heatThenCool = ReadSwitch(Parameter::HeatThenCool, arguments.heatThenCool);
    ReadConstants(arguments, parameters);
    parameters.memory = ReadSwitch(Parameter::Memory, arguments.memory);
    ReadLuminosityRange(arguments.luminosity, parameters);
    // Points alone run the window's factors over that many points, as the
    // export tool's --points alone does.
    if (!arguments.points.is_none()) {
        std::string text;
        SetValue(parameters, Parameter::Points,
                 ReadValue(Parameter::Points, arguments.points, text));
    }
    // Checked last, when the albedos, constants, luminosity range and points are all in place, so
    // that no value is judged beside a default about to be replaced.
    CheckParameters(parameters);
    return request;
}

void ReadConstants(const ModelArguments& arguments, SweepParameters& parameters) {
    const std::pair<Parameter, const py::handle*> constants[] = {
        {Parameter::DeathRate, &arguments.deathRate},
        {Parameter::Insulation, &arguments.insulation},
        {Parameter::OptimumTemp, &arguments.optimumTemp},
        {Parameter::GrowthCoefficient, &arguments.growthCoefficient},
        {Parameter::SeedCover, &arguments.seedCover},
        {Parameter::BareAlbedo, &arguments.bareAlbedo},
    };
    // Scratch space for the texts, which nobody needs here; each ReadValue overwrites it.
    std::string text;
    for (const auto& [parameter, value] : constants)
        SetValue(parameters, parameter, ReadValue(parameter, *value, text));
    // A null handle means the argument was not passed at all. It is not None, so without the first
    // test it would be read as a value. In both cases the floor stays unset, and ReadStates then
    // falls back on the seed cover.
    if (arguments.floor && !arguments.floor.is_none())
        parameters.floor = ReadValue(Parameter::Floor, arguments.floor, text);
    // A null handle keeps the rule already in the parameters. None is no such shortcut here: it is
    // not a str and raises the TypeError below.
    if (arguments.settle) {
        // A rule is named, as the tools' --settle names it.
        const std::string expected =
            Name(Parameter::Settle) + " must be 'window' or 'equilibrium', not ";
        if (!py::isinstance<py::str>(arguments.settle))
            throw py::type_error(expected + TypeName(arguments.settle));
        const auto rule = arguments.settle.cast<std::string>();
        if (rule != "window" && rule != "equilibrium")
            throw py::value_error(expected + py::repr(arguments.settle).cast<std::string>());
        parameters.settle = rule == "equilibrium" ? TSettleRule::Equilibrium : TSettleRule::Window;
    }
}

void CheckParameters(const SweepParameters& parameters) {
    // The problem carries its own parameter, so the message names the argument at fault whichever
    // one was read last.
    if (std::optional<ParameterProblem> problem = CheckSweep(parameters))
        throw py::value_error(Name(problem->parameter) + ": " + problem->message);
}

ScanAxis ReadAxis(Parameter parameter, const py::handle& value) {
    if (py::isinstance<Range>(value)) {
        const auto& range = value.cast<const Range&>();
        // Range(0.5, 1.5, 0.25) becomes "0.5..1.5:0.25". Each part is read as the parameter's
        // kind, so a count refuses a fractional step.
        return ParseAxis(parameter, ItemText(parameter, range.start) + ".." +
                                        ItemText(parameter, range.stop) + ":" +
                                        ItemText(parameter, range.step));
    }
    // Arrays are taken before sequences because they pass IsSequence too, and would then miss the
    // test of their dimension and type.
    if (py::isinstance<py::array>(value)) {
        const auto array = py::reinterpret_borrow<py::array>(value);
        const char kind = array.dtype().kind();
        // Signed, unsigned and floating types pass; arrays of bools, complex numbers or objects do
        // not. An array of floats given for a count gets through here and is refused by ListText
        // at its first element.
        if (array.ndim() != 1 || (kind != 'i' && kind != 'u' && kind != 'f'))
            throw py::type_error(Name(parameter) + " must be a 1-d array of numbers, not a " +
                                 std::to_string(array.ndim()) + "-d array of " +
                                 py::str(array.dtype()).cast<std::string>());
        // As Python's numbers: each float32 as the double it is exactly.
        return ParseAxis(parameter, ListText(parameter, array.attr("tolist")()));
    }
    if (IsSequence(value)) return ParseAxis(parameter, ListText(parameter, value));
    // What is left should be a lone number, which makes an axis of one value.
    std::optional<std::string> text = NumberText(parameter, value);
    if (!text)
        throw py::type_error(Name(parameter) + " must be " + Kind(parameter) + ", a sequence of " +
                             Kinds(parameter) + " or a Range, not " + TypeName(value));
    return ParseAxis(parameter, *text);
}

ScanAxis ReadScanSwitch(const py::handle& value) {
    const std::string expected =
        Name(Parameter::HeatThenCool) + " must be a bool or 'no', 'yes' or 'both', not ";
    // The switch is scanned as a number, 0 for off and 1 for on. Only real bools come this way;
    // the integers 0 and 1 end in the TypeError below.
    if (IsBool(value)) return ScanAxis(ReadSwitch(Parameter::HeatThenCool, value) ? 1 : 0);
    if (!py::isinstance<py::str>(value)) throw py::type_error(expected + TypeName(value));
    const auto text = value.cast<std::string>();
    if (text == "no") return ScanAxis(0);
    if (text == "yes") return ScanAxis(1);
    // Two values on the axis make the scan take both settings, off first.
    if (text == "both") return ScanAxis(std::vector<double>{0, 1});
    throw py::value_error(expected + py::repr(value).cast<std::string>());
}

std::string WholeText(const std::string& name, const py::handle& value, const char* takes) {
    // Bools have an index as well, so they are excluded by name. A float such as 3.0 has none and
    // is refused. The text holds all the integer's digits and its sign, leaving the range to the
    // parser.
    if (!IsBool(value) && PyIndex_Check(value.ptr()))
        return py::str(py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr())))
            .cast<std::string>();
    throw py::type_error(name + " must " + takes + ", not " + TypeName(value));
}

namespace {

// A factor of the run's schedule, a cull's fraction or another share as the
// tool would read it.
std::string FactorText(const std::string& name, const py::handle& value,
                       const char* takes = "be a number") {
    // LuminosityFrom serves only as a parameter that is not a count, so that fractions are
    // accepted. No limit of the luminosity is applied, since the text is not parsed here.
    std::optional<std::string> text = NumberText(Parameter::LuminosityFrom, value);
    if (!text) throw py::type_error(name + " must " + takes + ", not " + TypeName(value));
    return *text;
}

void Refuse(const char* name, const std::string& problem) {
    // The parsers return an empty text when they succeed, so their result can be passed straight
    // in.
    if (!problem.empty()) throw py::value_error(std::string(name) + ": " + problem);
}

// A pair of a sequence of them, or a TypeError saying what the argument takes.
py::sequence Pair(const py::handle& value, const std::string& name, const char* takes) {
    // The name may be that of an element, so a bad entry of a list is reported as, say,
    // "culls[1]". The sequence returned holds its own reference to the value.
    if (!IsSequence(value) || py::len(value) != 2)
        throw py::type_error(name + " must be " + takes + ", not " + TypeName(value));
    return py::reinterpret_borrow<py::sequence>(value);
}

// The schedule's text as daisyworld-run's --luminosity: "F", "A..B" or
// "S1:F1,S2:F2,...".
std::string ScheduleText(const py::handle& value) {
    constexpr const char* name = "luminosity";
    constexpr const char* takes = "a number, a pair (A, B) or a list of (step, factor) pairs";
    if (IsNumber(value)) return FactorText(name, value);
    if (!IsSequence(value) || py::len(value) == 0)
        throw py::type_error(std::string(name) + " must be " + takes + ", not " + TypeName(value));
    const auto items = py::reinterpret_borrow<py::sequence>(value);
    // The first item decides the form. (0.8, 1.2) starts with a number and becomes "0.8..1.2",
    // while [0.8, 1.0, 1.2] is refused by Pair for its length. Anything else is read as a list of
    // points.
    if (IsNumber(items[0])) {
        const py::sequence pair = Pair(value, name, takes);
        return FactorText(Element(name, 0), pair[0]) + ".." + FactorText(Element(name, 1), pair[1]);
    }
    std::string text;
    std::size_t index = 0;
    for (const py::handle item : items) {
        const std::string element = Element(name, index++);
        const py::sequence point = Pair(item, element, "a (step, factor) pair");
        if (!text.empty()) text += ',';
        // [(0, 0.8), (100, 1.2)] becomes "0:0.8,100:1.2". The step must be an integer, the factor
        // may be any number, and an error names the inner element, such as "luminosity[1][0]".
        text += WholeText(Element(element, 0), point[0]) + ':' +
                FactorText(Element(element, 1), point[1]);
    }
    return text;
}

// An option of daisyworld-run as this module names the argument.
std::string ArgumentOf(std::string_view option) {
    // Options that belong to a Parameter take its argument's name. The loop casts each index to a
    // Parameter, so the enumerators have to run from 0 without gaps.
    for (std::size_t i = 0; i < ParameterCount; ++i)
        if (OptionName(Parameter(i)) == option) return Name(Parameter(i));
    if (option == "--cull") return "culls";
    if (option == "--lattice") return "size";
    // The option must begin with two dashes, which are cut off: "--random-seed" becomes
    // "random_seed".
    std::string name(option.substr(2));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// LatticeRun::Check's "--OPTION: message" as a ValueError naming the
// argument.
void RefuseChecked(const std::string& problem) {
    if (problem.empty()) return;
    // The first ": " ends the option, and the tail is kept from the colon on: "--lattice: message"
    // becomes "size: message".
    const std::size_t colon = problem.find(": ");
    throw py::value_error(ArgumentOf(std::string_view(problem).substr(0, colon)) +
                          problem.substr(colon));
}

}  // namespace

std::vector<double> ReadAlbedos(const py::handle& value, std::size_t most,
                                const SweepParameters& spread) {
    const SweepParameters defaults;
    // The comparison is by value, so a species count, white or black passed explicitly but equal
    // to its default goes unnoticed and does not exclude albedos.
    if (spread.species != defaults.species || spread.white != defaults.white ||
        spread.black != defaults.black)
        throw py::value_error("albedos: species, white and black exclude albedos");
    if (!IsSequence(value) && !py::isinstance<py::array>(value))
        throw py::type_error("albedos must be a sequence of numbers or None, not " +
                             TypeName(value));
    std::vector<double> albedos;
    std::size_t index = 0;
    // Reading stops at the first albedo refused. One that is no number raises a TypeError with its
    // index; one that AddAlbedo rejects, given the limit in most, raises a ValueError.
    for (const py::handle item : py::iter(value))
        if (std::string problem =
                AddAlbedo(FactorText(Element("albedos", index++), item), most, albedos);
            !problem.empty())
            throw py::value_error("albedos: " + problem);
    if (albedos.empty()) throw py::value_error("albedos has no values");
    return albedos;
}

namespace {

// The species, their spread or a run's albedos one by one, and the model's
// constants, checked together: what a run and the steady states read
// alike. The steady states take albedos of their own.
template <class Arguments>
void ReadPlanet(const Arguments& arguments, SweepParameters& parameters) {
    std::string text;
    parameters.species = std::int32_t(ReadValue(Parameter::Species, arguments.species, text));
    parameters.white = ReadValue(Parameter::White, arguments.white, text);
    parameters.black = ReadValue(Parameter::Black, arguments.black, text);
    // The test is made at compile time, so for the steady states the albedos are not looked at
    // here. ReadStates reads them after this call, under its own limit.
    if constexpr (std::is_same_v<Arguments, RunArguments>)
        if (!arguments.albedos.is_none())
            SetAlbedos(parameters, ReadAlbedos(arguments.albedos, SweepAlbedos, parameters));
    ReadConstants(arguments, parameters);
    CheckParameters(parameters);
}

}  // namespace

TimeRun ReadRun(const RunArguments& arguments) {
    TimeRun run;
    SweepParameters& parameters = run.parameters;
    ReadPlanet(arguments, parameters);

    // The schedule is parsed after ReadPlanet has checked the planet, so an error in the planet's
    // values is reported first.
    Refuse("luminosity",
           LuminositySchedule::Parse(ScheduleText(arguments.luminosity), run.luminosity));
    Refuse("steps", TimeRun::ParseSteps(WholeText("steps", arguments.steps), run.steps));
    Refuse("every", TimeRun::ParseEvery(WholeText("every", arguments.every), run.every));
    // The cast to std::string would take bytes too, hence the test of the type before it.
    if (!py::isinstance<py::str>(arguments.start))
        throw py::type_error("start must be 'seed' or 'settled', not " + TypeName(arguments.start));
    Refuse("start", TimeRun::ParseStart(arguments.start.cast<std::string>(), run.start));

    constexpr const char* takes = "a list of (step, fraction) pairs";
    // An empty list is the way to ask for no culls; None is refused.
    if (!IsSequence(arguments.culls))
        throw py::type_error(std::string("culls must be ") + takes + ", not " +
                             TypeName(arguments.culls));
    std::size_t index = 0;
    for (const py::handle item : py::iter(arguments.culls)) {
        const std::string element = Element("culls", index++);
        const py::sequence pair = Pair(item, element, "a (step, fraction) pair");
        TimeRun::Cull cull;
        // The pair (100, 0.5) is parsed as "100:0.5". Each cull starts from a fresh object, so
        // nothing carries over from the one before.
        Refuse("culls", TimeRun::ParseCull(WholeText(Element(element, 0), pair[0]) + ':' +
                                               FactorText(Element(element, 1), pair[1]),
                                           cull));
        run.culls.push_back(cull);
    }

    // The run is checked as a whole once its steps, start and culls are all known. The problem
    // names a command line option, which ArgumentOf turns into the argument's name.
    if (const std::optional<TimeRun::Problem> problem = run.Checked())
        throw py::value_error(ArgumentOf(problem->option) + ": " + problem->message);
    return run;
}

LatticeRun ReadLattice(const RunArguments& run, const LatticeArguments& arguments) {
    // The run is read and checked in full before any lattice argument, so its errors come first.
    LatticeRun lattice{ReadRun(run), {}};
    Lattice::Shape& shape = lattice.shape;

    const py::sequence size = Pair(arguments.size, "size", "a pair (W, H) of integers");
    // (64, 32) becomes "64x32", width first.
    Refuse("size", LatticeRun::ParseSize(
                       WholeText("size[0]", size[0]) + 'x' + WholeText("size[1]", size[1]), shape));

    // A radius is an integer, as every count here is; the one text is the
    // tool's word for the whole planet.
    constexpr const char* neighbourhood = "be an integer or 'global'";
    if (py::isinstance<py::str>(arguments.neighbourhood)) {
        Refuse("neighbourhood",
               LatticeRun::ParseNeighbourhood(arguments.neighbourhood.cast<std::string>(), shape));
        // The parser would take a number as text too. A radius set after parsing shows that the
        // text was digits and not 'global', and a radius has to come as an integer.
        if (shape.radius)
            throw py::type_error(std::string("neighbourhood must ") + neighbourhood +
                                 ", not a str of digits");
    } else {
        Refuse("neighbourhood",
               LatticeRun::ParseNeighbourhood(
                   WholeText("neighbourhood", arguments.neighbourhood, neighbourhood), shape));
    }

    Refuse("barren",
           LatticeRun::ParseBarren(FactorText("barren", arguments.barren, "be a number"), shape));
    Refuse("random_seed",
           LatticeRun::ParseSeed(WholeText("random_seed", arguments.randomSeed), shape));
    // None asks for as many threads as ProcessorCount reports, capped at MaxThreads. A number
    // given by the caller is held to the parser's limits instead.
    if (arguments.threads.is_none())
        shape.threads = std::int32_t(std::min<unsigned>(ProcessorCount(), LatticeRun::MaxThreads));
    else
        Refuse("threads",
               LatticeRun::ParseThreads(
                   WholeText("threads", arguments.threads, "be an integer or None"), shape));

    // None leaves the shape's own default in place, as it does for the initial cover below.
    if (!arguments.seedRain.is_none())
        Refuse("seed_rain",
               LatticeRun::ParseSeedRain(
                   FactorText("seed_rain", arguments.seedRain, "be a number or None"), shape));
    if (!arguments.initialCover.is_none())
        Refuse("initial_cover",
               LatticeRun::ParseInitialCover(
                   FactorText("initial_cover", arguments.initialCover, "be a number or None"),
                   lattice.initialCover));
    Refuse("diffusion",
           LatticeRun::ParseDiffusion(FactorText("diffusion", arguments.diffusion), shape));
    Refuse("mutation",
           LatticeRun::ParseMutation(FactorText("mutation", arguments.mutation), shape));

    // Last, since the check takes the run and the whole shape together.
    RefuseChecked(lattice.Check());
    return lattice;
}

StatesRequest ReadStates(const StatesArguments& arguments) {
    StatesRequest request;
    SweepParameters& parameters = request.parameters;
    ReadPlanet(arguments, parameters);
    std::string text;

    // ReadPlanet has left the species, white and black as the caller gave them, so ReadAlbedos can
    // still tell whether a spread was asked for as well.
    if (!arguments.albedos.is_none()) {
        constexpr std::size_t most = 100;  // as daisyworld-states takes them
        request.planet.Albedos = ReadAlbedos(arguments.albedos, most, parameters);
    } else {
        // The window's spread, by the world that makes it.
        TDaisyWld world(nullptr);
        SetUp(parameters, world);
        // The world numbers its species from 1, so the last index is the count itself.
        for (std::int32_t i = 1; i <= world.GetNumSpecies(); ++i)
            request.planet.Albedos.push_back(world.GetCover(i).Albedo);
    }
    request.planet.Constants = parameters.Constants();
    // Without a floor of its own the planet takes the seed cover as its floor.
    request.planet.Floor = parameters.floor.value_or(parameters.seedCover);

    constexpr const char* pair = "a pair (A, B) of numbers";
    const py::sequence range = Pair(arguments.luminosity, "luminosity", pair);
    request.from = ReadValue(Parameter::LuminosityFrom, range[0], text, "luminosity[0]");
    request.to = ReadValue(Parameter::LuminosityTo, range[1], text, "luminosity[1]");
    // Put as a negation so that equal ends are refused, and a NaN would be too, since no
    // comparison with it holds.
    if (!(request.to > request.from))
        throw py::value_error("luminosity: (" + Repr(request.from) + ", " + Repr(request.to) +
                              ") does not rise");
    const std::string resolution = FactorText("resolution", arguments.resolution, "be a number");
    // The resolution has to be above 0 before the division below uses it.
    if (!ReadNumber(resolution, request.resolution) || !(request.resolution > 0))
        throw py::value_error("resolution: " + Quoted(resolution) + " is not a number above 0");
    // The quotient is about the number of rows in a branch: a range of width 1 gives 1000 at a
    // resolution of 0.001, while 1e-7 would give ten million and is refused.
    if ((request.to - request.from) / request.resolution > 1e6)
        throw py::value_error("resolution: " + Quoted(resolution) +
                              " makes more than a million rows a branch");
    // The species' count is the albedos', not species', which CheckSweep saw.
    if (const std::string problem = StatesProblem(request.planet); !problem.empty())
        throw py::value_error(Name(Parameter::Floor) + ": " + problem);
    return request;
}
