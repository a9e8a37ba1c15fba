"""plot() and to_frame() on the results: Matplotlib and pandas, when installed."""

import re
import textwrap

import numpy as np
import pytest

import daisyworld

SWEEP_X_TITLE = "Luminosity (× reference)"
RUN_X_TITLE = "Step"

# (make the result, the X axis's attribute, its title), for each kind of
# result; the attribute None where curves are cut into pieces.
RESULTS = [
    pytest.param(lambda: daisyworld.sweep(species=3, white=0.75, black=0.25), "luminosity",
                 SWEEP_X_TITLE, id="sweep"),
    pytest.param(lambda: daisyworld.sweep(memory=True, heat_then_cool=True,
                                          luminosity=(0.6, 2.4), points=181),
                 None, SWEEP_X_TITLE, id="loop"),
    pytest.param(lambda: daisyworld.sweep(species=0), "luminosity", SWEEP_X_TITLE,
                 id="sweep-no-species"),
    pytest.param(lambda: daisyworld.run(steps=400, culls=[(200, 0.9)], every=3), "step",
                 RUN_X_TITLE, id="run"),
    pytest.param(lambda: daisyworld.run(species=10, white=0.9, black=0.1, steps=50,
                                        luminosity=(0.8, 1.2)), "step", RUN_X_TITLE,
                 id="run-ten-species-heating"),
    pytest.param(lambda: daisyworld.lattice(species=3, size=(20, 20), steps=60, every=4), "step",
                 RUN_X_TITLE, id="lattice"),
    pytest.param(lambda: daisyworld.states(), None, SWEEP_X_TITLE, id="states"),
]


def same_bits(a, b):
    a, b = np.asarray(a), np.asarray(b)
    return a.shape == b.shape and a.dtype == b.dtype and a.tobytes() == b.tobytes()


@pytest.fixture
def pyplot():
    """Matplotlib's pyplot on the Agg backend, its figures closed after the test."""
    matplotlib = pytest.importorskip("matplotlib", reason="plot() needs Matplotlib")
    matplotlib.use("Agg")
    import matplotlib.pyplot
    yield matplotlib.pyplot
    matplotlib.pyplot.close("all")


def suptitle(figure):
    # Figure.get_suptitle arrived in Matplotlib 3.8.
    getter = getattr(figure, "get_suptitle", None)
    return getter() if getter else figure._suptitle.get_text() if figure._suptitle else ""


def labelled(axes):
    """The lines a legend of their own would name: one a curve."""
    return {line.get_label(): line for line in axes.get_lines()
            if not line.get_label().startswith("_")}


def legend_texts(axes):
    return [text.get_text() for text in axes.get_legend().get_texts()]


# The report chart's legend: each curve's sample line, then its name.
LEGEND_ENTRY = re.compile(r'<path d="[^"]*" fill="none" stroke="(#[0-9A-F]{6})"[^>]*/>\n'
                          r'<text [^>]*>([^<]*)</text>')


def report_legend(result):
    """The report chart's legend: each name with its colour."""
    return {name: colour.lower() for colour, name in LEGEND_ENTRY.findall(result.svg())}


@pytest.mark.parametrize("make, x_name, x_title", RESULTS)
def test_plot_draws_the_report_chart_on_two_panels_sharing_x(pyplot, make, x_name, x_title):
    result = make()
    before = pyplot.get_fignums()
    temperature, cover = result.plot()

    # A pyplot figure, so that plt.show() in a script shows it.
    assert temperature.figure is cover.figure
    assert pyplot.get_fignums() == before + [temperature.figure.number]
    assert temperature.get_ylabel() == "Temperature (°C)"
    assert cover.get_ylabel() == "Cover (% of the planet)"
    assert cover.get_xlabel() == x_title and temperature.get_xlabel() == ""
    assert temperature.get_shared_x_axes().joined(temperature, cover)
    title = suptitle(temperature.figure)
    assert title and title == getattr(result, "caption", title)

    species = [name for name in report_legend(result) if name.startswith("Daisy ")]
    assert len(species) == result.daisy.shape[1]
    assert list(labelled(temperature))[:2] == ["Temperature", "If no life"]
    assert list(labelled(cover))[:1 + len(species)] == ["All daisy", *species]
    assert legend_texts(temperature)[:3] == ["Temperature", "If no life", "optimum 22.5 °C"]
    assert legend_texts(cover)[:1 + len(species)] == ["All daisy", *species]
    if x_name is not None:
        x = getattr(result, x_name)
        curves = {temperature: [("Temperature", result.temperature),
                                ("If no life", result.if_no_life)],
                  cover: [("All daisy", result.all_daisy)]
                         + [(name, result.daisy[:, k]) for k, name in enumerate(species)]}
        for axes, expected in curves.items():
            lines = labelled(axes)
            for name, values in expected:
                assert np.array_equal(lines[name].get_xdata(), x), name
                assert same_bits(lines[name].get_ydata(), values), name


