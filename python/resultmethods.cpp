#include "resultmethods.h"

#include <pybind11/eval.h>

#include <QByteArray>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "arguments.h"
#include "chartscale.h"
#include "colourmap.h"
#include "daisychart.h"
#include "frozenarray.h"
#include "pythontexts.h"
#include "reportof.h"
#include "reportpicture.h"
#include "resultcall.h"
#include "tdaisywld.h"

namespace py = pybind11;

namespace {

// Beyond this a picture of the report chart at a scale of 4 takes over a
// gigabyte.
constexpr std::int64_t MaxSide = 4096;

double ReadScale(const py::handle& scale) {
    const PyNumberMethods* number = Py_TYPE(scale.ptr())->tp_as_number;
    if (IsBool(scale) || py::isinstance<py::str>(scale) ||
        !(PyIndex_Check(scale.ptr()) || (number != nullptr && number->nb_float != nullptr)))
        throw py::type_error("scale must be a number, not " + TypeName(scale));
    const double value = py::float_(py::reinterpret_borrow<py::object>(scale));
    if (!(value >= ChartScale::Min && value <= ChartScale::Max))
        throw py::value_error("scale must be a number from 1 to 4, not " + ::Repr(value));
    return value;
}

// A side of the report chart, from its digits; out of any range when they
// do not fit.
std::int64_t Side(const py::handle& value) {
    const std::string digits = WholeText("size", value, "be a pair (width, height) of integers");
    std::int64_t side = -1;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), side);
    if (problem != std::errc() || end != digits.data() + digits.size())
        return digits.front() == '-' ? -1 : MaxSide + 1;
    return side;
}

std::pair<std::int64_t, std::int64_t> ReadSize(const py::handle& size) {
    const bool pair =
        (py::isinstance<py::tuple>(size) || py::isinstance<py::list>(size)) && py::len(size) == 2;
    if (!pair)
        throw py::type_error("size must be a pair (width, height) of integers, not " +
                             TypeName(size));
    const auto sides = py::reinterpret_borrow<py::sequence>(size);
    return std::pair{Side(sides[0]), Side(sides[1])};
}

std::string Hex(FigureColour colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(colour & 0xFFFFFF));
    return text;
}

const char* RoleName(CurveRole role) {
    switch (role) {
        case CurveRole::Temperature:
            return "temperature";
        case CurveRole::IfNoLife:
            return "if_no_life";
        case CurveRole::AllDaisy:
            return "all_daisy";
        case CurveRole::Species:
            break;
    }
    return "species";
}

// Kept in the extension rather than in a .py file beside it, so that the
// module stays one file wherever it is imported from: the build folder, the
// Debian package or a wheel. Matplotlib and pandas are imported by the
// methods that need them, so that the module itself needs neither.
const char* const Source = R"py(
def _rebuild(function, arguments):
    """Make a result's call again: how pickle and copy rebuild a result."""
    if function not in ("sweep", "run", "lattice", "states"):
        raise ValueError(f"no result of daisyworld comes from {function!r}")
    return globals()[function](**arguments)


def _optional(module, method, project, debian_package):
    """Import an optional dependency of `method`, or say how to install it."""
    import importlib
    try:
        return importlib.import_module(module)
    except ImportError as error:
        raise ImportError(
            f"{method} needs {project}, which cannot be imported: install it with "
            f"`pip install {project.lower()}` or `apt install {debian_package}`") from error


_TEMPERATURE_TITLE = "Temperature (°C)"
_COVER_TITLE = "Cover (% of the planet)"
_PANELS = ("temperature", "cover")
# The report chart's widths are in CSS pixels, 96 an inch; Matplotlib's in
# points, 72 an inch.
_POINTS_PER_PIXEL = 0.75


