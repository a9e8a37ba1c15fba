#include "resultmethods.h"

#include <pybind11/eval.h>

#include <cstdint>

#include "tsweep.h"

namespace py = pybind11;

namespace {

// Kept in the extension rather than in a .py file beside it, so that the
// module stays one file wherever it is imported from: the build folder, the
// Debian package or a wheel. Matplotlib and pandas are imported by the
// methods that need them, so that the module itself needs neither.
const char* const Source = R"py(
def _optional(module, method, project, debian_package):
    """Import an optional dependency of `method`, or say how to install it."""
    import importlib
    try:
        return importlib.import_module(module)
    except ImportError as error:
        raise ImportError(
            f"{method} needs {project}, which cannot be imported: install it with "
            f"`pip install {project.lower()}` or `apt install {debian_package}`") from error


def _plot(result, x, x_label):
    figure_module = _optional("matplotlib.figure", "plot()", "Matplotlib",
                              "python3-matplotlib")
    figure = figure_module.Figure(figsize=(9, 6), layout="constrained")
    temperature, cover = figure.subplots(2, 1, sharex=True)
    if_no_life, planet, all_daisy = _SERIES_NAMES[:3]
    # The planet's curves in colours of their own, so that the species take
    # Matplotlib's cycle from its first colour.
    temperature.plot(x, result.if_no_life, label=if_no_life, color="0.5", linestyle="--")
    temperature.plot(x, result.temperature, label=planet, color="tab:red")
    temperature.set_ylabel("Temperature (°C)")
    cover.plot(x, result.all_daisy, label=all_daisy, color="black")
    for k in range(result.daisy.shape[1]):
        cover.plot(x, result.daisy[:, k], label=_SERIES_NAMES[3 + k])
    cover.set_ylabel("Cover (%)")
    cover.set_xlabel(x_label)
    for axes in (temperature, cover):
        axes.grid(True, alpha=0.3)
        # Outside the panel: ten species' curves leave no corner free.
        axes.legend(loc="upper left", bbox_to_anchor=(1.01, 1), fontsize="small")
    figure.suptitle(result.caption, fontsize="medium")
    return figure


def _frame(result, index_name, index, planet, after=()):
    """The planet's columns, a column per species, then those `after`."""
    pandas = _optional("pandas", "to_frame()", "pandas", "python3-pandas")
    columns = dict(planet)
    for k in range(result.daisy.shape[1]):
        columns[f"daisy_{k + 1}"] = result.daisy[:, k]
    columns.update(after)
    return pandas.DataFrame(columns, index=pandas.Index(index, name=index_name), copy=True)


_STEP_LABEL = "Step (passes of the growth rule)"


def _sweep_plot(self):
    """Draw the sweep with Matplotlib: temperatures above, covers below.

    Both panels share the luminosity factor as their X axis, so that a
    sweep that heats, then cools draws its way back over its way up, and a
    sweep with memory shows its hysteresis loop. Matplotlib is needed; the
    module itself does not need it.

    Returns
    -------
    matplotlib.figure.Figure
        The figure, drawn with Matplotlib's object-oriented interface, not
        pyplot's current figure: two axes (temperature in degrees Celsius,
        cover in per cent), each with its legend, and the chart's caption
        as the title. ``figure.savefig("sweep.png")`` writes it; Jupyter
        shows it under ``%matplotlib inline``.

    Raises
    ------
    ImportError
        When Matplotlib cannot be imported; the message says how to install
        it.

    See Also
    --------
    png, svg : the chart as the window draws it.

    Examples
    --------
    >>> import daisyworld
    >>> figure = daisyworld.sweep().plot()
    >>> [axes.get_ylabel() for axes in figure.axes]
    ['Temperature (°C)', 'Cover (%)']
    """
    return _plot(self, self.luminosity, "Luminosity (factor of the model's reference)")


def _run_plot(self):
    """Draw the run with Matplotlib: temperatures above, covers below.

    Both panels share the step as their X axis. Matplotlib is needed; the
    module itself does not need it.

    Returns
    -------
    matplotlib.figure.Figure
        The figure, drawn with Matplotlib's object-oriented interface: two
        axes (temperature in degrees Celsius, cover in per cent), each with
        its legend, and the run's caption as the title.

    Raises
    ------
    ImportError
        When Matplotlib cannot be imported; the message says how to install
        it.

    Examples
    --------
    >>> import daisyworld
    >>> figure = daisyworld.run(steps=400, culls=[(200, 0.9)]).plot()
    >>> figure.axes[1].get_xlabel()
    'Step (passes of the growth rule)'
    """
    return _plot(self, self.step, _STEP_LABEL)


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


def _lattice_plot(self):
    """Draw the run with Matplotlib, as ``RunResult.plot`` draws a run.

    Temperatures above, covers (shares of all cells) below, both panels
    sharing the step as their X axis; returns the
    ``matplotlib.figure.Figure``. When Matplotlib cannot be imported, raises
    ImportError saying how to install it.
    """
    return _plot(self, self.step, _STEP_LABEL)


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

void AddResultMethods(py::module_& module) {
    py::list names;
    for (std::int32_t k = 1; k <= TSweep::SeriesCount; ++k) names.append(TSweep::SeriesName(k));
    module.attr("_SERIES_NAMES") = py::tuple(names);
    py::exec(Source, module.attr("__dict__"));
}
