#include "statesresult.h"

#include <pybind11/eval.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "frozenarray.h"
#include "guiapplication.h"
#include "interruptible.h"
#include "parameter.h"
#include "parametertext.h"
#include "pythontexts.h"
#include "reportof.h"
#include "resultmethods.h"

namespace py = pybind11;

namespace {

// One value of each row, in the rows' order.
template <class T, class Of>
py::array_t<T> Column(const std::vector<const TSteadyState*>& rows, Of of) {
    py::array_t<T> array{py::ssize_t(rows.size())};
    T* out = array.mutable_data();
    for (const TSteadyState* row : rows) *out++ = T(of(*row));
    return Frozen(std::move(array));
}

// A column per species.
py::array_t<double> Species(const std::vector<const TSteadyState*>& rows, std::size_t species,
                            const std::vector<double> TSteadyState::*values, double unit) {
    py::array_t<double> array({py::ssize_t(rows.size()), py::ssize_t(species)});
    auto cells = array.mutable_unchecked<2>();
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t k = 0; k < species; ++k)
            cells(py::ssize_t(i), py::ssize_t(k)) = unit * ((*rows[i]).*values)[k];
    return Frozen(std::move(array));
}

// Texts as a NumPy array of str, which NumPy sizes to the longest.
py::object Texts(const py::list& texts) {
    py::object array = py::module_::import("numpy").attr("array")(texts, py::str().get_type());
    array.attr("setflags")(py::arg("write") = false);
    return array;
}

// The model's constants off their defaults, as sweep's arguments.
std::string ConstantsText(const SweepParameters& parameters) {
    const SweepParameters defaults;
    std::string text;
    for (const Parameter parameter :
         {Parameter::DeathRate, Parameter::Insulation, Parameter::OptimumTemp,
          Parameter::GrowthCoefficient, Parameter::BareAlbedo})
        if (const double value = Value(parameters, parameter); value != Value(defaults, parameter))
            text += ", " + std::string(ArgumentName(parameter)) + "=" + ::Repr(value);
    return text;
}

}  // namespace

StatesResult::StatesResult(StatesRequest request, const TStateDiagram& diagram)
    : request(std::move(request)), diagram(diagram), branches(diagram.Branches.size()) {
    std::vector<const TSteadyState*> rows;
    std::vector<std::int32_t> branch;
    py::list names;
    std::vector<std::int64_t> lengths;
    for (const TStateBranch& b : diagram.Branches) {
        names.append(PresentName(b.Present));
        lengths.push_back(std::int64_t(b.States.size()));
        for (const TSteadyState& s : b.States) {
            rows.push_back(&s);
            branch.push_back(std::int32_t(lengths.size()));
        }
    }
    const std::size_t species = this->request.planet.Albedos.size();
    columns["branch"] = FrozenCopy(branch);
    // Each branch's name repeated along it, without a Python object a row.
    py::object present = py::module_::import("numpy").attr("repeat")(
        Texts(names), py::array_t<std::int64_t>(py::ssize_t(lengths.size()), lengths.data()));
    present.attr("setflags")(py::arg("write") = false);
    columns["present"] = present;
    columns["luminosity"] =
        Column<double>(rows, [](const TSteadyState& s) { return s.Luminosity; });
    columns["stable"] = Column<bool>(rows, [](const TSteadyState& s) { return s.Stable; });
    columns["stable_pass"] = Column<bool>(rows, [](const TSteadyState& s) { return s.StablePass; });
    columns["temperature"] =
        Column<double>(rows, [](const TSteadyState& s) { return s.PlanetTemp; });
    columns["if_no_life"] =
        Column<double>(rows, [](const TSteadyState& s) { return s.LifelessTemp; });
    columns["all_daisy"] =
        Column<double>(rows, [](const TSteadyState& s) { return 100 * s.TotalCover(); });
    columns["daisy"] = Species(rows, species, &TSteadyState::Area, 100);
    columns["local"] = Species(rows, species, &TSteadyState::LocalTemp, 1);
    columns["max_eigenvalue"] =
        Column<double>(rows, [](const TSteadyState& s) { return s.MaxEigenvalue; });
    columns["albedo"] = Column<double>(rows, [](const TSteadyState& s) { return s.PlanetAlbedo; });

    py::list kind;
    std::vector<double> luminosity;
    std::vector<std::int32_t> onBranch, invader;
    for (const TSpecialPoint& p : diagram.Points) {
        kind.append(KindName(p.What));
        luminosity.push_back(p.Luminosity);
        onBranch.push_back(p.Branch + 1);
        invader.push_back(p.Species + 1);
    }
    points["kind"] = Texts(kind);
    points["luminosity"] = FrozenCopy(luminosity);
    points["branch"] = FrozenCopy(onBranch);
    points["species"] = FrozenCopy(invader);

    for (const auto& [i, j] : diagram.Continua) continua.append(py::make_tuple(i + 1, j + 1));
}

