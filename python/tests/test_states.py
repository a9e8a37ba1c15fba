"""daisyworld.states: daisyworld-states's numbers, the runs they predict, and the checks."""

import csv
import io
import os
import subprocess

import numpy as np
import pytest

import daisyworld
from toolcsv import same_bits


@pytest.fixture(scope="session")
def states_tool():
    """Runs daisyworld-states with the given options; returns its CSV and points CSV as rows."""
    path = os.environ.get("DAISY_STATES")
    if not path:
        pytest.fail("DAISY_STATES must name the built daisyworld-states (CTest sets it)")

    def run(tmp_path, *options):
        rows, points = tmp_path / "rows.csv", tmp_path / "points.csv"
        subprocess.run([path, "--quiet", "--csv", str(rows), "--points-csv", str(points),
                        *options], check=True, capture_output=True, timeout=120)
        return [list(csv.reader(io.StringIO(table.read_text()))) for table in (rows, points)]

    return run


# Keyword arguments, and daisyworld-states's options for the same diagram.
AGAINST_TOOL = [
    pytest.param({}, [], id="default"),
    pytest.param(dict(albedos=(0.75, 0.25), insulation=2.06e9, floor=0),
                 ["--albedos", "0.75,0.25", "--insulation", "2.06e9", "--floor", "0"],
                 id="paper-no-floor"),
    pytest.param(dict(species=4, white=0.9, black=0.1, luminosity=(0.5, 1.8), resolution=0.01,
                      death_rate=0.25),
                 ["--species", "4", "--white", "0.9", "--black", "0.1", "--luminosity",
                  "0.5..1.8", "--resolution", "0.01", "--death-rate", "0.25"],
                 id="four-species-coarse"),
    pytest.param(dict(albedos=[0.5], seed_cover=0.05, luminosity=(0.6, 1.6)),
                 ["--albedos", "0.5", "--seed-cover", "0.05", "--luminosity", "0.6..1.6"],
                 id="one-species-seed-floor"),
]


@pytest.mark.parametrize("kwargs, options", AGAINST_TOOL)
def test_states_are_the_tools_csv_bit_for_bit(states_tool, tmp_path, kwargs, options):
    result = daisyworld.states(**kwargs)
    (header, *rows), (point_header, *points) = states_tool(tmp_path, *options)
    species = result.daisy.shape[1]
    columns = {name: [row[i] for row in rows] for i, name in enumerate(header)}

    assert len(header) == 9 + 2 * species and result.local.shape == result.daisy.shape
    assert result.branch.tolist() == [int(v) for v in columns["branch"]]
    assert result.present.tolist() == columns["species_present"]
    for name, column in (("stable", "stable"), ("stable_pass", "stable_pass")):
        assert result.__getattribute__(name).tolist() == [v == "1" for v in columns[column]]
    numbers = [("luminosity", "luminosity"), ("temperature", "Temperature"),
               ("if_no_life", "If no life"), ("all_daisy", "All daisy"),
               ("max_eigenvalue", "max_eigenvalue")]
    numbers += [(f"daisy[:, {k}]", f"Daisy {k + 1}") for k in range(species)]
    numbers += [(f"local[:, {k}]", f"local_{k + 1}") for k in range(species)]
    for name, column in numbers:
        values = eval(f"result.{name}", {"result": result})
        assert same_bits(values, [float(v) for v in columns[column]]), name

    assert point_header == ["kind", "luminosity", "branch", "species"]
    assert result.points["kind"].tolist() == [p[0] for p in points]
    assert same_bits(result.points["luminosity"], [float(p[1]) for p in points])
    assert result.points["branch"].tolist() == [int(p[2]) for p in points]
    assert result.points["species"].tolist() == [int(p[3] or 0) for p in points]


def test_the_result_keeps_the_inputs_and_read_only_arrays_of_its_own():
    result = daisyworld.states(albedos=[0.7, 0.3], floor=0.001, insulation=1e9,
                               luminosity=(0.8, 1.2))
    assert (result.albedos, result.floor) == ((0.7, 0.3), 0.001)
    assert (result.luminosity_range, result.resolution, result.continua) == ((0.8, 1.2), 0.001,
                                                                             [])
    assert repr(result) == ("<StatesResult of states(albedos=[0.7, 0.3], floor=0.001,"
                            " luminosity=(0.8, 1.2), insulation=1000000000.0):"
                            f" {len(result.luminosity)} states on 4 branches, 2 species>")
    arrays = [getattr(result, name) for name in
              ("branch", "present", "luminosity", "stable", "stable_pass", "temperature",
               "if_no_life", "all_daisy", "daisy", "local", "max_eigenvalue", "albedo")]
    for array in [*arrays, *result.points.values()]:
        assert array.flags.owndata and not array.flags.writeable
        assert len(array) == len(arrays[0]) or len(array) == len(result.points["kind"])
    # The planet's albedo is the covers' mean.
    areas = result.daisy / 100
    mean = (1 - areas.sum(axis=1)) * 0.5 + areas @ np.array([0.7, 0.3])
    assert np.allclose(result.albedo, mean, rtol=0, atol=1e-12)


