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
    columns, like ``daisyworld-scan``.
states
    Every steady state of the model along the luminosity, each branch with
    its stability, and the folds; returns a `StatesResult`, like
    ``daisyworld-states``.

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

# Imported here rather than by the first result's arrays, so that a Ctrl-C
# during the first call cannot leave NumPy half imported.
import numpy as _numpy  # noqa: F401

from ._daisyworld import __version__
from ._dask import _scan_shard
from ._lattice import LatticeResult, lattice
from ._run import RunResult, run
from ._scan import Range, ScanResult, scan
from ._states import StatesResult, states
from ._sweep import SweepResult, sweep

# An SPDX identifier, as the packages' metadata and CITATION.cff give it.
__license__ = "MIT"

__all__ = ["sweep", "run", "lattice", "scan", "states", "SweepResult", "RunResult",
           "LatticeResult", "StatesResult", "ScanResult", "Range"]

_FUNCTIONS = {"sweep": sweep, "run": run, "lattice": lattice, "states": states}


def _rebuild(function, arguments):
    """Make a result's call again: how pickle and copy rebuild a result."""
    if function not in _FUNCTIONS:
        raise ValueError(f"no result of daisyworld comes from {function!r}")
    return _FUNCTIONS[function](**arguments)


# The package's names are the package's, wherever they are defined: help()
# and pickle name them so.
for _name in __all__:
    globals()[_name].__module__ = __name__
del _name