std::string StatesResult::Repr() const {
    std::string albedos;
    for (const double a : request.planet.Albedos)
        albedos += (albedos.empty() ? "" : ", ") + ::Repr(a);
    if (request.planet.Albedos.size() == 1) albedos += ',';
    return "StatesResult(albedos=(" + albedos + "), floor=" + ::Repr(request.planet.Floor) +
           ConstantsText(request.parameters) + ", luminosity=(" + ::Repr(request.from) + ", " +
           ::Repr(request.to) + "), resolution=" + ::Repr(request.resolution) + ": " +
           std::to_string(branches) + " branches, " +
           std::to_string(py::len(columns["luminosity"])) + " rows)";
}

ReportData StatesResult::Report() const {
    std::string title = "Steady states, albedos ";
    for (std::size_t k = 0; k < request.planet.Albedos.size(); ++k)
        title += (k > 0 ? ", " : "") + ShortestText(request.planet.Albedos[k]);
    if (request.planet.Albedos.empty()) title = "Steady states of the bare planet";
    SweepParameters shown = request.parameters;
    shown.floor = request.planet.Floor;
    return StatesReport(diagram, request.planet, title + CaptionSuffix(shown));
}

py::bytes StatesResult::Png(const py::handle& scale, const py::handle& chart,
                            const py::handle& size) {
    const ChartChoice choice = ReadChart(chart, size, scale, false);
    return py::reinterpret_borrow<py::bytes>(Kept(pngs, choice, [&] {
        EnsureGuiApplication();
        return ReportPngBytes(Report(), choice.size);
    }));
}

py::str StatesResult::Svg(const py::handle& chart, const py::handle& size) {
    const ChartChoice choice = ReadChart(chart, size, py::int_(1), false);
    return py::reinterpret_borrow<py::str>(Kept(svgs, choice, [&] {
        EnsureGuiApplication();
        return ReportSvgText(Report(), choice.size);
    }));
}

namespace {

const char* const StatesDoc =
    R"(states(species=2, white=0.8, black=0.2, albedos=None, floor=None, luminosity=(0.4, 2.4), resolution=0.001, death_rate=0.3, insulation=2064250000.0, optimum_temperature=22.5, growth_coefficient=0.003265, seed_cover=0.01, bare_albedo=0.5)
--

Every steady state of the model along the luminosity, as
``daisyworld-states`` lists them, with the same numbers bit for bit.

A steady state is where the growth rule, taken as the equations
dx_k/dt = x_k (x0 beta_k - gamma), stands still: a set of species present,
the others held at the floor. Each set's states form a branch, traced
continuously through its folds, where two states meet and vanish. A state
is stable when every eigenvalue of its Jacobian has a negative real part,
the present species' and each absent one's invasion rate. What a sweep
with ``settle='equilibrium'`` reaches at a luminosity is one of the stable
states listed here. The Python thread lock (GIL) is released while the
states are traced.

Parameters
----------
species : int, default 2
    Number of daisy species, 0 to 10, their albedos spread from `black` to
    `white` as the window spreads them.
white, black : float, default 0.8 and 0.2
    Albedos of the whitest and the blackest species, 0 to 1, `black` not
    above `white`.
albedos : sequence of float or None, default None
    The species' albedos instead, 1 to 100 of them from 0 to 1, in any
    order, no two alike; `species`, `white` and `black` then keep their
    defaults.
floor : float or None, default None
    The area an absent species is held at, 0 to below 1; 0 for the plain
    equations. None holds them at `seed_cover`, as the sweeps do.
luminosity : pair of float, default (0.4, 2.4)
    The factors (A, B) of the model's reference luminosity the branches are
    traced between, A above 0 and B above A.
resolution : float, default 0.001
    The most that the luminosity factor of two neighbouring rows of a
    branch differs by, above 0; rows are denser near folds.
death_rate, insulation, optimum_temperature, growth_coefficient, seed_cover, bare_albedo
    The model's constants, as `sweep` takes them. The seed cover plays no
    part but as the floor's default.

Returns
-------
StatesResult
    The rows of every branch, one after another, and the special points.

Raises
------
ValueError
    When an argument lies outside its range, naming the argument
    (``albedos: '1.5' is not an albedo from 0 to 1``), or when `species`,
    `white` or `black` are given with `albedos`.
TypeError
    When an argument is not of its kind (a bool is not a number); the
    message names the argument.

Warns
-----
RuntimeWarning
    When two species coexist on a continuum of steady states (equal
    albedos, or no insulation), which no branch lists; `continua` names
    them.

Examples
--------
>>> import daisyworld
>>> states = daisyworld.states()
>>> sorted(set(states.present.tolist()))
['1', '1+2', '2', 'none']

Where branches fold, two steady states meet and vanish:

>>> folds = states.points["kind"] == "fold"
>>> states.points["luminosity"][folds].round(3).tolist()
[0.631, 1.807]
)";

