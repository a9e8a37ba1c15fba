"""scan() and Range: a sweep for every combination of many inputs, measured."""

import numpy

from . import _daisyworld
from ._options import SCAN, with_parameters
from ._report import optional

Range = _daisyworld.Range

# The grid's parameters, in the scan's order, each a dimension of
# to_xarray() when it is given as a list or a Range.
_GRID = ("species", "white", "black", "heat_then_cool", "death_rate", "insulation", "memory",
         "optimum_temperature", "growth_coefficient", "seed_cover", "bare_albedo", "floor",
         "settle")
# Columns that say what every sweep of the scan shares.
_SHARED = ("luminosity_from", "luminosity_to", "points")


class ScanResult(dict):
    """The result of `scan`: a column per measure, a row per sweep and branch.

    A dict of NumPy arrays by column name, in the order and with the
    meaning of ``daisyworld-scan --summary``'s columns (see `scan`), that
    also gives the scan as a labelled grid.

    Attributes
    ----------
    dims : tuple of str
        The grid's dimensions for `to_xarray`: each parameter given as a
        list, a tuple, an array or a `Range`, the switches and the rule
        given as 'both' (or `settle` as a list), then ``branch``.

    Methods
    -------
    to_frame()
        The columns as a pandas DataFrame, as ``scan(as_frame=True)``.
    to_xarray()
        The measures as an xarray Dataset over the dimensions.
    """

    def __init__(self, columns, dims):
        super().__init__(columns)
        # A text a row, as every other column is an array of a row.
        self["note"] = numpy.array(self["note"], dtype=str)
        self.dims = tuple(dims)

    def __repr__(self):
        sizes = ", ".join(f"{dim}: {len(numpy.unique(self[dim]))}" for dim in self.dims)
        return f"ScanResult(rows={len(self['note'])}, dims={{{sizes}}})"

    def __reduce__(self):
        return (ScanResult, (dict(self), self.dims))

    def to_frame(self):
        """The columns as a pandas DataFrame, a row per sweep and branch.

        The same as ``scan(as_frame=True)``. When pandas cannot be imported,
        raises ImportError saying how to install it.
        """
        pandas = optional("pandas", "to_frame()", "pandas", "python3-pandas")
        return pandas.DataFrame(dict(self))

    def to_xarray(self):
        """The measures as an xarray Dataset, over the scanned parameters.

        The dimensions are `dims`, each with its values in the scan's order;
        the measures (``alive_from`` to ``note``) are the variables. A
        combination the scan left out (black above white, seeds covering
        more than the planet), or the falling branch of a sweep that only
        rises, is missing: NaN, and None in ``note``; the integer measures
        are then floats. The parameters given as one value, and the
        luminosity range, are coordinates without a dimension.

        Returns
        -------
        xarray.Dataset

        Raises
        ------
        ImportError
            When xarray cannot be imported; the message says how to install
            it.

        Examples
        --------
        >>> import daisyworld
        >>> grid = daisyworld.scan(white=[0.6, 0.8], black=daisyworld.Range(0.2, 0.7, 0.25),
        ...                        heat_then_cool='both').to_xarray()
        >>> dict(grid.sizes)
        {'white': 2, 'black': 3, 'heat_then_cool': 2, 'branch': 2}
        >>> grid.alive_points.sel(white=0.6, heat_then_cool=False).values  # black 0.7 left out
        array([[52., nan],
               [45., nan],
               [nan, nan]])
        """
        xarray = optional("xarray", "to_xarray()", "xarray", "python3-xarray")
        rows = len(self["note"])
        coords, codes = {}, []
        for dim in self.dims:
            values = self[dim]
            unique, first = numpy.unique(values, return_index=True)
            unique = unique[numpy.argsort(first)]
            where = {value: i for i, value in enumerate(unique.tolist())}
            coords[dim] = unique
            codes.append(numpy.fromiter((where[v] for v in values.tolist()), numpy.intp, rows))
        shape = tuple(len(coords[dim]) for dim in self.dims)
        cell = numpy.ravel_multi_index(codes, shape) if self.dims else numpy.zeros(rows, int)
        variables = {}
        for name, column in self.items():
            if name in self.dims:
                continue
            if name in _GRID or name in _SHARED:
                coords[name] = column[0]
                continue
            if column.dtype.kind in "biuf":
                grid = numpy.full(int(numpy.prod(shape)), numpy.nan)
            else:
                grid = numpy.full(int(numpy.prod(shape)), None, dtype=object)
            grid[cell] = column
            variables[name] = (self.dims, grid.reshape(shape))
        return xarray.Dataset(variables, coords=coords)


