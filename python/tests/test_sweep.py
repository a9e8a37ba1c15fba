"""daisyworld.sweep: the export tool's numbers, and its arguments' checks."""

import concurrent.futures
import csv
import io

import numpy as np
import pytest

import daisyworld

# Keyword arguments, and the export tool's options for the same sweep.
AGAINST_EXPORT = [
    pytest.param({}, [], id="default"),
    pytest.param(dict(species=10, white=0.9, black=0.1, heat_then_cool=True),
                 ["--species", "10", "--white", "0.9", "--black", "0.1", "--heat-then-cool"],
                 id="10-species-heat-then-cool"),
    pytest.param(dict(species=0), ["--species", "0"], id="no-species"),
    pytest.param(dict(settle="equilibrium", floor=0.001),
                 ["--settle", "equilibrium", "--floor", "0.001"], id="equilibrium-floor"),
    pytest.param(dict(species=5, white=0.9, black=0.1, settle="equilibrium", floor=0,
                      heat_then_cool=True, memory=True),
                 ["--species", "5", "--white", "0.9", "--black", "0.1", "--settle",
                  "equilibrium", "--floor", "0", "--heat-then-cool", "--memory"],
                 id="equilibrium-no-floor-loop"),
]


def export_columns(export_tool, options):
    rows = list(csv.reader(io.StringIO(export_tool("--csv", "-", *options).decode())))
    header, body = rows[0], rows[1:]
    return {name: np.array([float(row[i]) for row in body]) for i, name in enumerate(header)}


def same_bits(a, b):
    a, b = np.asarray(a, dtype=np.float64), np.asarray(b, dtype=np.float64)
    return a.shape == b.shape and a.tobytes() == b.tobytes()


@pytest.mark.parametrize("kwargs, options", AGAINST_EXPORT)
def test_sweep_matches_the_export_tools_csv_bit_for_bit(export_tool, kwargs, options):
    result = daisyworld.sweep(**kwargs)
    expected = export_columns(export_tool, options)
    species = kwargs.get("species", 2)

    assert list(expected["point"]) == list(range(101))
    assert same_bits(result.x, expected["X"])
    assert same_bits(result.if_no_life, expected["If no life"])
    assert same_bits(result.temperature, expected["Temperature"])
    assert same_bits(result.all_daisy, expected["All daisy"])
    assert result.daisy.shape == (101, species)
    assert len(expected) == 6 + species
    for k in range(species):
        assert same_bits(result.daisy[:, k], expected[f"Daisy {k + 1}"]), f"Daisy {k + 1}"

    assert result.passes.shape == expected["X"].shape and result.passes.dtype == np.int32
    # A point whose start is its equilibrium already takes no pass.
    assert (result.passes >= (0 if kwargs.get("settle") == "equilibrium" else 1)).all()


def test_result_keeps_the_inputs_and_read_only_arrays_of_its_own():
    result = daisyworld.sweep(np.int64(3), np.float64(0.75), 0.25, True, 0.5, 1e9)
    assert (result.species, result.white, result.black) == (3, 0.75, 0.25)
    assert (result.heat_then_cool, result.death_rate, result.insulation) == (True, 0.5, 1e9)
    assert repr(result) == ("<SweepResult of sweep(species=3, white=0.75, black=0.25,"
                            " heat_then_cool=True, death_rate=0.5, insulation=1000000000.0):"
                            " 101 points, 3 species>")
    for name in ["x", "if_no_life", "temperature", "all_daisy", "daisy", "passes"]:
        array = getattr(result, name)
        assert array.flags.owndata and not array.flags.writeable, name
        assert getattr(result, name) is array, name
        with pytest.raises(ValueError):
            array[0] = 0


def test_rates_change_the_sweep():
    default = daisyworld.sweep()
    assert not same_bits(daisyworld.sweep(death_rate=0.5).all_daisy, default.all_daisy)
    assert not same_bits(daisyworld.sweep(insulation=1e9).temperature, default.temperature)


def test_sweeps_in_threads_agree_with_sweeps_one_at_a_time():
    # The model runs without the GIL, so these sweeps overlap.
    inputs = [dict(species=n, white=0.9, black=0.1, heat_then_cool=n % 2 == 0)
              for n in range(1, 11)]
    alone = [daisyworld.sweep(**kwargs) for kwargs in inputs]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        together = list(pool.map(lambda kwargs: daisyworld.sweep(**kwargs), inputs))
    for a, b in zip(alone, together):
        for name in ["x", "if_no_life", "temperature", "all_daisy", "daisy", "passes"]:
            assert getattr(a, name).tobytes() == getattr(b, name).tobytes(), (repr(a), name)