def _report_axes(ax, panel):
    """The axes to draw each panel on, by panel name; a figure made when `ax` is None."""
    if panel is not None and panel not in _PANELS:
        raise ValueError(f"panel must be 'temperature', 'cover' or None, not {panel!r}")
    if ax is None:
        pyplot = _optional("matplotlib.pyplot", "plot()", "Matplotlib", "python3-matplotlib")
        if panel is None:
            figure, pair = pyplot.subplots(2, 1, sharex=True, figsize=(9, 7),
                                           layout="constrained")
            return figure, dict(zip(_PANELS, pair))
        figure, one = pyplot.subplots(figsize=(9, 4.5), layout="constrained")
        return figure, {panel: one}
    axes_module = _optional("matplotlib.axes", "plot()", "Matplotlib", "python3-matplotlib")
    if isinstance(ax, axes_module.Axes):
        return None, {panel or "temperature": ax}
    try:
        pair = list(ax)
    except TypeError:
        pair = None
    if pair is None or len(pair) != 2 or not all(isinstance(a, axes_module.Axes) for a in pair):
        raise TypeError("ax must be a Matplotlib Axes, a pair of them (temperature, cover) or "
                        f"None, not {type(ax).__name__}")
    if panel is not None:
        raise TypeError("panel chooses what one Axes shows; a pair of Axes shows both panels")
    return None, dict(zip(_PANELS, pair))


def _draw_report(result, ax, panel):
    """Draw `result`'s report chart on Matplotlib's axes: see the plot methods."""
    figure, drawn = _report_axes(ax, panel)
    from matplotlib.lines import Line2D
    report = result._report()
    text = report["text_colour"]
    folds_x, folds_temperature, folds_cover = report["folds"]
    # A run's luminosity, when it changes, on a scale of its own beside the
    # cover; the legends then stand clear of that scale's ticks and title.
    schedule = report["schedule"] is not None and "cover" in drawn
    legend_x = 1.16 if schedule else 1.01
    for name, axes in drawn.items():
        handles = []
        for curve in report["curves"]:
            if curve["panel"] != name:
                continue
            style = dict(color=curve["colour"], linewidth=curve["width"] * _POINTS_PER_PIXEL)
            # One legend entry a curve, however many pieces draw it: the
            # others' labels start with "_", which a legend leaves out.
            label = curve["name"]
            for piece in curve["pieces"]:
                axes.plot(piece["x"], piece["y"], linestyle="--" if piece["dashed"] else "-",
                          label=label, **style)
                label = "_" + curve["name"]
            handles.append(Line2D([], [], label=curve["name"],
                                  linestyle="--" if curve["role"] == "if_no_life" else "-",
                                  **style))
        if name == "temperature" and report["optimum"] is not None:
            handles.append(axes.axhline(report["optimum"], color=report["optimum_colour"],
                                        linestyle=":", linewidth=1 * _POINTS_PER_PIXEL,
                                        label=report["optimum_label"]))
        for means, dash in ((report["solid_means"], "-"), (report["dashed_means"], "--")):
            if means:
                handles.append(Line2D([], [], color=text, linestyle=dash, label=means,
                                      linewidth=1.5 * _POINTS_PER_PIXEL))
        if len(folds_x):
            y = folds_temperature if name == "temperature" else folds_cover
            handles.append(axes.plot(folds_x, y, linestyle="none", marker="o", markersize=7,
                                     markerfacecolor="none", markeredgecolor=text,
                                     label="fold")[0])
            if name == "temperature":
                for x, t in zip(folds_x, folds_temperature):
                    axes.annotate(f"{x:.3f}", (x, t), textcoords="offset points",
                                  xytext=(5, 5), fontsize="small", color=text)
        if name == "cover" and schedule:
            luminosity = axes.twinx()
            handles += luminosity.plot(*report["schedule"], color=report["schedule_colour"],
                                       linewidth=1.2 * _POINTS_PER_PIXEL,
                                       label="Luminosity (right)")
            luminosity.set_ylabel("Luminosity (\u00d7 reference)",
                                  color=report["schedule_colour"])
        axes.set_ylabel(_TEMPERATURE_TITLE if name == "temperature" else _COVER_TITLE)
        axes.grid(True, alpha=0.3)
        # Outside the panel: ten species' curves leave no corner free.
        axes.legend(handles=handles, loc="upper left", bbox_to_anchor=(legend_x, 1),
                    fontsize="small")
    # The X axis's title under the lowest panel, and under the upper one when
    # it does not share that axis.
    lowest = drawn.get("cover", next(iter(drawn.values())))
    lowest.set_xlabel(report["x_title"])
    upper = drawn.get("temperature")
    if upper is not None and upper is not lowest and not upper.get_shared_x_axes().joined(
            upper, lowest):
        upper.set_xlabel(report["x_title"])
    if figure is not None:
        figure.suptitle(report["title"], fontsize="medium")
    if len(drawn) == 1:
        return next(iter(drawn.values()))
    return drawn["temperature"], drawn["cover"]


