"""sweep's model parameters, memory and luminosity range."""

import csv
import io
import math

import numpy as np
import pytest

import daisyworld

# The messages are the experiment library's CheckValue, after the argument.
OUT_OF_DOMAIN = [
    (dict(optimum_temperature=math.inf), "optimum_temperature: 'inf' is not a number"),
    (dict(growth_coefficient=0), "growth_coefficient: '0.0' is not above 0"),
    (dict(growth_coefficient=-1e-3), "growth_coefficient: '-0.001' is not above 0"),
    (dict(seed_cover=0), "seed_cover: '0.0' is not above 0 and below 1"),
    (dict(seed_cover=1), "seed_cover: '1.0' is not above 0 and below 1"),
    (dict(bare_albedo=1.5), "bare_albedo: '1.5' is not between 0 and 1"),
    (dict(bare_albedo=math.nan), "bare_albedo: 'nan' is not a number"),
    (dict(luminosity=(0, 1)), "luminosity: '0.0' is not above 0"),
    (dict(luminosity=(0.6, -1)), "luminosity: '-1.0' is not above 0"),
    (dict(luminosity=(1.2, 0.8)), "luminosity: '0.8' is not above '1.2'"),
    (dict(luminosity=(1, 1)), "luminosity: '1' is not above '1'"),
    (dict(points=1), "points: '1' is not a whole number from 2 to 100000"),
    (dict(points=100001), "points: '100001' is not a whole number from 2 to 100000"),
    (dict(luminosity=(0.6, 1.4), points=0), "points: '0' is not a whole number from 2 to 100000"),
]

WRONG_TYPE = [
    (dict(memory=1), "memory must be a bool, not int"),
    (dict(memory="yes"), "memory must be a bool, not str"),
    (dict(memory=None), "memory must be a bool, not NoneType"),
    (dict(optimum_temperature=True), "optimum_temperature must be a number, not bool"),
    (dict(seed_cover="0.01"), "seed_cover must be a number, not str"),
    (dict(points=10.0), "points must be an integer, not float"),
    (dict(points=True), "points must be an integer, not bool"),
    (dict(luminosity=1.2), "luminosity must be a pair (A, B) of numbers or None, not float"),
    (dict(luminosity=(0.6, 1, 1.4)), "luminosity must be a pair (A, B) of numbers or None, not tuple"),
    (dict(luminosity="0.6..1.4"), "luminosity must be a pair (A, B) of numbers or None, not str"),
    (dict(luminosity=(0.6, "1.4")), "luminosity[1] must be a number, not str"),
]


@pytest.mark.parametrize("kwargs, message", OUT_OF_DOMAIN + WRONG_TYPE, ids=repr)
def test_new_arguments_are_refused_naming_the_argument(kwargs, message):
    error = ValueError if (kwargs, message) in OUT_OF_DOMAIN else TypeError
    with pytest.raises(error) as caught:
        daisyworld.sweep(**kwargs)
    assert str(caught.value) == message


SAME_BITS = ["x", "luminosity", "if_no_life", "temperature", "all_daisy", "daisy", "passes"]


@pytest.mark.parametrize("heat_then_cool", [False, True])
def test_the_defaults_written_out_are_todays_sweep(heat_then_cool):
    today = daisyworld.sweep(heat_then_cool=heat_then_cool)
    written = daisyworld.sweep(heat_then_cool=heat_then_cool, memory=False,
                               optimum_temperature=22.5, growth_coefficient=0.003265,
                               seed_cover=0.01, bare_albedo=0.5, luminosity=None, points=None)
    for name in SAME_BITS:
        assert getattr(today, name).tobytes() == getattr(written, name).tobytes(), name
    assert today.png(chart="window") == written.png(chart="window")
    assert repr(today) == repr(written)


def test_memory_heat_then_cool_differs_between_rise_and_fall():
    # Without memory, point 10 on the way up and point 88 on the way down
    # share a luminosity and a state; with it the planet remembers.
    plain = daisyworld.sweep(heat_then_cool=True)
    loop = daisyworld.sweep(heat_then_cool=True, memory=True)
    assert plain.luminosity[10] == plain.luminosity[88] == loop.luminosity[88]
    assert plain.all_daisy[10] == plain.all_daisy[88]
    assert loop.all_daisy[10] != loop.all_daisy[88]
    assert loop.png(chart="window") != plain.png(chart="window")

    # Past the brightest point of a wide range, life holds on where it could
    # not take hold on the way up, and dies later on the way down.
    wide = daisyworld.sweep(heat_then_cool=True, memory=True, luminosity=(0.5, 2), points=151)
    rise, fall = wide.all_daisy[:151], wide.all_daisy[150:][::-1]
    alive_rise, alive_fall = np.flatnonzero(rise > 2.5), np.flatnonzero(fall > 2.5)
    assert (alive_rise[0], alive_rise[-1]) != (alive_fall[0], alive_fall[-1])


