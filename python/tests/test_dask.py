"""Scans on a Dask cluster: the result of the scan in this process, bit for bit."""

import pickle

import numpy as np
import pytest

import daisyworld
from daisyworld import Range

# Debian's distributed starts its event loop as its tornado no longer likes.
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")

# Species 0 to 3 by white 0.1, 0.6, 0.8 by black 0.1, 0.3, 0.5: 36 combinations,
# with runs of them left out (black above white 0.1), so that short blocks
# can hold none.
SCAN = dict(species=Range(0, 3, 1), white=[0.1, 0.6, 0.8], black=Range(0.1, 0.5, 0.2))
# Combinations left out because their seeds do not fit (3 or 10 species of
# 0.4), among those with black above white.
SEEDS = dict(species=[1, 3, 10], white=[0.1, 0.6], seed_cover=[0.4, 0.2], heat_then_cool="both")
# Both settle rules, and floors that do not all fit.
SETTLE = dict(species=[1, 3], floor=[0.01, 0.4], settle="both", heat_then_cool="both")
# Sweeps that leave the model's domain, with their notes.
STOPPED = dict(species=2, insulation=[2e9, 1.5e10], heat_then_cool="both")


def assert_same_table(table, expected):
    assert list(table) == list(expected)
    for name, column in expected.items():
        if name == "note":
            assert list(table[name]) == list(column)
        else:
            assert table[name].dtype == column.dtype, name
            assert table[name].tobytes() == column.tobytes(), name


class InProcessClient:
    """Runs each task here as it is sent, through pickle, as a Dask client would on a worker."""

    def __init__(self, workers=2):
        self.workers = workers
        self.sent = []

    def scheduler_info(self):
        return {"workers": {f"tcp://127.0.0.1:{i}": {} for i in range(self.workers)}}

    def map(self, function, *iterables, **kwargs):
        function, kwargs = pickle.loads(pickle.dumps((function, kwargs)))
        tasks = [(args, kwargs) for args in zip(*iterables)]
        self.sent += tasks
        return [function(*args, **kwargs) for args, kwargs in tasks]

    def gather(self, futures):
        return futures

    def cancel(self, futures):
        pass


@pytest.fixture(scope="module")
def client():
    distributed = pytest.importorskip(
        "distributed", reason="Dask's distributed is not installed (Debian: python3-distributed)")
    # Worker processes are spawned from this one and inherit its PYTHONPATH,
    # so that they import the module under test.
    with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            yield client


@pytest.mark.parametrize("kwargs", [SCAN, SEEDS, SETTLE, STOPPED],
                         ids=["left-out", "seeds", "settle", "stopped"])
@pytest.mark.parametrize("shards", [None, 1, 5, 1000])
def test_a_scan_on_a_cluster_is_the_local_scan(client, kwargs, shards):
    assert_same_table(daisyworld.scan(**kwargs, client=client, shards=shards, jobs=1),
                      daisyworld.scan(**kwargs))


def test_a_scan_on_a_cluster_as_a_frame_is_the_local_frame(client):
    pandas = pytest.importorskip("pandas")
    pandas.testing.assert_frame_equal(daisyworld.scan(**STOPPED, client=client, as_frame=True),
                                      daisyworld.scan(**STOPPED, as_frame=True), check_exact=True)


@pytest.mark.parametrize("workers, shards, sent", [
    (2, None, 8),      # 4 a worker
    (3, None, 12),
    (0, None, 4),      # a cluster still starting its workers
    (2, 1, 1),
    (2, 36, 36),
    (2, 37, 36),       # never more than the combinations
    (2, 2**70, 36),
])
def test_shards_are_blocks_of_the_scan_order_joined_in_order(workers, shards, sent):
    fake = InProcessClient(workers)
    assert_same_table(daisyworld.scan(**SCAN, client=fake, shards=shards), daisyworld.scan(**SCAN))
    assert [args for args, _ in fake.sent] == [(k,) for k in range(sent)]
    assert all(kwargs["shards"] == sent for _, kwargs in fake.sent)


def test_the_fake_cluster_and_this_process_keep_the_combinations_whose_seeds_fit():
    table = daisyworld.scan(**SEEDS, client=InProcessClient(), shards=5)
    assert_same_table(table, daisyworld.scan(**SEEDS))
    # Species 1 with both seed covers and 3 with 0.2, each once rising and
    # once rising and falling back.
    assert len(table["species"]) == 3 * (1 + 2)
    assert set(zip(table["species"].tolist(), table["seed_cover"].tolist())) == {
        (1, 0.4), (1, 0.2), (3, 0.2)}


def test_a_shard_of_left_out_combinations_is_empty_and_keeps_its_types():
    # Species 0, white 0.1, black 0.3: the second of 36.
    block = daisyworld._scan_shard(1, 36, **SCAN, heat_then_cool="no", death_rate=0.3,
                                   insulation=2.06425e9, jobs=None)
    whole = daisyworld.scan(**SCAN)
    assert_same_table(block, {name: column[:0] for name, column in whole.items()})


# Each is refused as the local scan refuses it, before anything reaches the
# cluster.
BAD_ARGUMENTS = [
    (dict(white=1.5), ValueError, r"^white: '1\.5' is not between 0 and 1$"),
    (dict(white=0.1, black=0.8), ValueError, r"^black: '0\.8' is above white '0\.1': every "),
    (dict(species=10, seed_cover=0.2), ValueError, r"^seed_cover: '0\.2' for each of 10 species"),
    (dict(jobs=0), ValueError, r"^jobs must be from 1 to 1024, not 0$"),
    (dict(shards=0), ValueError, r"^shards must be 1 or more, not 0$"),
    (dict(shards=-2**70), ValueError, r"^shards must be 1 or more, not -"),
    (dict(shards=2.0), TypeError, r"^shards must be an integer or None, not float$"),
    (dict(shards=True), TypeError, r"^shards must be an integer or None, not bool$"),
    (dict(shards="4"), TypeError, r"^shards must be an integer or None, not str$"),
]


@pytest.mark.parametrize("kwargs, error, message", BAD_ARGUMENTS, ids=repr)
def test_bad_arguments_are_refused_before_anything_is_sent(kwargs, error, message):
    fake = InProcessClient()
    with pytest.raises(error, match=message):
        daisyworld.scan(**kwargs, client=fake)
    assert fake.sent == []


@pytest.mark.parametrize("kwargs, error, message", [
    (dict(shards=4), ValueError, r"^shards needs a client"),
    (dict(client="tcp://127.0.0.1:8786"), TypeError,
     r"^client must be a Dask distributed\.Client or None, not str$"),
], ids=repr)
def test_shards_need_a_client_and_a_client_is_one(kwargs, error, message):
    with pytest.raises(error, match=message):
        daisyworld.scan(**kwargs)


def test_a_scan_without_a_client_does_not_import_dask(python_child):
    child = python_child("""
import sys, daisyworld
daisyworld.scan(species=[1, 2], white=daisyworld.Range(0.6, 0.8, 0.1))
print(sorted(name for name in ("dask", "distributed") if name in sys.modules))
""")
    assert child.returncode == 0, child.stderr
    assert child.stdout == "[]\n"


def test_range_pickles_as_itself():
    r = pickle.loads(pickle.dumps(Range(0, 0.4, 0.05)))
    assert repr(r) == "Range(0, 0.4, 0.05)"
    assert daisyworld.scan(white=r, black=0)["white"].tolist() == \
        daisyworld.scan(white=Range(0, 0.4, 0.05), black=0)["white"].tolist()
