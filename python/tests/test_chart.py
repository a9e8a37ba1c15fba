"""The chart: the export tool's PNG, byte for byte, drawn offscreen."""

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
def test_repr_png_is_the_export_tools_png(export_tool, tmp_path, kwargs, options):
    path = tmp_path / "chart.png"
    export_tool("--png", str(path), *options)
    result = daisyworld.sweep(**kwargs)

    assert png_size(result._repr_png_()) == (601, 305)
    assert result._repr_png_() == path.read_bytes()
    assert result.png() == result.png(scale=1) == result._repr_png_()


# The export tool writes the SVG at a scale of 1 whatever its other options.
@pytest.mark.parametrize("kwargs, options", AGAINST_EXPORT[:2])
def test_repr_svg_is_the_export_tools_svg(export_tool, tmp_path, kwargs, options):
    path = tmp_path / "chart.svg"
    export_tool("--svg", str(path), *options)
    result = daisyworld.sweep(**kwargs)

    assert result._repr_svg_().encode("utf-8") == path.read_bytes()
    assert result.svg() == result._repr_svg_()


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

    assert png_size(result.png(scale=scale)) == size
    assert result.png(scale=scale) == path.read_bytes()
    assert result.png() != result.png(scale=scale)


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