_PLOT_DOC = """Draw the {what} with Matplotlib, as the report chart draws it.

    Temperatures above, covers below, both against {x}: the same
    curves, colours and dashes as ``png()`` and ``svg()`` (each species in
    viridis by its albedo's rank, the darkest daisy darkest; "If no life"
    dashed{styles}), axis titles "Temperature (°C)" and "Cover (% of the
    planet)", and a legend in each panel naming each species with its
    albedo ("Daisy 1, albedo 0.2"). Matplotlib is needed; the module itself
    does not need it.

    Parameters
    ----------
    ax : matplotlib.axes.Axes, pair of Axes, or None, default None
        Where to draw: a pair (temperature, cover) draws both panels;
        one Axes draws `panel`; None makes a figure with
        ``matplotlib.pyplot.subplots(2, 1, sharex=True)`` (one panel when
        `panel` is given), titled with the caption, which ``plt.show()``
        shows.
    panel : {{'temperature', 'cover'}} or None, default None
        The panel one Axes shows; None is the temperature. Not with a pair.

    Returns
    -------
    tuple of matplotlib.axes.Axes, or matplotlib.axes.Axes
        The axes drawn on: (temperature, cover), or the one.

    Raises
    ------
    ImportError
        When Matplotlib cannot be imported; the message says how to install
        it.
    TypeError
        When `ax` is neither an Axes, a pair of them nor None, or `panel`
        is given with a pair.
    ValueError
        For a `panel` that is not one of the two.

    Examples
    --------
    >>> import daisyworld
    >>> temperature, cover = daisyworld.{example}.plot()
    >>> temperature.get_ylabel(), cover.get_xlabel()
    ('Temperature (°C)', '{x_title}')
    """


def _plot_method(what, x, styles, example, x_title):
    def plot(self, ax=None, panel=None):
        return _draw_report(self, ax, panel)
    plot.__doc__ = _PLOT_DOC.format(what=what, x=x, styles=styles, example=example,
                                    x_title=x_title)
    return plot


_sweep_plot = _plot_method(
    "sweep", "the luminosity factor",
    "; a sweep that turns back, as a memory loop does, rising solid and falling dashed",
    "sweep()", "Luminosity (\u00d7 reference)")
_run_plot = _plot_method(
    "run", "the step", "; a changing luminosity on a scale of its own beside the cover",
    "run(steps=400, culls=[(200, 0.9)])", "Step")
_lattice_plot = _plot_method(
    "lattice's run", "the step", "; covers are shares of all cells",
    "lattice(size=(20, 20), steps=50)", "Step")


def _frame(result, index_name, index, planet, after=()):
    """The planet's columns, a column per species, then those `after`."""
    pandas = _optional("pandas", "to_frame()", "pandas", "python3-pandas")
    columns = dict(planet)
    for k in range(result.daisy.shape[1]):
        columns[f"daisy_{k + 1}"] = result.daisy[:, k]
    columns.update(after)
    return pandas.DataFrame(columns, index=pandas.Index(index, name=index_name), copy=True)


def _sweep_to_frame(self):
    """The sweep's points as a pandas DataFrame, one row per point.

    Returns
    -------
    pandas.DataFrame
        Indexed by the point (named ``point``), with the columns ``x``,
        ``luminosity``, ``if_no_life``, ``temperature``, ``all_daisy``,
        ``daisy_1`` to ``daisy_<species>`` and ``passes``: the result's
        arrays, copied, in their units (degrees Celsius, per cent).

    Raises
    ------
    ImportError
        When pandas cannot be imported; the message says how to install it.

    Examples
    --------
    >>> import daisyworld
    >>> frame = daisyworld.sweep(species=3).to_frame()
    >>> list(frame.columns)
    ['x', 'luminosity', 'if_no_life', 'temperature', 'all_daisy', 'daisy_1', 'daisy_2', 'daisy_3', 'passes']
    >>> len(frame)
    101
    """
    return _frame(self, "point", range(len(self.x)),
                  [("x", self.x), ("luminosity", self.luminosity),
                   ("if_no_life", self.if_no_life), ("temperature", self.temperature),
                   ("all_daisy", self.all_daisy)],
                  [("passes", self.passes)])


