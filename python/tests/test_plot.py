"""plot() and to_frame() on a sweep's and a run's results: Matplotlib and pandas, when installed."""

import textwrap

import numpy as np
import pytest

import daisyworld

SWEEP_X_LABEL = "Luminosity (factor of the model's reference)"
RUN_X_LABEL = "Step (passes of the growth rule)"

# (make the result, the X axis's attribute, its label), for each kind of result.
RESULTS = [
    pytest.param(lambda: daisyworld.sweep(species=3, white=0.75, black=0.25), "luminosity",
                 SWEEP_X_LABEL, id="sweep"),
    pytest.param(lambda: daisyworld.sweep(memory=True, heat_then_cool=True,
                                          luminosity=(0.6, 2.4), points=181),
                 "luminosity", SWEEP_X_LABEL, id="loop"),
    pytest.param(lambda: daisyworld.sweep(species=0), "luminosity", SWEEP_X_LABEL,
                 id="sweep-no-species"),
    pytest.param(lambda: daisyworld.run(steps=400, culls=[(200, 0.9)], every=3), "step",
                 RUN_X_LABEL, id="run"),
    pytest.param(lambda: daisyworld.run(species=10, white=0.9, black=0.1, steps=50), "step",
                 RUN_X_LABEL, id="run-ten-species"),
    pytest.param(lambda: daisyworld.lattice(species=3, size=(20, 20), steps=60, every=4), "step",
                 RUN_X_LABEL, id="lattice"),
]


def same_bits(a, b):
    a, b = np.asarray(a), np.asarray(b)
    return a.shape == b.shape and a.dtype == b.dtype and a.tobytes() == b.tobytes()


def suptitle(figure):
    # Figure.get_suptitle arrived in Matplotlib 3.8.
    getter = getattr(figure, "get_suptitle", None)
    return getter() if getter else figure._suptitle.get_text()


@pytest.mark.parametrize("make, x_name, x_label", RESULTS)
def test_plot_draws_temperatures_and_covers_over_one_axis(make, x_name, x_label):
    figure_module = pytest.importorskip("matplotlib.figure",
                                        reason="plot() needs Matplotlib")
    result = make()
    figure = result.plot()

    assert isinstance(figure, figure_module.Figure)
    assert len(figure.axes) == 2
    temperature, cover = figure.axes
    assert temperature.get_ylabel() == "Temperature (°C)"
    assert cover.get_ylabel() == "Cover (%)"
    assert cover.get_xlabel() == x_label
    assert temperature.get_shared_x_axes().joined(temperature, cover)
    assert suptitle(figure) == result.caption

    species = [f"Daisy {k}" for k in range(1, result.species + 1)]
    expected = {
        temperature: [("If no life", result.if_no_life), ("Temperature", result.temperature)],
        cover: [("All daisy", result.all_daisy)]
               + [(name, result.daisy[:, k]) for k, name in enumerate(species)],
    }
    x = getattr(result, x_name)
    for axes, curves in expected.items():
        legend = axes.get_legend()
        assert legend is not None, axes.get_ylabel()
        assert [text.get_text() for text in legend.get_texts()] == [name for name, _ in curves]
        lines = axes.get_lines()
        assert [line.get_label() for line in lines] == [name for name, _ in curves]
        for line, (name, values) in zip(lines, curves):
            assert same_bits(line.get_xdata(), x), name
            assert same_bits(line.get_ydata(), values), name


@pytest.mark.parametrize("make", [daisyworld.sweep, lambda: daisyworld.run(steps=5)],
                         ids=["sweep", "run"])
def test_plot_leaves_pyplot_alone(make):
    pyplot = pytest.importorskip("matplotlib.pyplot", reason="plot() needs Matplotlib")
    before = pyplot.get_fignums()
    make().plot()
    assert pyplot.get_fignums() == before


@pytest.mark.parametrize("kwargs", [
    {},
    dict(species=10, white=0.9, black=0.1, heat_then_cool=True),
    dict(memory=True, death_rate=0.4, luminosity=(0.6, 1.6), points=51),
    dict(white=1, black=0, optimum_temperature=25.0, seed_cover=0.02),
], ids=["default", "ten-species", "memory-range", "constants"])
def test_a_sweeps_caption_is_its_charts(kwargs):
    result = daisyworld.sweep(**kwargs)
    assert f">{result.caption}<" in result.svg()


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
