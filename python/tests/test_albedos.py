"""albedos=: the species' albedos one by one, as the tools' --albedos takes them."""

import csv
import io
import os

import numpy as np
import pytest

import daisyworld
from toolcsv import same_bits

SPREAD = dict(species=3, white=0.75, black=0.25)
GIVEN = [0.25, 0.5, 0.75]  # the spread's albedos, as the world lays them out

# Each function with a short call of its own.
CALLS = [
    pytest.param(lambda **k: daisyworld.sweep(heat_then_cool=True, **k), id="sweep"),
    pytest.param(lambda **k: daisyworld.sweep(settle="equilibrium", **k), id="sweep-equilibrium"),
    pytest.param(lambda **k: daisyworld.run(luminosity=(0.8, 1.3), steps=300, start="settled",
                                            culls=[(150, 0.5)], **k), id="run"),
    pytest.param(lambda **k: daisyworld.lattice(size=(24, 16), steps=30, threads=2, **k),
                 id="lattice"),
]


@pytest.mark.parametrize("call", CALLS)
def test_the_spreads_albedos_given_one_by_one_give_its_numbers_bit_for_bit(call):
    spread, given = call(**SPREAD), call(albedos=GIVEN)
    for name in ("luminosity", "if_no_life", "temperature", "all_daisy", "daisy"):
        assert same_bits(getattr(spread, name), getattr(given, name)), name
    assert (given.species, given.white, given.black) == (3, 0.75, 0.25)
    assert given.albedos == (0.25, 0.5, 0.75)
    assert spread.albedos is None
    assert given.caption.startswith("3 Species of Daisy between albedos 0.75 and 0.25, "
                                    "albedos 0.25 0.5 0.75")


@pytest.mark.parametrize("call", [CALLS[0], CALLS[1], CALLS[2]])
def test_unordered_albedos_give_the_sorted_covers_permuted(call):
    given, ordered = call(albedos=[0.7, 0.25, 0.5]), call(albedos=[0.25, 0.5, 0.7])
    np.testing.assert_allclose(given.daisy, ordered.daisy[:, [2, 0, 1]], rtol=0, atol=1e-9)
    np.testing.assert_allclose(given.temperature, ordered.temperature, rtol=0, atol=1e-9)


def tool_rows(run, options):
    rows = list(csv.reader(io.StringIO(run(*options))))
    return rows[0], rows[1:]


def test_a_sweep_and_a_run_are_the_tools_with_the_same_albedos(export_tool, run_tool):
    header, rows = tool_rows(lambda *o: export_tool(*o).decode(),
                             ["--albedos", "0.7,0.25,0.5", "--csv", "-"])
    assert header[-3:] == ["Daisy 1 (albedo 0.7)", "Daisy 2 (albedo 0.25)", "Daisy 3 (albedo 0.5)"]
    sweep = daisyworld.sweep(albedos=(0.7, 0.25, 0.5))
    assert same_bits(sweep.daisy, np.array([[float(v) for v in row[-3:]] for row in rows]))
    assert repr(sweep) == "<SweepResult of sweep(albedos=(0.7, 0.25, 0.5)): 101 points, 3 species>"

    done = run_tool("--albedos", "0.7,0.25,0.5", "--steps", "50", "--csv", "-")
    assert done.returncode == 0, done.stderr
    rows = list(csv.reader(io.StringIO(done.stdout)))[1:]
    run = daisyworld.run(albedos=np.array([0.7, 0.25, 0.5]), steps=50)
    assert same_bits(run.daisy, np.array([[float(v) for v in row[-3:]] for row in rows]))


THIRTY = [round(0.15 + 0.02 * i, 2) for i in range(30)]
THIRTY_TEXT = ",".join(str(a) for a in THIRTY)