def _run_to_frame(self):
    """The run's rows as a pandas DataFrame, one row per step kept.

    Returns
    -------
    pandas.DataFrame
        Indexed by the step (named ``step``), with the columns
        ``luminosity``, ``if_no_life``, ``temperature``, ``all_daisy`` and
        ``daisy_1`` to ``daisy_<species>``: the result's arrays, copied, in
        their units (degrees Celsius, per cent).

    Raises
    ------
    ImportError
        When pandas cannot be imported; the message says how to install it.

    Examples
    --------
    >>> import daisyworld
    >>> frame = daisyworld.run(steps=400, every=100).to_frame()
    >>> list(frame.index)
    [0, 100, 200, 300, 400]
    """
    return _frame(self, "step", self.step, _run_planet(self))


def _lattice_to_frame(self):
    """The run's rows as a pandas DataFrame, as ``RunResult.to_frame`` gives a run's.

    The columns are a run's, then ``mean_local_temperature``; the cells
    stay in ``frames``. When pandas cannot be imported, raises ImportError
    saying how to install it.

    >>> import daisyworld
    >>> frame = daisyworld.lattice(size=(20, 20), steps=100, every=50).to_frame()
    >>> list(frame.index), frame.columns[-1]
    ([0, 50, 100], 'mean_local_temperature')
    """
    return _frame(self, "step", self.step, _run_planet(self),
                  [("mean_local_temperature", self.mean_local_temperature)])


def _run_planet(result):
    return [("luminosity", result.luminosity), ("if_no_life", result.if_no_life),
            ("temperature", result.temperature), ("all_daisy", result.all_daisy)]


def _attach(result, name, method):
    method.__name__ = name
    method.__qualname__ = f"{result.__name__}.{name}"
    setattr(result, name, method)


_attach(SweepResult, "plot", _sweep_plot)
_attach(SweepResult, "to_frame", _sweep_to_frame)
_attach(RunResult, "plot", _run_plot)
_attach(RunResult, "to_frame", _run_to_frame)
_attach(LatticeResult, "plot", _lattice_plot)
_attach(LatticeResult, "to_frame", _lattice_to_frame)
# Only as the classes' methods.
del _attach, _sweep_plot, _sweep_to_frame, _run_plot, _run_to_frame, _lattice_plot
del _lattice_to_frame
)py";

}  // namespace

ChartChoice ReadChart(const py::handle& chart, const py::handle& size, const py::handle& scale,
                      bool hasWindowChart) {
    const char* const choices = hasWindowChart ? "'window' or 'report'" : "'report'";
    if (!py::isinstance<py::str>(chart))
        throw py::type_error(std::string("chart must be ") + choices + ", not " + TypeName(chart));
    const auto name = chart.cast<std::string>();
    ChartChoice choice;
    choice.window = name == "window";
    if (!(name == "report" || (choice.window && hasWindowChart)))
        throw py::value_error(std::string("chart must be ") + choices + ", not " +
                              py::repr(chart).cast<std::string>() +
                              (choice.window ? ": the window's chart draws sweeps and runs, "
                                               "not steady states"
                                             : ""));
    choice.size.scale = ReadScale(scale);
    const auto [width, height] = ReadSize(size);
    if (choice.window) {
        // The window's chart has the window's size; a size asked of it
        // would be silently not given.
        if (width != ReportSize::DefaultWidth || height != ReportSize::DefaultHeight)
            throw py::value_error("size is the report chart's: the window's chart is " +
                                  std::to_string(ChartWidth) + " x " + std::to_string(ChartHeight));
        return choice;
    }
    if (width < ReportSize::MinWidth || height < ReportSize::MinHeight || width > MaxSide ||
        height > MaxSide)
        throw py::value_error("size must be from " + std::to_string(ReportSize::MinWidth) + " x " +
                              std::to_string(ReportSize::MinHeight) + " to " +
                              std::to_string(MaxSide) + " x " + std::to_string(MaxSide) + ", not " +
                              py::str(size[py::int_(0)]).cast<std::string>() + " x " +
                              py::str(size[py::int_(1)]).cast<std::string>());
    choice.size.width = double(width);
    choice.size.height = double(height);
    return choice;
}

