"""What every result draws with Matplotlib and gives pandas: the report chart as
plot() draws it, the rows as a DataFrame, and the methods that attach them.

Matplotlib and pandas are imported by the methods that need them, so that
the package itself needs neither.
"""

from ._options import RUN

# png's and svg's defaults: the report chart, at the run tool's size.
SCALE = RUN.default("--scale", int)
CHART = RUN.default("--chart")
SIZE = RUN.pair("--size", int, "x")


def optional(module, method, project, debian_package):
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
        pyplot = optional("matplotlib.pyplot", "plot()", "Matplotlib", "python3-matplotlib")
        if panel is None:
            figure, pair = pyplot.subplots(2, 1, sharex=True, figsize=(9, 7),
                                           layout="constrained")
            return figure, dict(zip(_PANELS, pair))
        figure, one = pyplot.subplots(figsize=(9, 4.5), layout="constrained")
        return figure, {panel: one}
    axes_module = optional("matplotlib.axes", "plot()", "Matplotlib", "python3-matplotlib")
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


def plot_method(what, x, styles, example, x_title):
    def plot(self, ax=None, panel=None):
        return _draw_report(self, ax, panel)
    plot.__doc__ = _PLOT_DOC.format(what=what, x=x, styles=styles, example=example,
                                    x_title=x_title)
    return plot


def frame(result, index_name, index, planet, after=()):
    """The planet's columns, a column per species, then those `after`."""
    pandas = optional("pandas", "to_frame()", "pandas", "python3-pandas")
    columns = dict(planet)
    for k in range(result.daisy.shape[1]):
        columns[f"daisy_{k + 1}"] = result.daisy[:, k]
    columns.update(after)
    return pandas.DataFrame(columns, index=pandas.Index(index, name=index_name), copy=True)


def run_planet(result):
    return [("luminosity", result.luminosity), ("if_no_life", result.if_no_life),
            ("temperature", result.temperature), ("all_daisy", result.all_daisy)]


def attach(result, name, method):
    method.__name__ = name
    method.__qualname__ = f"{result.__name__}.{name}"
    setattr(result, name, method)


def attach_pictures(result, png_doc, svg_doc):
    """Give `result` png() and svg() with their documentation, over the compiled ones."""
    png_of, svg_of = result.png, result.svg

    def png(self, scale=SCALE, chart=CHART, size=SIZE):
        return png_of(self, scale, chart, size)

    def svg(self, chart=CHART, size=SIZE):
        return svg_of(self, chart, size)

    png.__doc__ = png_doc
    svg.__doc__ = svg_doc
    attach(result, "png", png)
    attach(result, "svg", svg)