@pytest.mark.parametrize("make", [param.values[0] for param in RESULTS],
                         ids=[param.id for param in RESULTS])
def test_plot_takes_the_report_charts_colours_and_dashes(pyplot, make):
    from matplotlib.colors import to_hex
    result = make()
    report = report_legend(result)
    temperature, cover = result.plot()
    drawn = {**labelled(temperature), **labelled(cover)}
    curves = [name for name in report
              if name.startswith(("Temperature", "If no life", "All daisy", "Daisy "))]
    assert curves and set(curves) <= set(drawn)
    for name in curves:
        assert to_hex(drawn[name].get_color()) == report[name], name

    # Every piece of every curve but the lifeless planet's.
    styles = {line.get_linestyle() for axes in (temperature, cover) for line in axes.get_lines()
              if line.get_label().lstrip("_") in set(curves) - {"If no life"}
              and len(line.get_xdata()) > 1}
    means = [name for name in ("rising", "falling", "stable", "unstable") if name in report]
    # Dashed pieces where the report's legend says what dashed means.
    assert styles == ({"-", "--"} if means else {"-"})
    assert drawn["If no life"].get_linestyle() == "--"
    assert set(means) <= set(legend_texts(cover))


def test_plot_rings_the_folds_of_the_steady_states(pyplot):
    result = daisyworld.states()
    temperature, cover = result.plot()
    folds = result.points["luminosity"][result.points["kind"] == "fold"]
    assert len(folds) == 2
    for axes in (temperature, cover):
        (rings,) = [line for line in axes.get_lines() if line.get_label() == "fold"]
        assert same_bits(rings.get_xdata(), folds) and rings.get_marker() == "o"
    assert sorted(text.get_text() for text in temperature.texts) == [f"{x:.3f}" for x in folds]


@pytest.mark.parametrize("panel, shown", [(None, "temperature"), ("temperature", "temperature"),
                                          ("cover", "cover")])
def test_plot_draws_one_panel_on_one_axes(pyplot, panel, shown):
    result = daisyworld.run(steps=100, luminosity=(0.8, 1.2))
    figure, axes = pyplot.subplots()
    assert result.plot(axes, panel) is axes
    assert axes.get_xlabel() == "Step"
    names = list(labelled(axes))
    if shown == "temperature":
        assert axes.get_ylabel() == "Temperature (°C)"
        assert names[:2] == ["Temperature", "If no life"] and "All daisy" not in names
    else:
        assert axes.get_ylabel() == "Cover (% of the planet)"
        assert names[0] == "All daisy" and "Temperature" not in names
        # The run's luminosity, which changes, on a scale of its own.
        (twin,) = [other for other in figure.axes if other is not axes]
        assert twin.get_ylabel() == "Luminosity (× reference)"
        assert same_bits(twin.get_lines()[0].get_ydata(), result.luminosity)
    # The caller's figure is the caller's to title.
    assert suptitle(figure) == ""


def test_plot_draws_both_panels_on_a_pair_of_axes(pyplot):
    figure, pair = pyplot.subplots(1, 2)
    result = daisyworld.sweep(species=1)
    assert result.plot(ax=pair) == (pair[0], pair[1])
    assert [axes.get_ylabel() for axes in pair] == ["Temperature (°C)",
                                                    "Cover (% of the planet)"]
    # Side by side, each has the X axis's title.
    assert [axes.get_xlabel() for axes in pair] == [SWEEP_X_TITLE] * 2
    # One panel alone: a figure of its own.
    alone = result.plot(panel="cover")
    assert alone.figure is not figure and alone.get_ylabel() == "Cover (% of the planet)"


@pytest.mark.parametrize("ax, panel, error, message", [
    (42, None, TypeError, "ax must be a Matplotlib Axes, a pair of them (temperature, cover) or "
                          "None, not int"),
    ("single", None, TypeError, "ax must be a Matplotlib Axes, a pair of them (temperature, "
                                "cover) or None, not tuple"),
    ("three", None, TypeError, "ax must be a Matplotlib Axes, a pair of them (temperature, "
                               "cover) or None, not list"),
    ("pair", "cover", TypeError, "panel chooses what one Axes shows; a pair of Axes shows both "
                                 "panels"),
    (None, "Temperature", ValueError, "panel must be 'temperature', 'cover' or None, not "
                                      "'Temperature'"),
    ("one", "x", ValueError, "panel must be 'temperature', 'cover' or None, not 'x'"),
], ids=repr)
def test_plot_refuses_axes_it_cannot_draw_on(pyplot, ax, panel, error, message):
    _, grid = pyplot.subplots(1, 3)
    given = {"one": grid[0], "single": (grid[0],), "three": list(grid), "pair": grid[:2]}
    before = pyplot.get_fignums()
    with pytest.raises(error) as caught:
        daisyworld.sweep().plot(ax=given.get(ax, ax), panel=panel)
    assert str(caught.value) == message
    assert pyplot.get_fignums() == before


