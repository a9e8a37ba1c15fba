"""The charts: the report chart a notebook shows, and the window's, the tools' byte for byte."""

import os
import struct
import subprocess
import sys

import pytest

import daisyworld

# Keyword arguments, and the export tool's options for the same chart: the
# caption shows the albedos as Python's repr writes them.
AGAINST_EXPORT = [
    pytest.param({}, [], id="default"),
    pytest.param(dict(species=10, white=0.9, black=0.1, heat_then_cool=True),
                 ["--species", "10", "--white", "0.9", "--black", "0.1", "--heat-then-cool"],
                 id="10-species-heat-then-cool"),
    pytest.param(dict(species=1, white=1, black=0.0),
                 ["--species", "1", "--white", "1.0", "--black", "0.0"], id="integer-albedo"),
]


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR"
    return struct.unpack(">II", data[16:24])


@pytest.mark.parametrize("kwargs, options", AGAINST_EXPORT)
def test_the_window_chart_is_the_export_tools_png(export_tool, tmp_path, kwargs, options):
    path = tmp_path / "chart.png"
    export_tool("--png", str(path), *options)
    result = daisyworld.sweep(**kwargs)

    window = result.png(chart="window")
    assert png_size(window) == (601, 305)
    assert window == path.read_bytes() == result.png(scale=1, chart="window", size=(800, 600))
    assert result._repr_png_() != window


# The export tool writes the SVG at a scale of 1 whatever its other options.
@pytest.mark.parametrize("kwargs, options", AGAINST_EXPORT[:2])
def test_the_window_chart_is_the_export_tools_svg(export_tool, tmp_path, kwargs, options):
    path = tmp_path / "chart.svg"
    export_tool("--svg", str(path), *options)
    result = daisyworld.sweep(**kwargs)

    assert result.svg(chart="window").encode("utf-8") == path.read_bytes()
    assert result._repr_svg_() != result.svg(chart="window")


def test_rates_reach_the_chart():
    default = daisyworld.sweep().png()
    assert daisyworld.sweep(death_rate=0.5).png() != default
    assert daisyworld.sweep(insulation=1e9).png() != default
    assert daisyworld.sweep(death_rate=0.5).svg() != daisyworld.sweep().svg()


# The window on a scaled screen: the export tool's picture at that scale.
@pytest.mark.parametrize("scale, size", [(1.5, (902, 458)), (2, (1202, 610)), (4, (2404, 1220))])
def test_a_scaled_png_is_the_export_tools_at_that_scale(export_tool, tmp_path, scale, size):
    path = tmp_path / "chart.png"
    export_tool("--png", str(path), "--scale", str(scale), "--species", "10", "--heat-then-cool")
    result = daisyworld.sweep(species=10, heat_then_cool=True)

    assert png_size(result.png(scale=scale, chart="window")) == size
    assert result.png(scale=scale, chart="window") == path.read_bytes()
    assert result.png(chart="window") != result.png(scale=scale, chart="window")


@pytest.mark.parametrize("scale", [0.5, 0, -1, 4.5, float("nan"), float("inf")])
def test_scales_outside_1_to_4_are_refused(scale):
    with pytest.raises(ValueError, match="scale must be a number from 1 to 4"):
        daisyworld.sweep().png(scale=scale)


def test_drawing_starts_qt_offscreen_and_leaves_the_process_as_it_was():
    # A display platform in the environment must neither abort the process
    # nor be used, and Qt must not change the C library's locale under Python.
    script = (
        "import locale, os, daisyworld\n"
        "before = locale.setlocale(locale.LC_ALL)\n"
        "data = daisyworld.sweep().png()\n"
        "assert locale.setlocale(locale.LC_ALL) == before, (before, locale.setlocale(locale.LC_ALL))\n"
        "assert os.environ['QT_QPA_PLATFORM'] == 'xcb'\n"
        "os.write(1, data)\n"
    )
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    done = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True,
                          timeout=60)
    assert done.returncode == 0, done.stderr.decode()
    assert done.stdout == daisyworld.sweep().png()


def test_drawing_says_nothing_of_a_desktop_session_it_does_not_have(python_child):
    # Qt warns that XDG_RUNTIME_DIR is not set; drawing offscreen does not use it.
    env = {k: v for k, v in os.environ.items() if k != "XDG_RUNTIME_DIR"}
    child = python_child("import daisyworld\nassert daisyworld.sweep().png()\n", env=env)
    assert child.returncode == 0 and child.stderr == ""


# --- The report chart -------------------------------------------------------

# (make the result, the X axis's title, its species' labels), for each kind
# of result.
REPORTS = [
    pytest.param(lambda: daisyworld.sweep(species=3, white=0.75, black=0.25),
                 "Luminosity (× reference)",
                 ["Daisy 1, albedo 0.25", "Daisy 2, albedo 0.5", "Daisy 3, albedo 0.75"],
                 id="sweep"),
    pytest.param(lambda: daisyworld.run(steps=400, culls=[(200, 0.9)], every=3), "Step",
                 ["Daisy 1, albedo 0.2", "Daisy 2, albedo 0.8"], id="run"),
    pytest.param(lambda: daisyworld.lattice(species=1, black=0.4, size=(20, 20), steps=60),
                 "Step", ["Daisy 1, albedo 0.4"], id="lattice"),
    pytest.param(lambda: daisyworld.states(albedos=(0.7, 0.3)), "Luminosity (× reference)",
                 ["Daisy 1, albedo 0.7", "Daisy 2, albedo 0.3"], id="states"),
]