const char* const StatesResultDoc =
    R"(The result of `states`: every branch's steady states, row by row, and the special points.

The arrays own their data and are read-only; take ``.copy()`` to change
one. Row i of every array is one steady state; `branch` says which branch
it is on. The columns are those of ``daisyworld-states --csv``.

Attributes
----------
branch : numpy.ndarray of int32
    The branch of each row, from 1.
present : numpy.ndarray of str
    The species present on it: ``'none'``, ``'1'``, ``'1+2'``.
luminosity : numpy.ndarray of float64
    The luminosity factor of each row.
stable, stable_pass : numpy.ndarray of bool
    Whether the state is stable under the equations, and under the pass
    (the Euler step of 0.25), which can differ.
temperature, if_no_life : numpy.ndarray of float64
    The planet's temperature, and a lifeless planet's, degrees Celsius.
all_daisy : numpy.ndarray of float64
    Cover of all species together, per cent.
daisy : numpy.ndarray of float64
    Cover of each species, per cent: one column per species, the absent at
    the floor.
local : numpy.ndarray of float64
    Each species' local temperature, degrees Celsius, one column each.
max_eigenvalue : numpy.ndarray of float64
    The largest real part of the eigenvalues: below 0 where stable.
albedo : numpy.ndarray of float64
    The planet's albedo.
points : dict of numpy.ndarray
    The special points, as ``daisyworld-states --points-csv`` lists them:
    ``kind`` (``'fold'``, ``'invasion'`` or ``'end'``), ``luminosity``
    (located to 1e-9 in the factor), ``branch`` (from 1) and ``species``
    (the invader at an invasion, from 1; 0 otherwise).
continua : list of (int, int)
    Pairs of species (from 1) that coexist on a continuum, which no branch
    lists.
albedos : tuple of float
    The species' albedos.
floor : float
    Where an absent species was held.

Methods
-------
plot(ax=None, panel=None)
    The report chart drawn with Matplotlib.
png(scale=1, size=(800, 600)), svg(size=(800, 600))
    The report chart, which Jupyter shows.
to_frame(), points_frame()
    The rows and the special points as pandas DataFrames.
)";

const char* const StatesPngDoc = R"(png($self, /, scale=1, chart='report', size=(800, 600))
--

The steady states' report chart as PNG bytes: temperature above and cover
below against the luminosity factor, stable branches solid and unstable
ones dashed, each fold ringed and labelled with its factor, each species
named with its albedo. What ``plot()`` draws with Matplotlib.

Parameters
----------
scale : float, default 1
    Device pixels per pixel, from 1 to 4: ``size`` times ``scale`` pixels.
chart : {'report'}, default 'report'
    The only chart of the steady states; the window's draws sweeps.
size : pair of int, default (800, 600)
    Width and height in pixels at a scale of 1, from 320 x 240 to
    4096 x 4096; the layout fits its texts to it.

Returns
-------
bytes
    The PNG file's bytes.

