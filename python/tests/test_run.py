"""daisyworld.run: daisyworld-run's numbers, chart and messages."""

import numpy as np
import pytest

import daisyworld
from toolcsv import mismatches, tool_columns

# Keyword arguments, and daisyworld-run's options for the same run.
AGAINST_RUN = [
    pytest.param({}, [], id="default"),
    pytest.param(dict(species=3, white=0.75, black=0.25, luminosity=(0.6, 1.4), steps=2000,
                      every=7),
                 ["--species", "3", "--white", "0.75", "--black", "0.25", "--luminosity",
                  "0.6..1.4", "--steps", "2000", "--every", "7"], id="line-every"),
    pytest.param(dict(species=10, white=0.9, black=0.1, start="settled",
                      luminosity=[(100, 0.8), (300, 1.3), (350, 1.1)], steps=500,
                      culls=[(200, 0.5), (50, 0.9), (200, 0.2)]),
                 ["--species", "10", "--white", "0.9", "--black", "0.1", "--start", "settled",
                  "--luminosity", "100:0.8,300:1.3,350:1.1", "--steps", "500",
                  "--cull", "200:0.5", "--cull", "50:0.9", "--cull", "200:0.2"], id="piecewise"),
    pytest.param(dict(species=1, death_rate=0.4, insulation=1e9, luminosity=1.2, steps=30),
                 ["--species", "1", "--death-rate", "0.4", "--insulation", "1e9",
                  "--luminosity", "1.2", "--steps", "30"], id="rates"),
    pytest.param(dict(species=0, steps=5), ["--species", "0", "--steps", "5"], id="no-species"),
    pytest.param(dict(optimum_temperature=25.0, growth_coefficient=0.004, seed_cover=0.02,
                      bare_albedo=0.45, luminosity=(0.7, 1.3), steps=300, culls=[(150, 0.5)]),
                 ["--optimum-temperature", "25.0", "--growth-coefficient", "0.004",
                  "--seed-cover", "0.02", "--bare-albedo", "0.45", "--luminosity", "0.7..1.3",
                  "--steps", "300", "--cull", "150:0.5"], id="constants"),
    pytest.param(dict(species=5, white=0.9, black=0.1, start="settled", settle="equilibrium",
                      floor=0.001, luminosity=(0.9, 1.2), steps=200, culls=[(100, 0.7)]),
                 ["--species", "5", "--white", "0.9", "--black", "0.1", "--start", "settled",
                  "--settle", "equilibrium", "--floor", "0.001", "--luminosity", "0.9..1.2",
                  "--steps", "200", "--cull", "100:0.7"], id="equilibrium-floor"),
]


@pytest.mark.parametrize("kwargs, options", AGAINST_RUN)
def test_run_matches_the_run_tools_csv_bit_for_bit(run_tool, kwargs, options):
    result = daisyworld.run(**kwargs)
    expected = tool_columns(run_tool, options)
    species = kwargs.get("species", 2)

    assert result.step.dtype == np.int64
    assert len(expected) == 5 + species and result.daisy.shape == (len(expected["step"]), species)
    assert mismatches(result, expected) == []


@pytest.mark.parametrize("kwargs, options", [AGAINST_RUN[0], AGAINST_RUN[2], AGAINST_RUN[5]])
def test_the_chart_is_the_run_tools(run_tool, tmp_path, kwargs, options):
    result = daisyworld.run(**kwargs)
    for chart in ["report", "window"]:
        png, scaled, svg = (tmp_path / f"{chart}{name}" for name in ["1.png", "2.png", ".svg"])
        assert run_tool("--chart", chart, "--png", str(png), "--svg", str(svg),
                        *options).returncode == 0
        assert run_tool("--chart", chart, "--png", str(scaled), "--scale", "2",
                        *options).returncode == 0
        assert result.png(chart=chart) == png.read_bytes(), chart
        assert result.png(scale=2, chart=chart) == scaled.read_bytes(), chart
        assert result.svg(chart=chart).encode("utf-8") == svg.read_bytes(), chart


def test_the_result_keeps_the_inputs_and_read_only_arrays_of_its_own():
    result = daisyworld.run(species=3, white=0.7, black=0.3, optimum_temperature=25.0,
                            seed_cover=0.02, luminosity=[(0, 0.8), (50, 1.2)], steps=60,
                            start="settled", culls=[(40, 0.5)], every=4)
    assert (result.species, result.white, result.black) == (3, 0.7, 0.3)
    assert (result.optimum_temperature, result.seed_cover) == (25.0, 0.02)
    assert (result.schedule, result.steps, result.start) == ("0:0.8,50:1.2", 60, "settled")
    assert (result.culls, result.every) == ([(40, 0.5)], 4)
    assert result.caption == ("3 Species of Daisy between albedos 0.7 and 0.3, optimum temperature"
                              " 25, seed cover 0.02, luminosity 0:0.8,50:1.2 over 60 steps,"
                              " settled at the start, cull 0.5 at 40")
    assert repr(result) == (
        "<RunResult of run(species=3, white=0.7, black=0.3, optimum_temperature=25.0,"
        " seed_cover=0.02, luminosity=[(0, 0.8), (50, 1.2)], steps=60, start='settled',"
        " culls=[(40, 0.5)], every=4): 16 rows, 3 species>")
    for name in ["step", "luminosity", "if_no_life", "temperature", "all_daisy", "daisy"]:
        array = getattr(result, name)
        assert array.flags.owndata and not array.flags.writeable, name