@pytest.mark.parametrize("make, x_title, species", REPORTS)
def test_the_notebooks_picture_is_the_report_chart(make, x_title, species):
    result = make()

    assert png_size(result._repr_png_()) == (800, 600)
    assert result._repr_png_() == result.png()
    assert result.png() == result.png(scale=1, chart="report", size=(800, 600))
    assert png_size(result.png(scale=2, size=(640, 480))) == (1280, 960)
    svg = result._repr_svg_()
    assert svg == result.svg() and 'width="800" height="600"' in svg
    for text in ["Temperature (°C)", "Cover (% of the planet)", x_title, *species]:
        assert f">{text}</text>" in svg, text
    # Laid out again at another size, not scaled.
    assert 'width="320" height="240"' in result.svg(size=[320, 240])


def test_a_sweeps_report_chart_shows_what_made_it():
    default = daisyworld.sweep()
    assert daisyworld.sweep(death_rate=0.5).png() != default.png()
    assert "death rate 0.5" in daisyworld.sweep(death_rate=0.5).svg()
    # A loop's way back is dashed, as its legend says.
    loop = daisyworld.sweep(memory=True, heat_then_cool=True, luminosity=(0.6, 2.4), points=181)
    for text in ["rising", "falling"]:
        assert f">{text}</text>" in loop.svg() and f">{text}</text>" not in default.svg()


# (arguments of png, the error, its message); svg takes the same but scale.
CHART_ERRORS = [
    (dict(chart="x"), ValueError, "chart must be 'window' or 'report', not 'x'"),
    (dict(chart="Report"), ValueError, "chart must be 'window' or 'report', not 'Report'"),
    (dict(chart=1), TypeError, "chart must be 'window' or 'report', not int"),
    (dict(chart=None), TypeError, "chart must be 'window' or 'report', not NoneType"),
    (dict(size=(319, 600)), ValueError,
     "size must be from 320 x 240 to 4096 x 4096, not 319 x 600"),
    (dict(size=(800, 239)), ValueError,
     "size must be from 320 x 240 to 4096 x 4096, not 800 x 239"),
    (dict(size=(4097, 600)), ValueError,
     "size must be from 320 x 240 to 4096 x 4096, not 4097 x 600"),
    (dict(size=(-800, 600)), ValueError,
     "size must be from 320 x 240 to 4096 x 4096, not -800 x 600"),
    (dict(size=(10**30, 600)), ValueError,
     f"size must be from 320 x 240 to 4096 x 4096, not {10**30} x 600"),
    (dict(size=(800.0, 600)), TypeError, "size[0] must be an integer, not float"),
    (dict(size=(800, True)), TypeError, "size[1] must be an integer, not bool"),
    (dict(size=(800, 600, 1)), TypeError,
     "size must be a pair (width, height) of integers, not tuple"),
    (dict(size="800x600"), TypeError, "size must be a pair (width, height) of integers, not str"),
    (dict(chart="window", size=(640, 480)), ValueError,
     "size is the report chart's: the window's chart is 601 x 305"),
]
SCALE_ERRORS = [
    (dict(scale=True), TypeError, "scale must be a number, not bool"),
    (dict(scale="2"), TypeError, "scale must be a number, not str"),
    (dict(scale=None), TypeError, "scale must be a number, not NoneType"),
    (dict(scale=4.5), ValueError, "scale must be a number from 1 to 4, not 4.5"),
]


@pytest.mark.parametrize("make", [daisyworld.sweep, lambda: daisyworld.run(steps=5),
                                  lambda: daisyworld.lattice(size=(8, 8), steps=2)],
                         ids=["sweep", "run", "lattice"])
@pytest.mark.parametrize("kwargs, error, message", CHART_ERRORS + SCALE_ERRORS, ids=repr)
def test_a_chart_that_cannot_be_drawn_is_refused_by_name(make, kwargs, error, message):
    result = make()
    with pytest.raises(error) as caught:
        result.png(**kwargs)
    assert str(caught.value) == message
    if "scale" not in kwargs:
        with pytest.raises(error) as caught:
            result.svg(**kwargs)
        assert str(caught.value) == message


@pytest.mark.parametrize("kwargs, error, message", [
    (dict(chart="window"), ValueError,
     "chart must be 'report', not 'window': the window's chart draws sweeps and runs, not "
     "steady states"),
    (dict(chart="x"), ValueError, "chart must be 'report', not 'x'"),
    (dict(chart=b"report"), TypeError, "chart must be 'report', not bytes"),
    (dict(size=(100, 100)), ValueError,
     "size must be from 320 x 240 to 4096 x 4096, not 100 x 100"),
], ids=repr)
def test_the_steady_states_have_no_window_chart(kwargs, error, message):
    result = daisyworld.states(species=1)
    for draw in (result.png, result.svg):
        with pytest.raises(error) as caught:
            draw(**kwargs)
        assert str(caught.value) == message


@pytest.mark.parametrize("make, albedo", [
    (lambda: daisyworld.sweep(species=3, white=0.75, black=0.25), [0.25, 0.5, 0.75]),
    (lambda: daisyworld.sweep(species=1, black=0.3), [0.3]),
    (lambda: daisyworld.sweep(species=0), []),
    (lambda: daisyworld.run(species=2, white=0.9, black=0.1, steps=5), [0.1, 0.9]),
    (lambda: daisyworld.lattice(species=2, size=(8, 8), steps=2), [0.2, 0.8]),
], ids=["sweep", "one-species", "no-species", "run", "lattice"])
def test_a_result_has_each_species_albedo(make, albedo):
    result = make()
    assert result.albedo.dtype == "float64" and result.albedo.tolist() == albedo
    assert result.albedo.shape == (result.daisy.shape[1],)
    assert not result.albedo.flags.writeable