@pytest.mark.parametrize("kwargs", [
    dict(species=0), dict(species=10),
    dict(white=1, black=0), dict(white=0.5, black=0.5), dict(white=0, black=0),
    dict(insulation=0), dict(death_rate=5e-324),
], ids=repr)
def test_edges_of_the_ranges_are_accepted(kwargs):
    result = daisyworld.sweep(**kwargs)
    for name, value in kwargs.items():
        assert getattr(result, name) == value
    assert np.isfinite(result.temperature).all()


# What only sweep refuses; the values both sweep and scan refuse are in
# test_arguments.py.
@pytest.mark.parametrize("kwargs, message", [
    (dict(white=0.2, black=0.8), "black: '0.8' is above white '0.2'"),
    (dict(white=0.1), "black: '0.2' is above white '0.1'"),
], ids=repr)
def test_black_above_white_is_refused(kwargs, message):
    with pytest.raises(ValueError) as caught:
        daisyworld.sweep(**kwargs)
    assert str(caught.value) == message


@pytest.mark.parametrize("kwargs, message", [
    (dict(white=np.array(0.8)), "white must be a number, not ndarray"),
    (dict(death_rate=np.array([0.3])), "death_rate must be a number, not ndarray"),
    (dict(insulation=[1e9]), "insulation must be a number, not list"),
    (dict(species=daisyworld.Range(1, 3, 1)), "species must be an integer, not Range"),
], ids=repr)
def test_one_sweep_takes_one_value(kwargs, message):
    with pytest.raises(TypeError) as caught:
        daisyworld.sweep(**kwargs)
    assert str(caught.value) == message


# A large insulation drives the model to the fourth root of a negative
# number: the sweep stops there, with the scan's note for that point.
@pytest.mark.parametrize("insulation", [1.5e10, 2e10])
def test_a_sweep_that_leaves_the_models_domain_raises_at_that_point(insulation):
    note = daisyworld.scan(insulation=insulation)["note"][0]
    assert note == "invalid floating point operation at point 0"
    with pytest.raises(ValueError) as caught:
        daisyworld.sweep(insulation=insulation)
    assert str(caught.value) == note


# The defaults spelt out are the window's sweep, bit for bit: no floor is the
# seed cover's, and the window's rule is the one it settles by.
@pytest.mark.parametrize("kwargs", [dict(floor=None), dict(floor=0.01), dict(settle="window")],
                         ids=repr)
def test_floor_and_settle_at_their_defaults_keep_the_windows_numbers(kwargs):
    default = daisyworld.sweep()
    result = daisyworld.sweep(**kwargs)
    for name in ["if_no_life", "temperature", "all_daisy", "daisy", "passes"]:
        assert same_bits(getattr(result, name), getattr(default, name)), name
    assert result.caption == default.caption


def test_settled_to_equilibrium_a_point_is_the_stable_state_the_states_list():
    result = daisyworld.sweep(settle="equilibrium", luminosity=(0.816, 1.0), points=2)
    assert list(result.daisy[0]) == [55.83450062533283, 10.173355186664368]
    states = daisyworld.states(luminosity=(0.816, 0.817))
    row = (states.luminosity == 0.816) & states.stable
    assert list(states.present[row]) == ["1+2"]
    assert same_bits(states.daisy[row][0], result.daisy[0])
    assert same_bits(states.temperature[row], result.temperature[:1])


def test_floor_and_settle_are_named_in_the_caption_and_repr():
    result = daisyworld.sweep(floor=0.001, settle="equilibrium")
    assert result.caption == ("2 Species of Daisy between albedos 0.8 and 0.2, floor 0.001,"
                              " settled to equilibrium")
    assert repr(result) == (
        "<SweepResult of sweep(floor=0.001, settle='equilibrium'): 101 points, 2 species>")
    assert (result.floor, result.settle) == (0.001, "equilibrium")
    assert (daisyworld.sweep().floor, daisyworld.sweep().settle) == (0.01, "window")


@pytest.mark.parametrize("kwargs, error, message", [
    (dict(settle=True), TypeError, "settle must be 'window' or 'equilibrium', not bool"),
    (dict(settle=1), TypeError, "settle must be 'window' or 'equilibrium', not int"),
    (dict(settle="Equilibrium"), ValueError,
     "settle must be 'window' or 'equilibrium', not 'Equilibrium'"),
    (dict(floor=True), TypeError, "floor must be a number, not bool"),
    (dict(floor="0.1"), TypeError, "floor must be a number, not str"),
    (dict(floor=1), ValueError, "floor: '1.0' is not from 0 to below 1"),
    (dict(floor=-0.001), ValueError, "floor: '-0.001' is not from 0 to below 1"),
    (dict(floor=float("nan")), ValueError, "floor: 'nan' is not a number"),
], ids=repr)
def test_floor_and_settle_are_checked(kwargs, error, message):
    with pytest.raises(error) as caught:
        daisyworld.sweep(**kwargs)
    assert str(caught.value) == message