def test_a_cull_drops_the_cover_and_the_planet_recovers():
    result = daisyworld.run(steps=400, culls=[(200, 0.9)])
    before, culled, after = result.all_daisy[199], result.all_daisy[200], result.all_daisy[400]
    assert culled == pytest.approx(before / 10, rel=1e-3)
    assert after == pytest.approx(before, rel=1e-3)


# The tool's messages, with the argument's name for its option.
REFUSED = [
    (dict(white=1.5), ["--white", "1.5"], "white: '1.5' is not between 0 and 1"),
    (dict(black=0.9), ["--black", "0.9"], "black: '0.9' is above white '0.8'"),
    (dict(death_rate=0), ["--death-rate", "0.0"], "death_rate: '0.0' is not above 0"),
    (dict(steps=0), ["--steps", "0"], "steps: '0' is not a whole number from 1 to 1000000"),
    (dict(every=10**7), ["--every", "10000000"],
     "every: '10000000' is not a whole number from 1 to 1000000"),
    (dict(start="end"), ["--start", "end"], "start: 'end' is not seed or settled"),
    (dict(luminosity=-1), ["--luminosity", "-1.0"], "luminosity: '-1.0' is not above 0"),
    (dict(luminosity=(0.6, -1)), ["--luminosity", "0.6..-1.0"],
     "luminosity: '-1.0' is not above 0"),
    # No star at all, whatever the species: refused, not a planet at -273 C.
    (dict(luminosity=0.0, species=1), ["--luminosity", "0.0", "--species", "1"],
     "luminosity: '0.0' is not above 0"),
    (dict(luminosity=0.0, species=0), ["--luminosity", "0.0", "--species", "0"],
     "luminosity: '0.0' is not above 0"),
    (dict(luminosity=[(10, 1.0), (5, 1.2)]), ["--luminosity", "10:1.0,5:1.2"],
     "luminosity: '10:1.0,5:1.2' has steps that do not rise"),
    (dict(luminosity=[(-1, 1.0)]), ["--luminosity", "-1:1.0"],
     "luminosity: '-1:1.0' is not STEP:FACTOR with a whole STEP, 0 or more"),
    (dict(culls=[(5, 1.5)]), ["--cull", "5:1.5"],
     "culls: '5:1.5' has a fraction that is not between 0 and 1"),
    (dict(culls=[(50, 0.5)], steps=20), ["--cull", "50:0.5", "--steps", "20"],
     "culls: '50:0.5' is not within the run's steps, 0 to 20"),
]


@pytest.mark.parametrize("kwargs, options, message", REFUSED, ids=repr)
def test_refusals_have_the_run_tools_message(run_tool, kwargs, options, message):
    with pytest.raises(ValueError) as caught:
        daisyworld.run(**kwargs)
    assert str(caught.value) == message

    done = run_tool(*options)
    assert done.returncode == 64
    name, reason = message.split(": ", 1)
    option = {"culls": "cull"}.get(name, name).replace("_", "-")
    assert done.stderr.splitlines()[0] == f"daisyworld-run: --{option}: {reason}"


@pytest.mark.parametrize("kwargs, message", [
    (dict(species=2.0), "species must be an integer, not float"),
    (dict(white="0.8"), "white must be a number, not str"),
    (dict(steps=10.0), "steps must be an integer, not float"),
    (dict(every=True), "every must be an integer, not bool"),
    (dict(start=None), "start must be 'seed' or 'settled', not NoneType"),
    (dict(luminosity="1.2"), "luminosity must be a number, a pair (A, B) or a list of"
                             " (step, factor) pairs, not str"),
    (dict(luminosity=[(0, 1.0, 2)]), "luminosity[0] must be a (step, factor) pair, not tuple"),
    (dict(luminosity=[(0.5, 1.0)]), "luminosity[0][0] must be an integer, not float"),
    (dict(luminosity=[(0, 1.0), (10, "1.2")]), "luminosity[1][1] must be a number, not str"),
    (dict(luminosity=[(0, 1.0), 10]), "luminosity[1] must be a (step, factor) pair, not int"),
    (dict(luminosity=(0.8, None)), "luminosity[1] must be a number, not NoneType"),
    (dict(culls=(5, 0.5)), "culls[0] must be a (step, fraction) pair, not int"),
    (dict(culls=None), "culls must be a list of (step, fraction) pairs, not NoneType"),
    (dict(culls=[(5, 0.5), (6, "all")]), "culls[1][1] must be a number, not str"),
    (dict(culls=[(5.5, 0.5)]), "culls[0][0] must be an integer, not float"),
    (dict(culls=[(5, 0.5), 6]), "culls[1] must be a (step, fraction) pair, not int"),
], ids=repr)
def test_values_of_the_wrong_type_are_refused_naming_the_argument(kwargs, message):
    with pytest.raises(TypeError) as caught:
        daisyworld.run(**kwargs)
    assert str(caught.value) == message


def test_a_run_that_leaves_the_models_domain_raises_the_tools_message(run_tool):
    done = run_tool("--luminosity", "1e-30", "--csv", "-")
    assert done.returncode == 65
    with pytest.raises(ValueError) as caught:
        daisyworld.run(luminosity=1e-30)
    assert f"daisyworld-run: {caught.value}" == done.stderr.strip()


def test_a_constant_run_from_the_seed_reaches_the_settled_point():
    # A step is one pass of the settling rule: at the window's first
    # luminosity, after as many steps as that point took to settle, the
    # areas are the settled point's.
    point = daisyworld.sweep().passes[0]
    run = daisyworld.run(luminosity=0.6, steps=int(point))
    settled = daisyworld.run(luminosity=0.6, steps=1, start="settled")
    assert run.daisy[-1].tobytes() == settled.daisy[0].tobytes()