@pytest.mark.parametrize("kwargs", [
    {},
    dict(species=10, white=0.9, black=0.1, heat_then_cool=True),
    dict(memory=True, death_rate=0.4, luminosity=(0.6, 1.6), points=51),
    dict(white=1, black=0, optimum_temperature=25.0, seed_cover=0.02),
], ids=["default", "ten-species", "memory-range", "constants"])
def test_a_sweeps_caption_is_its_charts(kwargs):
    result = daisyworld.sweep(**kwargs)
    assert f">{result.caption}<" in result.svg(chart="window")


def test_sweep_to_frame_has_a_column_per_array():
    pandas = pytest.importorskip("pandas", reason="to_frame() needs pandas")
    result = daisyworld.sweep(species=3, white=0.75, black=0.25, heat_then_cool=True)
    frame = result.to_frame()

    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == ["x", "luminosity", "if_no_life", "temperature", "all_daisy",
                                   "daisy_1", "daisy_2", "daisy_3", "passes"]
    assert frame.index.name == "point"
    assert same_bits(frame.index.to_numpy(), np.arange(101, dtype=np.int64))
    for name in ["x", "luminosity", "if_no_life", "temperature", "all_daisy", "passes"]:
        assert same_bits(frame[name].to_numpy(), getattr(result, name)), name
    for k in range(3):
        assert same_bits(frame[f"daisy_{k + 1}"].to_numpy(), result.daisy[:, k]), k


@pytest.mark.parametrize("make, after", [
    (lambda: daisyworld.run(species=2, steps=400, culls=[(200, 0.9)], every=7), []),
    (lambda: daisyworld.lattice(size=(20, 20), steps=100, every=7), ["mean_local_temperature"]),
], ids=["run", "lattice"])
def test_a_runs_frame_is_indexed_by_the_step(make, after):
    pandas = pytest.importorskip("pandas", reason="to_frame() needs pandas")
    result = make()
    frame = result.to_frame()

    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == ["luminosity", "if_no_life", "temperature", "all_daisy",
                                   "daisy_1", "daisy_2", *after]
    assert frame.index.name == "step"
    assert same_bits(frame.index.to_numpy(), result.step)
    for name in ["luminosity", "if_no_life", "temperature", "all_daisy", *after]:
        assert same_bits(frame[name].to_numpy(), getattr(result, name)), name
    for k in range(2):
        assert same_bits(frame[f"daisy_{k + 1}"].to_numpy(), result.daisy[:, k]), k


@pytest.mark.parametrize("make", [lambda: daisyworld.sweep(species=0),
                                  lambda: daisyworld.run(species=0, steps=5)],
                         ids=["sweep", "run"])
def test_a_frame_is_a_copy_the_caller_may_change(make):
    pytest.importorskip("pandas", reason="to_frame() needs pandas")
    result = make()
    frame = result.to_frame()
    assert not any(column.startswith("daisy_") for column in frame.columns)
    frame.iloc[0, frame.columns.get_loc("temperature")] = 1000.0
    assert result.temperature[0] != 1000.0


# (method, module it needs, what the message tells to install)
MISSING = [
    pytest.param("plot", "matplotlib", ["pip install matplotlib",
                                        "apt install python3-matplotlib"], id="plot"),
    pytest.param("to_frame", "pandas", ["pip install pandas", "apt install python3-pandas"],
                 id="to_frame"),
]


@pytest.mark.parametrize("result", ["daisyworld.sweep()", "daisyworld.run(steps=5)"],
                         ids=["sweep", "run"])
@pytest.mark.parametrize("method, module, advice", MISSING)
def test_without_the_library_the_method_says_what_to_install(python_child, result, method,
                                                              module, advice):
    # None in sys.modules makes every import of the library fail, as if it
    # were not installed; the module itself must still import and run.
    script = textwrap.dedent(f"""
        import sys
        sys.modules[{module!r}] = None
        import daisyworld
        result = {result}
        try:
            result.{method}()
        except ImportError as error:
            print(error)
        else:
            print("no ImportError")
    """)
    done = python_child(script)
    assert done.returncode == 0, done.stderr
    for words in advice:
        assert words in done.stdout, done.stdout


def test_the_libraries_are_imported_only_when_needed(python_child):
    done = python_child("import sys, daisyworld\n"
                        "daisyworld.sweep(); daisyworld.run(steps=5)\n"
                        "print(sorted({'matplotlib', 'pandas'} & set(sys.modules)))")
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "[]"
