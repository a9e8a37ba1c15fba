"""DaisyWorld's climate model and chart, from the same C++ code as the
DaisyWorld window and ``daisyworld-export``.

A star's luminosity rises over 101 points (or rises, then falls). At each
point up to ten species of daisy, their albedos spread evenly between a
blackest and a whitest value, grow from a seed (or, with memory, from the
point before) to a steady state. The planet's temperature with and without
life, the total daisy cover and the cover of each species come back as
NumPy arrays, bit for bit the numbers that ``daisyworld-export --csv``
writes. A run follows one planet through time instead, one pass of the
growth rule per step, as ``daisyworld-run`` does.

Functions
---------
sweep
    Run one sweep of the model; returns a `SweepResult`.
run
    Run one planet through time; returns a `RunResult`.
lattice
    Run one planet through time on a lattice of cells; returns a
    `LatticeResult`.
scan
    Run a sweep for every combination of many inputs, on every processor
    or in shards on a Dask cluster; returns the measures of each sweep as
    columns (a `ScanResult`, also a labelled grid), like
    ``daisyworld-scan``.
states
    Every steady state of the model along the luminosity, each branch with
    its stability, and the folds; returns a `StatesResult`, like
    ``daisyworld-states``.
explore
    Sliders and switches for a sweep beside its report chart, redrawn as
    they move, in a Jupyter notebook.

Classes
-------
SweepResult
    The points of one sweep as NumPy arrays, the inputs it ran with, and
    its chart as PNG and SVG (shown by Jupyter).
RunResult
    The rows of one run as NumPy arrays, the inputs it ran with, and its
    chart as PNG and SVG.
LatticeResult
    A run's rows on a lattice, the cells of each as a NumPy array, and
    the chart and each frame as PNG.
StatesResult
    The steady states of every branch as NumPy arrays, and the special
    points.
ScanResult
    The columns of a scan, as a pandas DataFrame with ``to_frame()`` or an
    xarray Dataset over the scanned parameters with ``to_xarray()``.
Range
    A range of values for `scan`, as the scan tool's ``start..stop:step``.

Notes
-----
The functions read their arguments by one rule, and check them as the
command-line tools do, with the same messages: a bool is not a number, the
switch takes a bool, and a `TypeError` or `ValueError` names the argument
(``white: '1.5' is not between 0 and 1``).

A sweep needs neither a display nor Qt's GUI. Drawing the chart does: when
the process has no Qt application, the first chart starts a
``QGuiApplication`` on Qt's offscreen platform (what
``QT_QPA_PLATFORM=offscreen`` selects, here given to that application alone,
whatever the environment says) and keeps it until the process ends. A Qt
application that the process already runs is used as it is; its platform
and fonts may then draw text otherwise than the export tool.

Ctrl-C (`KeyboardInterrupt`) stops every long call in Python's main thread
within a fraction of a second, its threads stopped and joined first. Every
result pickles and ``copy.deepcopy``s as the call that made it, which
unpickling makes again: the copy is the original bit for bit, in every
array and picture, at the cost of the call's time.

DaisyWorld is free software under the MIT licence (``__license__``).
``__version__`` is the version of the DaisyWorld programs and packages the
module comes from.

Examples
--------
While the daisies cover over half the planet, they hold its temperature
within about 4 degrees, where a lifeless planet's would change by 36:

>>> import numpy as np
>>> import daisyworld
>>> result = daisyworld.sweep(species=3, white=0.75, black=0.25)
>>> result.daisy.shape
(101, 3)
>>> alive = result.all_daisy > 50
>>> round(float(np.ptp(result.temperature[alive])), 1)
4.2
>>> round(float(np.ptp(result.if_no_life[alive])), 1)
36.0
"""

import inspect as _inspect

# Imported here rather than by the first result's arrays, so that a Ctrl-C
# during the first call cannot leave NumPy half imported.
import numpy as _numpy  # noqa: F401

from ._daisyworld import __version__
from ._dask import _scan_shard
from ._explore import explore
from ._lattice import LatticeResult, lattice
from ._run import RunResult, run
from ._scan import Range, ScanResult, scan
from ._states import StatesResult, states
from ._sweep import SweepResult, sweep

# An SPDX identifier, as the packages' metadata and CITATION.cff give it.
__license__ = "MIT"

__all__ = ["sweep", "run", "lattice", "scan", "states", "explore", "SweepResult", "RunResult",
           "LatticeResult", "StatesResult", "ScanResult", "Range"]

_FUNCTIONS = {"sweep": sweep, "run": run, "lattice": lattice, "states": states}


def _rebuild(function, arguments):
    """Make a result's call again: how pickle and copy rebuild a result."""
    if function not in _FUNCTIONS:
        raise ValueError(f"no result of daisyworld comes from {function!r}")
    return _FUNCTIONS[function](**arguments)


def _off_default(value, default):
    try:
        return not bool(value == default)
    except (TypeError, ValueError):  # arrays compare element by element
        return True


def _sizes(result):
    if isinstance(result, SweepResult):
        return f"{len(result.x)} points, {result.daisy.shape[1]} species"
    if isinstance(result, StatesResult):
        return (f"{len(result.luminosity)} states on {len(set(result.branch.tolist()))} "
                f"branches, {result.daisy.shape[1]} species")
    sizes = f"{len(result.step)} rows, {result.daisy.shape[1]} species"
    if isinstance(result, LatticeResult):
        sizes += ", {} x {} cells".format(*result.size)
    return sizes


def _repr(self):
    """The result's type, its call with the arguments off their defaults, and its sizes."""
    function, arguments = self.__reduce__()[1]
    parameters = _inspect.signature(_FUNCTIONS[function]).parameters
    # The threads a lattice ran on change nothing of its numbers.
    given = ", ".join(f"{name}={value!r}" for name, value in arguments.items()
                      if name != "threads" and _off_default(value, parameters[name].default))
    return f"<{type(self).__name__} of {function}({given}): {_sizes(self)}>"


for _result in (SweepResult, RunResult, LatticeResult, StatesResult):
    _result.__repr__ = _repr
del _result

# The package's names are the package's, wherever they are defined: help()
# and pickle name them so.
for _name in __all__:
    globals()[_name].__module__ = __name__
del _name