@pytest.mark.parametrize("kwargs, count", [
    (dict(luminosity=(0.6, 1.4), points=41), 41),
    (dict(luminosity=(0.6, 1.4), points=41, heat_then_cool=True), 81),
    (dict(luminosity=(0.6, 1.4)), 100),
    (dict(luminosity=(0.6, 1.4), heat_then_cool=True), 199),
    (dict(points=2), 2),
    (dict(points=11, heat_then_cool=True, memory=True, species=10), 21),
], ids=repr)
def test_a_luminosity_range_gives_its_points(kwargs, count):
    result = daisyworld.sweep(**kwargs)
    species = kwargs.get("species", 2)
    for name in ["x", "luminosity", "if_no_life", "temperature", "all_daisy", "passes"]:
        assert getattr(result, name).shape == (count,), name
    assert result.daisy.shape == (count, species)
    low, high = kwargs.get("luminosity", (0.6, 1.491))
    assert result.luminosity[0] == low and result.luminosity.max() == pytest.approx(high)
    assert result.luminosity_range == kwargs.get("luminosity", (0.6, 1.491))
    assert result.points == kwargs.get("points", 100)
    assert png_size(result.png(chart="window")) == (601, 305)


def png_size(data):
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def test_the_window_sweep_has_no_range_and_keeps_its_repeated_first_point():
    result = daisyworld.sweep()
    assert result.luminosity_range is None and result.points is None
    assert result.luminosity[0] == result.luminosity[1] == 0.6
    assert result.luminosity[-1] == pytest.approx(1.491)


# Each constant moves the curves the way its physics says. Alive: above the
# two species' seeds (2 per cent).
def alive_luminosities(result):
    return result.luminosity[result.all_daisy > 2.5]


def test_constants_move_the_sweep_as_their_physics_says():
    default = daisyworld.sweep()
    warmer = daisyworld.sweep(optimum_temperature=30)
    assert alive_luminosities(warmer)[0] > alive_luminosities(default)[0]
    assert alive_luminosities(warmer)[-1] > alive_luminosities(default)[-1]

    darker = daisyworld.sweep(species=0, bare_albedo=0.3)
    assert (darker.if_no_life > default.if_no_life).all()

    # The seed cover is also the floor a species never falls below.
    seeded = daisyworld.sweep(seed_cover=0.05)
    assert seeded.all_daisy.min() == pytest.approx(10) and default.all_daisy.min() == 2

    narrow = daisyworld.sweep(growth_coefficient=0.006)
    assert len(alive_luminosities(narrow)) < len(alive_luminosities(default))


def test_the_result_keeps_the_new_inputs():
    kwargs = dict(memory=True, optimum_temperature=25.0, growth_coefficient=0.004,
                  seed_cover=0.02, bare_albedo=0.45, luminosity=(0.7, 1.5), points=21)
    result = daisyworld.sweep(**kwargs)
    for name, value in kwargs.items():
        if name != "luminosity":
            assert getattr(result, name) == value, name
    assert result.luminosity_range == (0.7, 1.5)
    assert repr(result) == ("<SweepResult of sweep(memory=True, optimum_temperature=25.0,"
                            " growth_coefficient=0.004, seed_cover=0.02, bare_albedo=0.45,"
                            " luminosity=(0.7, 1.5), points=21): 21 points, 2 species>")
    assert not result.luminosity.flags.writeable and result.luminosity.flags.owndata


# Keyword arguments, and the export tool's options for the same sweep.
AGAINST_EXPORT = [
    pytest.param(dict(heat_then_cool=True, memory=True, luminosity=(0.5, 2.0), points=51),
                 ["--heat-then-cool", "--memory", "--luminosity", "0.5..2.0", "--points", "51"],
                 id="memory-loop"),
    pytest.param(dict(species=3, optimum_temperature=25.0, growth_coefficient=0.004,
                      seed_cover=0.02, bare_albedo=0.45, death_rate=0.4, insulation=1e9),
                 ["--species", "3", "--optimum-temperature", "25.0", "--growth-coefficient",
                  "0.004", "--seed-cover", "0.02", "--bare-albedo", "0.45", "--death-rate", "0.4",
                  "--insulation", "1e9"], id="constants"),
    pytest.param(dict(points=11), ["--points", "11"], id="points-alone"),
]


@pytest.mark.parametrize("kwargs, options", AGAINST_EXPORT)
def test_new_parameters_give_the_export_tools_numbers_and_chart(export_tool, tmp_path, kwargs,
                                                               options):
    png, svg = tmp_path / "chart.png", tmp_path / "chart.svg"
    table = export_tool("--csv", "-", "--png", str(png), "--svg", str(svg), *options).decode()
    rows = list(csv.reader(io.StringIO(table)))
    columns = {name: np.array([float(row[i]) for row in rows[1:]])
               for i, name in enumerate(rows[0])}
    result = daisyworld.sweep(**kwargs)

    for name, column in [("X", "x"), ("luminosity", "luminosity"), ("If no life", "if_no_life"),
                         ("Temperature", "temperature"), ("All daisy", "all_daisy")]:
        assert columns[name].tobytes() == getattr(result, column).tobytes(), name
    for k in range(result.species):
        assert columns[f"Daisy {k + 1}"].tobytes() == result.daisy[:, k].copy().tobytes()
    assert result.png(chart="window") == png.read_bytes()
    assert result.svg(chart="window").encode("utf-8") == svg.read_bytes()