def _dims(arguments):
    """The parameters a scan with these arguments varies, as to_xarray's dimensions."""
    dims = []
    for name in _GRID:
        value = arguments[name]
        if name in ("heat_then_cool", "memory"):
            given = isinstance(value, str) and value == "both"
        elif name == "settle":
            given = not isinstance(value, str) or value == "both"
        else:
            given = isinstance(value, (list, tuple, numpy.ndarray, Range))
        if given:
            dims.append(name)
    return dims + ["branch"]


def scan(species=SCAN.default("--species", int), white=SCAN.default("--white", float),
         black=SCAN.default("--black", float), heat_then_cool=SCAN.default("--heat-then-cool"),
         death_rate=SCAN.default("--death-rate", float),
         insulation=SCAN.default("--insulation", float), memory=SCAN.default("--memory"),
         optimum_temperature=SCAN.default("--optimum-temperature", float),
         growth_coefficient=SCAN.default("--growth-coefficient", float),
         seed_cover=SCAN.default("--seed-cover", float),
         bare_albedo=SCAN.default("--bare-albedo", float), floor=None,
         settle=SCAN.default("--settle"), luminosity=None, points=None, jobs=None,
         as_frame=False, client=None, shards=None, albedos=None):
    arguments = locals()
    result = ScanResult(_daisyworld.scan(arguments), _dims(arguments))
    if as_frame:
        pandas = optional("pandas", "as_frame=True", "pandas", "python3-pandas")
        return pandas.DataFrame(dict(result))
    return result


scan.__doc__ = """Run one sweep for every combination of the inputs' values and measure each,
as ``daisyworld-scan --summary`` does, with the same numbers bit for bit.

Each input takes one number, a sequence of numbers (a list, a tuple or a
1-d NumPy array, always read as a list of values), or a `Range`: the scan
tool's ``start..stop:step``, whose values are the decimals
``start + i * step`` worked out exactly from the numbers as Python writes
them and rounded once, so that each is the very number written alone.
Combinations with `black` above `white`, or whose seeds or floors cover
more than the planet (`species` x `seed_cover` or `species` x `floor` above
1), are left out. The sweeps run on a
pool of threads with the Python thread lock (GIL) released; rows come back
in the tool's order: species slowest, then white, black, heat_then_cool,
death_rate, insulation, memory, optimum_temperature, growth_coefficient,
seed_cover, bare_albedo, floor, and settle fastest. Ctrl-C (``KeyboardInterrupt``) stops
the scan and its threads within a fraction of a second.

Given a Dask `client`, the scan is cut into `shards` contiguous blocks of
that order, as ``daisyworld-scan --shard`` cuts it, and the cluster's
workers run them, each with this module's own code on its own pool of
threads; the blocks' columns are joined in order, so that the result is
the one this process would give, bit for bit.

Parameters
----------
Filled in below from the tools' option table.

Returns
-------
ScanResult, or pandas.DataFrame
    A dict of columns, one per column of the tool's summary CSV, one row
    per sweep and branch, each defined as ``daisyworld-scan --help``
    defines it: ``species`` (int32), ``white``, ``black`` (float64),
    ``heat_then_cool`` (bool), ``death_rate``, ``insulation`` (float64),
    ``memory`` (bool), ``optimum_temperature``, ``growth_coefficient``,
    ``seed_cover``, ``bare_albedo``, ``floor`` (float64), ``settle`` (str,
    'window' or 'equilibrium'), ``luminosity_from``, ``luminosity_to``
    (float64), ``points`` (int32), ``branch`` (str, 'rise' or 'fall'),
    ``alive_from``, ``alive_to`` (float64), ``alive_points``,
    ``alive_runs``, ``cut_low``, ``cut_high`` (int32), ``temp_min``,
    ``temp_max``, ``lifeless_min``, ``lifeless_max``, ``mean_abs_dev``,
    ``max_cover`` (float64), ``max_richness`` (int32), ``passes`` (int64)
    and ``note`` (str), every one a NumPy array. A float is NaN where the
    tool's field is empty (the range without `luminosity`, the measures of
    the alive run when no point is alive), ``points`` -1. A branch of a
    sweep that left the model's domain has NaN in every float measure, -1
    in every integer one, and a note naming the point. Its ``to_xarray()``
    gives the same scan as a grid over the scanned parameters; with
    `as_frame`, a DataFrame instead.

Raises
------
ValueError
    When a value lies outside its range or a range is malformed, with the
    scan tool's message after the argument's name
    (``white: '1.5' is not between 0 and 1``); when every combination is
    left out, saying why (``seed_cover: '0.2' for each of 10 species covers
    more than the planet: every combination is left out``); or when the scan
    has more than 10000000 combinations; when `shards` is below 1, or
    given without a `client`.
TypeError
    When a value is not a number (a bool, a string, a 0-d or 2-d array is
    not one), `species` not an integer, `heat_then_cool` neither a bool
    nor 'no', 'yes' or 'both' (nor `memory`), `settle` neither a rule's
    name nor a list of them, `luminosity` not a pair of numbers, `points`
    not a number, `jobs` or `shards` not an integer, or
    `client` not a Dask client; the message names the argument. Every
    argument is checked before anything is sent to a cluster.
KeyboardInterrupt
    On Ctrl-C, once the threads have stopped.
ImportError
    When `as_frame` is true and pandas cannot be imported.
Exception
    With a `client`, what a worker raised, such as an `ImportError` when
    it cannot import this module; the shards still to run are cancelled.

Examples
--------
>>> import daisyworld
>>> table = daisyworld.scan(species=daisyworld.Range(0, 3, 1), white=[0.6, 0.8],
...                         heat_then_cool='both')
>>> len(table["species"])  # 16 sweeps, 8 of them with a rise and a fall
24
>>> daisyworld.scan(white=daisyworld.Range(0.7, 0.9, 0.1))["white"]
array([0.7, 0.8, 0.9])

On a Dask cluster (in a script, under ``if __name__ == "__main__":``, as
Dask's worker processes start by importing the script):

>>> from distributed import Client, LocalCluster      # doctest: +SKIP
>>> with LocalCluster(n_workers=2) as cluster, Client(cluster) as client:  # doctest: +SKIP
...     table = daisyworld.scan(species=daisyworld.Range(0, 10, 1),
...                             white=daisyworld.Range(0.5, 1, 0.01), client=client)
>>> len(table["white"])                               # doctest: +SKIP
561
"""