Raises
------
TypeError
    For a scale that is not a number (a bool is not one), a chart that is
    not a str, or a size that is not a pair of integers.
ValueError
    For a scale outside 1 to 4, a size outside its range, or a chart other
    than 'report'.

Examples
--------
>>> import daisyworld
>>> png = daisyworld.states().png()
>>> int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
(800, 600)
)";

const char* const StatesSvgDoc = R"(svg($self, /, chart='report', size=(800, 600))
--

The steady states' report chart as SVG text, laid out at `size` as
``png()`` lays it out.

Examples
--------
>>> import daisyworld
>>> 'Cover (% of the planet)' in daisyworld.states().svg()
True
)";

// Kept in the extension, as the other results' methods are.
const char* const Source = R"py(
def _states_to_frame(self):
    """The rows as a pandas DataFrame, a column per array.

    Columns ``branch``, ``present``, ``luminosity``, ``stable``,
    ``stable_pass``, ``temperature``, ``if_no_life``, ``all_daisy``,
    ``daisy_1`` ... ``daisy_<n>``, ``local_1`` ... ``local_<n>``,
    ``max_eigenvalue`` and ``albedo``, copied, on a plain index of rows.
    When pandas cannot be imported, raises ImportError saying how to
    install it.

    Examples
    --------
    >>> import daisyworld
    >>> frame = daisyworld.states(species=1, black=0.5)
    >>> list(frame.to_frame().columns[:3])
    ['branch', 'present', 'luminosity']
    """
    pandas = _optional("pandas", "to_frame()", "pandas", "python3-pandas")
    columns = {}
    for name in ("branch", "present", "luminosity", "stable", "stable_pass", "temperature",
                 "if_no_life", "all_daisy"):
        columns[name] = getattr(self, name)
    for name, values in (("daisy", self.daisy), ("local", self.local)):
        for k in range(values.shape[1]):
            columns[f"{name}_{k + 1}"] = values[:, k]
    columns["max_eigenvalue"] = self.max_eigenvalue
    columns["albedo"] = self.albedo
    return pandas.DataFrame(columns, copy=True)


def _states_points_frame(self):
    """The special points as a pandas DataFrame: kind, luminosity, branch, species.

    When pandas cannot be imported, raises ImportError saying how to
    install it.
    """
    pandas = _optional("pandas", "points_frame()", "pandas", "python3-pandas")
    return pandas.DataFrame(dict(self.points), copy=True)


_states_plot = _plot_method(
    "steady states", "the luminosity factor",
    "; stable states solid, unstable ones dashed; each fold ringed in both panels and its "
    "factor written beside it",
    "states()", "Luminosity (\u00d7 reference)")


for _name, _method in (("to_frame", _states_to_frame), ("points_frame", _states_points_frame),
                       ("plot", _states_plot)):
    _method.__name__ = _name
    _method.__qualname__ = f"StatesResult.{_name}"
    setattr(StatesResult, _name, _method)
del _name, _method, _states_to_frame, _states_points_frame, _states_plot
)py";

// A column of the rows, for a property.
auto ColumnOf(const char* name) {
    return [name](const StatesResult& r) { return r.Columns()[name]; };
}

}  // namespace