py::bytes ReportPngBytes(const ReportData& data, ReportSize size) {
    const std::optional<QByteArray> png = ReportPng(data, size);
    if (!png) throw std::runtime_error("the chart cannot be encoded as PNG");
    return {png->constData(), std::size_t(png->size())};
}

py::str ReportSvgText(const ReportData& data, ReportSize size) {
    return ReportSvg(data, size);
}

py::dict ReportObject(const ReportData& data) {
    std::vector<double> albedos;
    for (const ReportCurve& curve : data.curves)
        if (curve.role == CurveRole::Species) albedos.push_back(curve.albedo);
    const std::vector<FigureColour> colours = SpeciesColours(albedos);
    std::size_t species = 0;
    py::list curves;
    for (const ReportCurve& curve : data.curves) {
        const bool isSpecies = curve.role == CurveRole::Species;
        const CurveStroke stroke =
            StrokeOf(curve.role, isSpecies ? colours[species++] : ReportColours::Text);
        py::list pieces;
        for (const ReportPiece& piece : curve.pieces) {
            py::dict p;
            p["x"] = FrozenCopy(piece.x);
            p["y"] = FrozenCopy(piece.y);
            p["dashed"] = piece.dash == FigureDash::Dashed;
            p["arrows"] = piece.arrows;
            pieces.append(p);
        }
        py::dict c;
        c["name"] = curve.name;
        c["role"] = RoleName(curve.role);
        c["panel"] = curve.role == CurveRole::Temperature || curve.role == CurveRole::IfNoLife
                         ? "temperature"
                         : "cover";
        c["albedo"] = isSpecies ? py::object(py::float_(curve.albedo)) : py::none();
        c["colour"] = Hex(stroke.colour);
        c["width"] = stroke.width;
        c["pieces"] = pieces;
        curves.append(c);
    }
    py::dict report;
    report["title"] = data.title;
    report["x_title"] = AxisTitle(data.xAxis);
    report["curves"] = curves;
    report["optimum"] = data.optimum ? py::object(py::float_(*data.optimum)) : py::none();
    report["optimum_label"] =
        data.optimum ? "optimum " + ShortestText(*data.optimum) + " \u00B0C" : std::string();
    report["optimum_colour"] = Hex(ReportColours::Optimum);
    std::vector<double> foldX, foldTemperature, foldCover;
    for (const ReportFold& fold : data.folds) {
        foldX.push_back(fold.x);
        foldTemperature.push_back(fold.temperature);
        foldCover.push_back(fold.cover);
    }
    report["folds"] =
        py::make_tuple(FrozenCopy(foldX), FrozenCopy(foldTemperature), FrozenCopy(foldCover));
    report["text_colour"] = Hex(ReportColours::Text);
    report["solid_means"] = data.solidMeans;
    report["dashed_means"] = data.dashedMeans;
    report["schedule"] =
        data.scheduleX.empty()
            ? py::object(py::none())
            : py::object(py::make_tuple(FrozenCopy(data.scheduleX), FrozenCopy(data.scheduleY)));
    report["schedule_colour"] = Hex(ReportColours::Schedule);
    return report;
}

ResultCall CallOf(std::string function, const py::dict& arguments) {
    py::dict copied;
    try {
        copied = py::module_::import("copy").attr("deepcopy")(arguments);
    } catch (const py::error_already_set&) {
        copied = arguments;
    }
    return {std::move(function), copied};
}

void AddResultMethods(py::module_& module) {
    py::exec(Source, module.attr("__dict__"));
}