# A long run from the seed ends on the state the passes go to: the stable
# state of the species that grow from it, whatever the floor.
@pytest.mark.parametrize("floor", [None, 0.001])
def test_a_long_run_ends_on_the_stable_state(floor):
    states = daisyworld.states(floor=floor, luminosity=(1.0, 1.001))
    stable = (states.luminosity == 1.0) & states.stable
    assert states.present[stable].tolist() == ["1+2"]
    run = daisyworld.run(floor=floor, luminosity=1.0, steps=20000, every=20000)
    assert np.abs(run.daisy[-1] - states.daisy[stable][0]).max() < 1e-9
    assert abs(run.temperature[-1] - states.temperature[stable][0]) < 1e-9


def test_a_continuum_is_said_and_left_out():
    with pytest.warns(RuntimeWarning, match="species 1 and 2 coexist on a continuum"):
        result = daisyworld.states(insulation=0, luminosity=(0.9, 1.1))
    assert result.continua == [(1, 2)]
    assert "1+2" not in result.present.tolist()


@pytest.mark.parametrize("kwargs, error, message", [
    (dict(albedos=[0.5, 0.5]), ValueError,
     "albedos: '0.5' is given twice; species of one albedo have no single steady state"),
    (dict(albedos=[0.2, 1.5]), ValueError, "albedos: '1.5' is not an albedo from 0 to 1"),
    (dict(albedos=[]), ValueError, "albedos has no values"),
    (dict(albedos=np.linspace(0, 1, 101)), ValueError, "albedos: more than 100 albedos"),
    (dict(albedos=0.5), TypeError, "albedos must be a sequence of numbers or None, not float"),
    (dict(albedos=[True]), TypeError, "albedos[0] must be a number, not bool"),
    (dict(albedos=[0.3, 0.7], species=3), ValueError,
     "albedos: species, white and black exclude albedos"),
    (dict(species=11), ValueError, "species: '11' is not a whole number from 0 to 10"),
    (dict(luminosity=(1.0, 0.5)), ValueError, "luminosity: (1.0, 0.5) does not rise"),
    (dict(luminosity=(0, 1)), ValueError, "luminosity: '0.0' is not above 0"),
    (dict(luminosity=1.0), TypeError, "luminosity must be a pair (A, B) of numbers, not float"),
    (dict(luminosity=(0.5, True)), TypeError, "luminosity[1] must be a number, not bool"),
    (dict(resolution=0), ValueError, "resolution: '0.0' is not a number above 0"),
    (dict(resolution=1e-9), ValueError,
     "resolution: '1e-09' makes more than a million rows a branch"),
    (dict(resolution=True), TypeError, "resolution must be a number, not bool"),
    (dict(floor=1), ValueError, "floor: '1.0' is not from 0 to below 1"),
    (dict(albedos=np.linspace(0.05, 0.95, 20), floor=0.05), ValueError,
     "floor: the species at the floor cover the whole planet"),
    (dict(settle="window"), TypeError, None),
], ids=repr)
def test_arguments_are_checked_naming_the_argument(kwargs, error, message):
    with pytest.raises(error) as caught:
        daisyworld.states(**kwargs)
    if message is not None:
        assert str(caught.value) == message


def test_the_frames_hold_the_arrays():
    pytest.importorskip("pandas")
    result = daisyworld.states(species=3, white=0.75, black=0.25, luminosity=(0.7, 1.3))
    frame = result.to_frame()
    assert list(frame.columns) == [
        "branch", "present", "luminosity", "stable", "stable_pass", "temperature", "if_no_life",
        "all_daisy", "daisy_1", "daisy_2", "daisy_3", "local_1", "local_2", "local_3",
        "max_eigenvalue", "albedo"]
    assert same_bits(frame["local_2"], result.local[:, 1])
    assert frame["present"].tolist() == result.present.tolist()
    points = result.points_frame()
    assert list(points.columns) == ["kind", "luminosity", "branch", "species"]
    assert same_bits(points["luminosity"], result.points["luminosity"])


def test_plot_draws_stable_solid_and_unstable_dashed():
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    import matplotlib.pyplot
    result = daisyworld.states()
    figure, axes = matplotlib.pyplot.subplots()
    assert result.plot(ax=axes) is axes
    # The planet's temperature along every branch, piece by piece.
    styles = {line.get_linestyle() for line in axes.get_lines()
              if line.get_label().lstrip("_") == "Temperature" and len(line.get_xdata()) > 1}
    assert styles == {"-", "--"}
    folds = [line for line in axes.get_lines() if line.get_marker() == "o"]
    assert len(folds[0].get_xdata()) == (result.points["kind"] == "fold").sum()
    matplotlib.pyplot.close(figure)