void AddStates(py::module_& module) {
    py::class_<StatesResult> result(module, "StatesResult", StatesResultDoc);
    DefPickle(result);
    for (const char* name :
         {"branch", "present", "luminosity", "stable", "stable_pass", "temperature", "if_no_life",
          "all_daisy", "daisy", "local", "max_eigenvalue", "albedo"})
        result.def_property_readonly(name, ColumnOf(name));
    result.def_property_readonly("points", &StatesResult::Points)
        .def_property_readonly("continua", &StatesResult::Continua)
        .def_property_readonly("albedos",
                               [](const StatesResult& r) {
                                   py::list albedos;
                                   for (const double a : r.Request().planet.Albedos)
                                       albedos.append(a);
                                   return py::tuple(albedos);
                               })
        .def_property_readonly("floor",
                               [](const StatesResult& r) { return r.Request().planet.Floor; })
        .def_property_readonly(
            "luminosity_range",
            [](const StatesResult& r) { return py::make_tuple(r.Request().from, r.Request().to); })
        .def_property_readonly("resolution",
                               [](const StatesResult& r) { return r.Request().resolution; })
        .def("__repr__", &StatesResult::Repr, "The planet and the range the states are of.")
        .def("png", &StatesResult::Png, py::arg("scale") = 1, py::arg("chart") = "report",
             py::arg("size") = py::make_tuple(ReportSize::DefaultWidth, ReportSize::DefaultHeight),
             StatesPngDoc)
        .def("svg", &StatesResult::Svg, py::arg("chart") = "report",
             py::arg("size") = py::make_tuple(ReportSize::DefaultWidth, ReportSize::DefaultHeight),
             StatesSvgDoc)
        .def(
            "_repr_png_",
            [](StatesResult& r) {
                return r.Png(py::int_(1), py::str("report"),
                             py::make_tuple(ReportSize::DefaultWidth, ReportSize::DefaultHeight));
            },
            "The report chart as PNG bytes, for Jupyter and IPython; the same as ``png()``.")
        .def(
            "_repr_svg_",
            [](StatesResult& r) {
                return r.Svg(py::str("report"),
                             py::make_tuple(ReportSize::DefaultWidth, ReportSize::DefaultHeight));
            },
            "The report chart as SVG text, for Jupyter and IPython; the same as ``svg()``.")
        .def(
            "_report", [](const StatesResult& r) { return ReportObject(r.Report()); },
            "What the report chart and plot() draw, for plot().");

    const SweepParameters defaults;
    module.def(
        "states",
        [](const py::object& species, const py::object& white, const py::object& black,
           const py::object& albedos, const py::object& floor, const py::object& luminosity,
           const py::object& resolution, const py::object& deathRate, const py::object& insulation,
           const py::object& optimumTemp, const py::object& growthCoefficient,
           const py::object& seedCover, const py::object& bareAlbedo) {
            py::dict named;
            named["species"] = species;
            named["white"] = white;
            named["black"] = black;
            named["albedos"] = albedos;
            named["floor"] = floor;
            named["luminosity"] = luminosity;
            named["resolution"] = resolution;
            named["death_rate"] = deathRate;
            named["insulation"] = insulation;
            named["optimum_temperature"] = optimumTemp;
            named["growth_coefficient"] = growthCoefficient;
            named["seed_cover"] = seedCover;
            named["bare_albedo"] = bareAlbedo;
            ResultCall call = CallOf("states", named);
            StatesArguments arguments;
            arguments.species = species;
            arguments.white = white;
            arguments.black = black;
            arguments.albedos = albedos;
            arguments.floor = floor;
            arguments.luminosity = luminosity;
            arguments.resolution = resolution;
            arguments.deathRate = deathRate;
            arguments.insulation = insulation;
            arguments.optimumTemp = optimumTemp;
            arguments.growthCoefficient = growthCoefficient;
            arguments.seedCover = seedCover;
            arguments.bareAlbedo = bareAlbedo;
            StatesRequest request = ReadStates(arguments);
            const TStateDiagram diagram = Interruptibly([&](const std::atomic<bool>& stop) {
                return TraceStates(request.planet, request.from, request.to, request.resolution,
                                   &stop);
            });
            for (const auto& [i, j] : diagram.Continua) {
                const std::string message =
                    "species " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                    " coexist on a continuum of steady states (equal albedos or no insulation), "
                    "which no branch lists";
                if (PyErr_WarnEx(PyExc_RuntimeWarning, message.c_str(), 1) != 0)
                    throw py::error_already_set();
            }
            StatesResult result(std::move(request), diagram);
            result.SetCall(std::move(call));
            return result;
        },
        py::arg("species") = defaults.species, py::arg("white") = defaults.white,
        py::arg("black") = defaults.black, py::arg("albedos") = py::none(),
        py::arg("floor") = py::none(), py::arg("luminosity") = py::make_tuple(0.4, 2.4),
        py::arg("resolution") = 0.001, py::arg("death_rate") = defaults.deathRate,
        py::arg("insulation") = defaults.insulation,
        py::arg("optimum_temperature") = defaults.optimumTemp,
        py::arg("growth_coefficient") = defaults.growthCoefficient,
        py::arg("seed_cover") = defaults.seedCover, py::arg("bare_albedo") = defaults.bareAlbedo,
        StatesDoc);
    py::exec(Source, module.attr("__dict__"));
}