_AXIS = "sequence of float, or Range"
scan.__doc__ = with_parameters(scan.__doc__, SCAN.section(scan, [
    ("species", "int, sequence of int, or Range", ""),
    ("white", f"float, {_AXIS}", ""),
    ("black", f"float, {_AXIS}", ""),
    ("heat_then_cool", "{'no', 'yes', 'both'} or bool", "Whether the luminosity rises, then "
     "falls; 'both' scans either way."),
    ("death_rate", f"float, {_AXIS}", "How fast daisies die."),
    ("insulation", f"float, {_AXIS}", "How far local temperatures move from the planet's."),
    ("memory", "{'no', 'yes', 'both'} or bool", "'both' scans either way."),
    ("optimum_temperature", f"float, {_AXIS}", ""),
    ("growth_coefficient", f"float, {_AXIS}", ""),
    ("seed_cover", f"float, {_AXIS}", ""),
    ("bare_albedo", f"float, {_AXIS}", ""),
    ("floor", f"float, {_AXIS}, or None", "None for each sweep's seed cover."),
    ("settle", "{'window', 'equilibrium', 'both'} or list of them", "'both' (or both in a "
     "list) scans either way."),
    ("luminosity", "(float, float) or None", "As a pair (A, B); with heat_then_cool it falls "
     "back. None for the window's 101 points."),
    ("points", "int or None", "None for 100."),
    """jobs : int or None, default None
    Sweeps run at once, 1 to 1024; None for one per processor. With a
    `client`, the sweeps each shard runs at once on its worker; None for
    one per processor of the worker's machine. The result is the same for
    any number.
as_frame : bool, default False
    Return a pandas DataFrame instead of a `ScanResult`.
client : distributed.Client or None, default None
    A client of the Dask cluster to run the scan on; None runs it in this
    process, and Dask is not imported. The workers must be able to import
    this module.
shards : int or None, default None
    How many blocks to cut the scan into, 1 or more, with a `client` only;
    None for 4 per worker of the cluster. Never more than the scan's
    combinations: a block has at least one, though all of a block's may
    have black above white.
""",
    ("albedos", "sequence of float or None", "One by one, as for `sweep`, fixed for the whole "
     "scan. `species`, `white` and `black` are then left at their defaults, and their columns "
     "hold the albedos' count, highest and lowest."),
]))

Range.__doc__ = """The values ``start``, ``start + step``, ... up to `stop` for one input of
`scan`: the scan tool's ``start..stop:step``, with the same values.

Value i is the decimal ``start + i * step`` worked out exactly from the
numbers as Python writes them (their ``repr``) and rounded once, so that
each value is the very number written alone: ``Range(0, 1, 0.1)`` gives
0.3, not 0.30000000000000004, and the scan's rows for it are those of
``scan(white=0.3)``. `stop` is the last value when a whole number of steps
lands on it. A tuple is never a range: ``scan(species=(1, 2, 3))`` scans
the three values.

Parameters
----------
start, stop : int or float
    The first value, and the end.
step : int or float
    The distance between successive values, above 0; for `species`, an
    integer.

Raises
------
TypeError
    When one of them is not a number. The values themselves are checked by
    `scan`, as those of the argument that takes the range.

Examples
--------
>>> import daisyworld
>>> daisyworld.Range(0, 0.4, 0.05)
Range(0, 0.4, 0.05)
>>> float(daisyworld.scan(black=daisyworld.Range(0, 1, 0.1), white=1)["black"][3])
0.3
"""
