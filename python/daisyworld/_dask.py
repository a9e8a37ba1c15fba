"""What a Dask cluster's workers run of a scan."""

from . import _daisyworld
from ._options import SCAN


def _scan_shard(shard, shards, species, white, black, heat_then_cool, death_rate, insulation,
                jobs, memory=SCAN.default("--memory"),
                optimum_temperature=SCAN.default("--optimum-temperature", float),
                growth_coefficient=SCAN.default("--growth-coefficient", float),
                seed_cover=SCAN.default("--seed-cover", float),
                bare_albedo=SCAN.default("--bare-albedo", float), floor=None,
                settle=SCAN.default("--settle"), luminosity=None, points=None, albedos=None):
    """Run block `shard` (from 0) of `shards` of a scan on a Dask worker.

    What ``scan(client=...)`` sends to the cluster's workers, by name, as
    pickle sends a function: the arguments are those of `scan`, read and
    checked again, and the columns come back as `scan` returns them, empty
    when the block's every combination is left out.
    """
    arguments = dict(locals())
    for name in ("shard", "shards", "jobs"):
        del arguments[name]
    return _daisyworld._scan_block(shard, shards, arguments, jobs)