def test_thirty_species_sweep_and_run_alike_in_the_tools_and_python(export_tool, run_tool,
                                                                    scan_tool):
    sweep = daisyworld.sweep(albedos=THIRTY, luminosity=(0.6, 1.4), points=41)
    assert sweep.daisy.shape == (41, 30)
    assert sweep.daisy[20].sum() > 0  # life, shared among the species

    header, rows = tool_rows(lambda *o: export_tool(*o).decode(),
                             ["--albedos", THIRTY_TEXT, "--luminosity", "0.6..1.4", "--points",
                              "41", "--csv", "-"])
    assert header[-1] == "Daisy 30 (albedo 0.73)"
    assert same_bits(sweep.daisy, np.array([[float(v) for v in row[-30:]] for row in rows]))

    header, rows = tool_rows(scan_tool, ["--albedos", THIRTY_TEXT, "--luminosity", "0.6..1.4",
                                         "--points", "41", "--summary", os.devnull,
                                         "--curves", "-"])
    assert header[-1] == "Daisy 30"
    assert same_bits(sweep.daisy, np.array([[float(v) for v in row[-30:]] for row in rows]))

    # A run started settled starts on the sweep's point at its luminosity.
    run = daisyworld.run(albedos=THIRTY, luminosity=sweep.luminosity[20], steps=20,
                         start="settled")
    assert same_bits(run.daisy[0], sweep.daisy[20])
    done = run_tool("--albedos", THIRTY_TEXT, "--luminosity", repr(sweep.luminosity[20]),
                    "--steps", "20", "--start", "settled", "--csv", "-")
    assert done.returncode == 0, done.stderr
    rows = list(csv.reader(io.StringIO(done.stdout)))[1:]
    assert same_bits(run.daisy, np.array([[float(v) for v in row[-30:]] for row in rows]))

    # The report chart draws them all; the window's chart has ten curves.
    assert sweep.png(chart="report").startswith(b"\x89PNG")
    assert run.svg(chart="report").startswith("<")
    for result in (sweep, run):
        with pytest.raises(ValueError, match="chart='window' draws at most 10 species, not 30"):
            result.png(chart="window")


def test_the_lattice_alone_holds_ten_species():
    with pytest.raises(ValueError) as raised:
        daisyworld.lattice(albedos=np.linspace(0, 1, 11), size=(8, 8), steps=1)
    assert str(raised.value) == ("albedos: more than 10 albedos; "
                                 "the lattice holds at most 10 species")


def test_a_scan_given_albedos_is_the_spreads_scan_and_the_tools(scan_tool):
    spread = daisyworld.scan(death_rate=[0.2, 0.3], points=30, luminosity=(0.6, 1.5), **SPREAD)
    given = daisyworld.scan(death_rate=[0.2, 0.3], points=30, luminosity=(0.6, 1.5),
                            albedos=GIVEN)
    assert list(given) == list(spread)
    for name, column in spread.items():
        column = np.asarray(column)
        floats = column.dtype.kind == "f"
        assert np.array_equal(column, np.asarray(given[name]), equal_nan=floats), name

    header, rows = tool_rows(scan_tool, ["--death-rate", "0.2,0.3", "--points", "30",
                                         "--luminosity", "0.6..1.5", "--albedos", "0.25,0.5,0.75",
                                         "--summary", "-"])
    albedos = header.index("albedos")
    assert [row[albedos] for row in rows] == ["0.25 0.5 0.75"] * len(given["species"])
    assert [float(row[header.index("alive_from")]) for row in rows] == list(given["alive_from"])


@pytest.mark.parametrize("function", ["sweep", "run", "lattice", "scan"])
@pytest.mark.parametrize("kwargs, error, message", [
    (dict(albedos=[0.2, 1.5]), ValueError, "albedos: '1.5' is not an albedo from 0 to 1"),
    (dict(albedos=[-0.1]), ValueError, "albedos: '-0.1' is not an albedo from 0 to 1"),
    (dict(albedos=[0.3, 0.3]), ValueError,
     "albedos: '0.3' is given twice; species of one albedo have no single steady state"),
    (dict(albedos=np.linspace(0, 1, 101)), ValueError, "albedos: more than 100 albedos"),
    (dict(albedos=[]), ValueError, "albedos has no values"),
    (dict(albedos=0.5), TypeError, "albedos must be a sequence of numbers or None, not float"),
    (dict(albedos=["0.5"]), TypeError, "albedos[0] must be a number, not str"),
    (dict(albedos=[0.3, 0.7], species=3), ValueError,
     "albedos: species, white and black exclude albedos"),
    (dict(albedos=[0.3, 0.7], white=0.9), ValueError,
     "albedos: species, white and black exclude albedos"),
], ids=repr)
def test_refusals_are_the_tools_after_the_arguments_name(function, kwargs, error, message):
    with pytest.raises(error) as raised:
        getattr(daisyworld, function)(**kwargs)
    assert str(raised.value) == message
