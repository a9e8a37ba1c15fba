"""Results pickle, deep-copy and come back from other processes as they were."""

import copy
import multiprocessing
import pickle

import numpy as np
import pytest

import daisyworld

# One call of each kind that returns a result, with inputs off their defaults
# and a mutable list among them.
CALLS = [
    pytest.param("sweep", dict(species=3, white=0.75, black=0.25, heat_then_cool=True,
                               memory=True, luminosity=(0.5, 1.6), points=40, floor=0.0),
                 id="sweep"),
    pytest.param("sweep", dict(albedos=[0.3, 0.6, 0.9], settle="equilibrium"),
                 id="sweep-albedos"),
    pytest.param("run", dict(species=2, luminosity=[(0, 0.8), (100, 1.2)], steps=200, every=3,
                             culls=[(50, 0.4)], start="settled"), id="run"),
    # No threads given: the copy runs with the count the original had.
    pytest.param("lattice", dict(size=(20, 15), steps=30, every=4, random_seed=5,
                                 neighbourhood="global", barren=0.1), id="lattice"),
    pytest.param("states", dict(species=2, floor=0.001, resolution=0.01), id="states"),
]


def public_values(result):
    """Every public attribute but the methods, by name."""
    values = {}
    for name in dir(result):
        if name.startswith("_"):
            continue
        value = getattr(result, name)
        if not callable(value):
            values[name] = value
    return values


def assert_same(copied, original):
    assert type(copied) is type(original)
    assert repr(copied) == repr(original)
    mine, theirs = public_values(copied), public_values(original)
    assert mine.keys() == theirs.keys()
    for name, value in theirs.items():
        if isinstance(value, np.ndarray):
            other = mine[name]
            assert (other.dtype, other.shape) == (value.dtype, value.shape), name
            assert other.tobytes() == value.tobytes(), name
        elif isinstance(value, dict):
            assert mine[name].keys() == value.keys(), name
            for key, column in value.items():
                assert np.asarray(mine[name][key]).tobytes() == np.asarray(column).tobytes(), key
        else:
            assert mine[name] == value, name
    assert copied.png() == original.png()


@pytest.mark.parametrize("function, kwargs", CALLS)
def test_a_pickled_or_deep_copied_result_is_the_same(function, kwargs):
    original = getattr(daisyworld, function)(**kwargs)
    for protocol in (0, pickle.HIGHEST_PROTOCOL):
        assert_same(pickle.loads(pickle.dumps(original, protocol)), original)
    assert_same(copy.deepcopy(original), original)


def test_a_result_keeps_the_arguments_it_ran_with():
    culls = [(50, 0.4)]
    original = daisyworld.run(steps=100, culls=culls)
    culls.append((60, 0.5))
    assert pickle.loads(pickle.dumps(original)).culls == [(50, 0.4)]


def test_unpickling_makes_no_call_but_those_that_make_results():
    # A pickle names the call to make again; the module's other functions
    # (a scan on a cluster, say) are not among them.
    with pytest.raises(ValueError, match="no result of daisyworld comes from 'scan'"):
        daisyworld._rebuild("scan", {})


def sweep_of(white):
    return daisyworld.sweep(white=white)


def test_results_come_back_from_a_pool_of_processes():
    whites = [0.6, 0.7, 0.8]
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        results = pool.map(sweep_of, whites)
    for white, result in zip(whites, results):
        assert_same(result, daisyworld.sweep(white=white))
