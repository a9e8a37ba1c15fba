#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "arguments.h"
#include "interruptible.h"
#include "latticeresult.h"
#include "reportchart.h"
#include "resultcall.h"
#include "resultmethods.h"
#include "runresult.h"
#include "scanrequest.h"
#include "statesresult.h"
#include "sweeprequest.h"
#include "sweepresult.h"
#include "sweepsummary.h"
#include "timerun.h"

namespace py = pybind11;

namespace {

const char* const ModuleDoc = R"(DaisyWorld's climate model and chart, from the same C++ code as the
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
)";

const char* const SweepDoc =
    R"(sweep(species=2, white=0.8, black=0.2, heat_then_cool=False, death_rate=0.3, insulation=2064250000.0, memory=False, optimum_temperature=22.5, growth_coefficient=0.003265, seed_cover=0.01, bare_albedo=0.5, luminosity=None, points=None, floor=None, settle='window', albedos=None)
--

Run one sweep of the DaisyWorld model.

Without `luminosity` and `points` the sweep is the window's: 101 points
from factor 0.6 to 1.491 of the model's reference luminosity, points 0 and
1 both at 0.6. The defaults of every other parameter give the window's
numbers bit for bit. The Python thread lock (GIL) is released while the
model runs, so sweeps in several threads run at once.

Parameters
----------
species : int, default 2
    Number of daisy species, 0 to 10.
white : float, default 0.8
    Albedo of the whitest species, 0 to 1.
black : float, default 0.2
    Albedo of the blackest species, 0 to 1, not above `white`. With one
    species, that species has this albedo.
albedos : sequence of float or None, default None
    The species' albedos one by one instead of a spread from `black` to
    `white`, in their order: 1 to 10 of them, each 0 to 1, no two alike;
    ``daisyworld-export --albedos``. `species`, `white` and `black` are then
    left at their defaults and become the albedos' count, highest and lowest.
heat_then_cool : bool, default False
    Let the luminosity rise over the first half of the sweep and fall over
    the second, instead of rising throughout.
death_rate : float, default 0.3
    How fast daisies die; above 0.
insulation : float, default 2064250000.0
    How far a species' local temperature moves from the planet's with the
    difference of their albedos; 0 or more.
memory : bool, default False
    Start each point after the first from the species' areas the point
    before ended with, instead of from the seed. With `heat_then_cool` this
    draws the hysteresis loop: life holds on, on the way up, to brighter
    stars than it can take hold at on the way down.
optimum_temperature : float, default 22.5
    The temperature daisies grow best at, degrees Celsius.
growth_coefficient : float, default 0.003265
    k in the growth rate 1 - k (optimum - T)**2; above 0.
seed_cover : float, default 0.01
    The area every species starts from and keeps at least; above 0 and
    below 1.
bare_albedo : float, default 0.5
    Albedo of the bare ground, 0 to 1.
luminosity : pair of float, or None, default None
    The factors (A, B) the luminosity rises from and to, both above 0, B
    above A; with `heat_then_cool` it falls back to A over `points` - 1 more
    points. None for the window's sweep.
points : int or None, default None
    Points from A to B, 2 to 100000; None gives 100 with `luminosity`. Alone,
    as the export tool's ``--points``, it runs the window's factors 0.6 to
    1.491 over that many points.
floor : float or None, default None
    The area no species falls below, 0 to below 1; 0 for the plain
    equations. None holds them at `seed_cover`, the window's rule, bit for
    bit.
settle : {'window', 'equilibrium'}, default 'window'
    When a point is settled. 'window': when no species grows by more than
    0.001 in a pass, the window's rule, bit for bit. 'equilibrium': at the
    model's steady state that the passes go to from the point's start,
    when nothing moves by more than 1e-12 (see `states`). The caption then
    ends ", settled to equilibrium".

Returns
-------
SweepResult
    The points (101 for the window's sweep; `points`, or 2 `points` - 1
    with `heat_then_cool`, for a range) and the inputs as used.

Raises
------
ValueError
    When an argument lies outside its range or is not a finite number, with
    the message the command-line tools give, after the argument's name
    (``white: '1.5' is not between 0 and 1``). Unlike the window, which
    corrects such inputs, nothing is corrected here: a blackest albedo above
    the whitest raises rather than becoming the whitest one too. Also when
    the sweep leaves the model's domain (a large `insulation` can make the
    model take the fourth root of a negative number): it stops at that
    point, and the message names it, as the scan's note does
    (``invalid floating point operation at point 0``).
TypeError
    When `species` or `points` is not an integer, another argument not a
    number (a bool, a string or an array is not one), `heat_then_cool` or
    `memory` not a bool, or `luminosity` not a pair; the message names the
    argument.

Examples
--------
>>> import daisyworld
>>> result = daisyworld.sweep()
>>> result.x.shape, result.daisy.shape
((101,), (101, 2))
>>> daisyworld.sweep(species=10, white=0.9, black=0.1, heat_then_cool=True).passes.dtype
dtype('int32')
>>> loop = daisyworld.sweep(heat_then_cool=True, memory=True, luminosity=(0.6, 1.6), points=51)
>>> loop.luminosity.shape, float(loop.luminosity[50])
((101,), 1.6)
>>> daisyworld.sweep(white=1.5)
Traceback (most recent call last):
    ...
ValueError: white: '1.5' is not between 0 and 1
)";

const char* const ResultDoc =
    R"(The result of `sweep`: the points of each curve, and the inputs it ran with.

The arrays own their data and are read-only, so that they always show what
the chart shows; take ``.copy()`` to change one. In Jupyter the result
shows itself as its report chart.

Attributes
----------
x : numpy.ndarray of float64, shape (n,)
    The X of each point, on the window's axis: the luminosity factor less
    0.6, times 0.9426846. n is 101 for the window's sweep.
luminosity : numpy.ndarray of float64, shape (n,)
    Each point's luminosity factor (1 is the model's reference luminosity).
if_no_life : numpy.ndarray of float64, shape (n,)
    Temperature of a lifeless planet, degrees Celsius.
temperature : numpy.ndarray of float64, shape (n,)
    Temperature of the planet with its daisies, degrees Celsius.
all_daisy : numpy.ndarray of float64, shape (n,)
    Cover of all species together, per cent.
daisy : numpy.ndarray of float64, shape (n, species)
    Cover of each species, per cent; column k is "Daisy k+1", from the
    blackest species to the whitest.
passes : numpy.ndarray of int32, shape (n,)
    Passes each point took to settle; with ``settle='equilibrium'`` 0 where
    the point's start is already the steady state it goes to.
albedo : numpy.ndarray of float64, shape (species,)
    Each species' albedo, in the order of the columns of `daisy`.
species, white, black, heat_then_cool, death_rate, insulation, memory
    The inputs as used.
optimum_temperature, growth_coefficient, seed_cover, bare_albedo
    The model's constants as used.
floor : float
    The area no species fell below: `seed_cover` unless given.
settle : str
    The rule that settled the points, 'window' or 'equilibrium'.
luminosity_range : tuple of float, or None
    The `luminosity` argument (A, B), or None for the window's factors.
points : int or None
    Points from A to B, or None for the window's sweep.
caption : str
    The chart's caption.

Methods
-------
plot(ax=None, panel=None)
    The report chart drawn with Matplotlib, on new axes or the caller's.
to_frame()
    The points as a pandas DataFrame.
png(scale=1, chart='report', size=(800, 600)), svg(chart='report', size=(800, 600))
    The report chart, which Jupyter shows, or with ``chart='window'`` the
    chart as the window draws it.

See Also
--------
sweep : makes a SweepResult.
)";

const char* const PngDoc = R"(png($self, /, scale=1, chart='report', size=(800, 600))
--

The chart as PNG bytes: the report chart, or the window's.

The report chart (what Jupyter shows) has the caption as its title, a
temperature panel over a cover panel against the luminosity factor, each
with its title and unit, and a legend naming each species with its albedo
("Daisy 1, albedo 0.2"), the species in viridis by their albedos' rank; a
sweep that turns back is drawn rising solid and falling dashed. `plot`
draws the same with Matplotlib.

``chart='window'`` gives the picture that ``daisyworld-export --png``
writes for the same inputs, byte for byte, caption included; 601 x 305 at
a scale of 1. The caption is the window's, followed by each parameter off
its default (", death rate 0.4", ", with memory"), and shows the albedos as
Python writes them (``repr``): ``white=1`` reads "1.0".

The first chart of a process starts Qt's GUI on the offscreen platform;
see the module's notes.

Parameters
----------
scale : float, default 1
    Device pixels per pixel, from 1 to 4: the picture on a screen scaled
    by that much, sharp lines and text included, not an enlarged copy. For
    the window's chart, ``daisyworld-export --scale``.
chart : {'report', 'window'}, default 'report'
    Which chart.
size : pair of int, default (800, 600)
    The report chart's width and height in pixels at a scale of 1, from
    320 x 240 to 4096 x 4096; the layout fits its texts to it. The
    window's chart has the window's size.

Returns
-------
bytes
    The PNG file's bytes.

Raises
------
TypeError
    For a scale that is not a number (a bool is not one), a chart that is
    not a str, or a size that is not a pair of integers.
ValueError
    For a scale outside 1 to 4, a chart neither 'report' nor 'window', a
    size outside its range, or a size other than the default with the
    window's chart.

Examples
--------
>>> import daisyworld
>>> png = daisyworld.sweep().png()
>>> png[:8], int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
(b'\x89PNG\r\n\x1a\n', 800, 600)
>>> window = daisyworld.sweep().png(chart='window')
>>> int.from_bytes(window[16:20], "big"), int.from_bytes(window[20:24], "big")
(601, 305)
)";

const char* const SvgDoc = R"(svg($self, /, chart='report', size=(800, 600))
--

The chart as SVG text: the report chart laid out at `size`, as `png` draws
it, or with ``chart='window'`` what ``daisyworld-export --svg`` writes for
the same inputs, character for character.

Its text is laid out by Qt's measures, so drawing it starts Qt's GUI on the
offscreen platform like `png`; see the module's notes. The arguments and
their errors are `png`'s.

Returns
-------
str
    The SVG document.

Examples
--------
>>> import daisyworld
>>> 'Temperature (°C)' in daisyworld.sweep().svg()
True
>>> daisyworld.sweep().svg(chart='window').startswith("<")
True
)";

const char* const ReprSvgDoc = R"(_repr_svg_($self, /)
--

The report chart as SVG text, for Jupyter and IPython; the same as ``svg()``.
)";

const char* const ScanDoc =
    R"(scan(species=2, white=0.8, black=0.2, heat_then_cool='no', death_rate=0.3, insulation=2064250000.0, memory='no', optimum_temperature=22.5, growth_coefficient=0.003265, seed_cover=0.01, bare_albedo=0.5, floor=None, settle='window', luminosity=None, points=None, jobs=None, as_frame=False, client=None, shards=None, albedos=None)
--

Run one sweep for every combination of the inputs' values and measure each,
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
species : int, sequence of int, or Range, default 2
    Number of daisy species, 0 to 10.
white : float, sequence of float, or Range, default 0.8
    Albedo of the whitest species, 0 to 1.
black : float, sequence of float, or Range, default 0.2
    Albedo of the blackest species, 0 to 1.
heat_then_cool : {'no', 'yes', 'both'} or bool, default 'no'
    Whether the luminosity rises, then falls; 'both' scans either way.
death_rate : float, sequence of float, or Range, default 0.3
    How fast daisies die; above 0.
insulation : float, sequence of float, or Range, default 2064250000.0
    How far local temperatures move from the planet's; 0 or more.
memory : {'no', 'yes', 'both'} or bool, default 'no'
    Whether each point starts from the areas the point before ended with,
    not from the seed; 'both' scans either way.
optimum_temperature : float, sequence of float, or Range, default 22.5
    The temperature daisies grow best at, degrees Celsius.
growth_coefficient : float, sequence of float, or Range, default 0.003265
    K in the growth rate 1 - K (optimum - T)^2; above 0.
seed_cover : float, sequence of float, or Range, default 0.01
    The area every species starts from, and keeps at least without a
    `floor`; above 0 and below 1.
bare_albedo : float, sequence of float, or Range, default 0.5
    The bare ground's albedo, 0 to 1.
floor : float, sequence of float, Range, or None, default None
    No species falls below the floor, 0 to below 1; 0 for the plain
    equations; None for each sweep's seed cover.
settle : {'window', 'equilibrium', 'both'} or list of them, default 'window'
    'window' settles each point as the window does, 'equilibrium' takes it
    to the model's steady state; 'both' (or both in a list) scans either
    way.
luminosity : (float, float) or None, default None
    Every sweep's luminosity factor rises from A to B, both above 0, and
    with heat_then_cool falls back; None for the window's 101 points.
points : int or None, default None
    Points from A to B, 2 to 100000; None for 100.
albedos : sequence of float or None, default None
    Every sweep's species' albedos one by one, as for `sweep`: 1 to 10, each
    0 to 1, no two alike, fixed for the whole scan. `species`, `white` and
    `black` are then left at their defaults, and their columns hold the
    albedos' count, highest and lowest; ``daisyworld-scan --albedos``.
jobs : int or None, default None
    Sweeps run at once, 1 to 1024; None for one per processor. With a
    `client`, the sweeps each shard runs at once on its worker; None for
    one per processor of the worker's machine. The result is the same for
    any number.
as_frame : bool, default False
    Return a pandas DataFrame instead of a dict.
client : distributed.Client or None, default None
    A client of the Dask cluster to run the scan on; None runs it in this
    process, and Dask is not imported. The workers must be able to import
    this module.
shards : int or None, default None
    How many blocks to cut the scan into, 1 or more, with a `client` only;
    None for 4 per worker of the cluster. Never more than the scan's
    combinations: a block has at least one, though all of a block's may
    have black above white.

Returns
-------
dict of numpy.ndarray, or pandas.DataFrame
    One column per column of the tool's summary CSV, one row per sweep and
    branch, each defined as ``daisyworld-scan --help`` defines it:
    ``species`` (int32), ``white``, ``black`` (float64),
    ``heat_then_cool`` (bool), ``death_rate``, ``insulation`` (float64),
    ``memory`` (bool), ``optimum_temperature``, ``growth_coefficient``,
    ``seed_cover``, ``bare_albedo``, ``floor`` (float64), ``settle``
    (str array, 'window' or 'equilibrium'), ``luminosity_from``,
    ``luminosity_to`` (float64), ``points`` (int32), ``branch`` (list of str, 'rise' or
    'fall'), ``alive_from``, ``alive_to`` (float64), ``alive_points``,
    ``alive_runs``, ``cut_low``, ``cut_high`` (int32), ``temp_min``,
    ``temp_max``, ``lifeless_min``, ``lifeless_max``, ``mean_abs_dev``,
    ``max_cover`` (float64), ``max_richness`` (int32), ``passes`` (int64)
    and ``note`` (list of str). A float is NaN where the tool's field is
    empty (the range without `luminosity`, the measures of the alive run
    when no point is alive), ``points`` -1. A branch of a sweep that left
    the model's domain has NaN in every float measure, -1 in every integer
    one, and a note naming the point.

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
)";

const char* const RangeInitDoc = R"(__init__(self, start, stop, step)
--

A range from `start` to `stop` by `step`; see `Range`.
)";

const char* const RangeDoc =
    R"(Range(start, stop, step)
--

The values ``start``, ``start + step``, ... up to `stop` for one input of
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
)";

const char* const RunDoc =
    R"(run(species=2, white=0.8, black=0.2, death_rate=0.3, insulation=2064250000.0, optimum_temperature=22.5, growth_coefficient=0.003265, seed_cover=0.01, bare_albedo=0.5, luminosity=1.0, steps=1000, start='seed', culls=[], every=1, floor=None, settle='window', albedos=None)
--

Run one planet through time under a star whose luminosity may change, as
``daisyworld-run`` does, with the same numbers bit for bit.

A step is one pass of the growth rule, the very pass that settling a
sweep's point makes. Row 0 is the start; row k the state after k steps:
the areas after the k-th pass (and any cull at k), with the temperatures
and covers worked out from them at step k's luminosity. The Python thread
lock (GIL) is released while the model runs.

Parameters
----------
species, white, black, albedos, death_rate, insulation : optional
    As for `sweep`.
optimum_temperature, growth_coefficient, seed_cover, bare_albedo : optional
    As for `sweep`.
luminosity : float, pair of float, or list of (int, float) pairs, default 1.0
    The luminosity factor over the run, each factor 0 or more: a number
    holds it constant; a pair (A, B) runs a straight line from A at step 0
    to B at the last step; pairs (step, factor), their steps rising, are
    joined by straight lines and held before the first and after the last.
steps : int, default 1000
    Steps of the run, 1 to 1000000.
start : {'seed', 'settled'}, default 'seed'
    'seed' starts every species at the seed cover; 'settled' at the steady
    state of the first luminosity, settled from the seed as a sweep's point.
culls : list of (int, float) pairs, default []
    Remove the fraction (0 to 1) of every species' area after that step's
    pass, down to the seed cover; the steps 0 to `steps`.
every : int, default 1
    Keep every k-th row, and the last; 1 to 1000000.
floor : float or None, default None
    The area no species falls below, 0 to below 1; 0 for the plain
    equations. None holds them at `seed_cover`, as daisyworld-run does
    without ``--floor``.
settle : {'window', 'equilibrium'}, default 'window'
    How a 'settled' start settles, as `sweep` takes it: the window's rule,
    or the model's steady state the passes go to from the seed.

Returns
-------
RunResult
    The rows kept and the inputs as used.

Raises
------
ValueError
    When an argument lies outside its range, with daisyworld-run's message
    after the argument's name (``steps: '0' is not a whole number from 1 to
    1000000``); or when the run leaves the model's domain, with the tool's
    message naming the step (``invalid floating point operation at step
    0``).
TypeError
    When `species`, `steps`, `every` or a step is not an integer, another
    value not a number, `start` not a string, or `luminosity` or `culls`
    not of the forms above; the message names the argument.

Examples
--------
A cull of 90 per cent at step 200; the planet has recovered 100 steps
later:

>>> import daisyworld
>>> result = daisyworld.run(steps=400, culls=[(200, 0.9)])
>>> result.daisy.shape
(401, 2)
>>> result.all_daisy[199] > 50, result.all_daisy[200] < 10, result.all_daisy[300] > 50
(True, True, True)
>>> daisyworld.run(luminosity=[(0, 0.8), (500, 1.2)], every=100).step
array([   0,  100,  200,  300,  400,  500,  600,  700,  800,  900, 1000])
>>> daisyworld.run(steps=0)
Traceback (most recent call last):
    ...
ValueError: steps: '0' is not a whole number from 1 to 1000000
)";

const char* const RunResultDoc =
    R"(The result of `run`: a row per step kept, and the inputs it ran with.

The arrays own their data and are read-only; take ``.copy()`` to change
one. In Jupyter the result shows itself as its report chart.

Attributes
----------
step : numpy.ndarray of int64, shape (rows,)
    The step of each row: 0, `every`, 2 `every`, ..., and the last.
luminosity : numpy.ndarray of float64, shape (rows,)
    Each row's luminosity factor.
if_no_life : numpy.ndarray of float64, shape (rows,)
    Temperature of a lifeless planet, degrees Celsius.
temperature : numpy.ndarray of float64, shape (rows,)
    Temperature of the planet with its daisies, degrees Celsius.
all_daisy : numpy.ndarray of float64, shape (rows,)
    Cover of all species together, per cent.
daisy : numpy.ndarray of float64, shape (rows, species)
    Cover of each species, per cent, from the blackest to the whitest.
albedo : numpy.ndarray of float64, shape (species,)
    Each species' albedo, in the order of the columns of `daisy`.
species, white, black, death_rate, insulation
    The inputs as used.
optimum_temperature, growth_coefficient, seed_cover, bare_albedo
    The model's constants as used.
schedule : str
    The luminosity as ``daisyworld-run --luminosity`` writes it ("1",
    "0.6..1.4", "0:0.8,500:1.2").
steps, start, culls, every, floor, settle
    The inputs as used; `culls` as (step, fraction) pairs, `floor` the
    seed cover unless given.
caption : str
    The chart's caption.

Methods
-------
plot(ax=None, panel=None)
    The report chart drawn with Matplotlib, on new axes or the caller's.
to_frame()
    The rows as a pandas DataFrame.
png(scale=1, chart='report', size=(800, 600)), svg(chart='report', size=(800, 600))
    The report chart, which Jupyter shows, or with ``chart='window'`` the
    chart as ``daisyworld-run`` draws it.

See Also
--------
run : makes a RunResult.
)";

const char* const RunPngDoc = R"(png($self, /, scale=1, chart='report', size=(800, 600))
--

The chart as PNG bytes: the report chart, or the window's.

The report chart (what Jupyter shows) has the caption as its title, a
temperature panel over a cover panel against the step, and under them the
luminosity when it changes; a legend names each species with its albedo.
``chart='window'`` gives the picture that ``daisyworld-run --png`` writes
for the same inputs, byte for byte: the window's page and layout with the
step on the X axis, 601 x 305 at a scale of 1. The caption writes numbers
as the tool does, in the shortest form that reads back to them (``1``, not
``1.0``).

Parameters
----------
scale : float, default 1
    Device pixels per pixel, from 1 to 4; for the window's chart,
    ``daisyworld-run --scale``.
chart : {'report', 'window'}, default 'report'
    Which chart.
size : pair of int, default (800, 600)
    The report chart's width and height in pixels at a scale of 1, from
    320 x 240 to 4096 x 4096.

Returns
-------
bytes
    The PNG file's bytes.

Raises
------
TypeError, ValueError
    As `SweepResult.png` raises them.

Examples
--------
>>> import daisyworld
>>> daisyworld.run(steps=10).png()[:8]
b'\x89PNG\r\n\x1a\n'
)";

const char* const RunSvgDoc = R"(svg($self, /, chart='report', size=(800, 600))
--

The chart as SVG text: the report chart laid out at `size`, or with
``chart='window'`` what ``daisyworld-run --svg`` writes for the same
inputs, character for character.

Returns
-------
str
    The SVG document.

Examples
--------
>>> import daisyworld
>>> daisyworld.run(steps=10).svg(chart='window').startswith("<")
True
)";

const char* const LatticeDoc =
    R"(lattice(species=2, white=0.8, black=0.2, death_rate=0.3, insulation=2064250000.0, optimum_temperature=22.5, growth_coefficient=0.003265, seed_cover=0.01, bare_albedo=0.5, luminosity=1.0, steps=1000, start='seed', culls=[], every=1, size=(256, 256), neighbourhood=1, barren=0.0, random_seed=0, threads=None, settle='window', albedos=None)
--

Run one planet through time on a lattice of cells, as
``daisyworld-run --lattice WxH`` does, with the same numbers bit for bit
and the same cells.

The planet is a torus of `size` cells, each bare ground or one daisy. Every
cell changes at once in a step, from the state before it: a daisy dies
with probability 0.25 x the death rate; a bare cell becomes species k with
probability 0.25 x the species' growth at its local temperature (floored
at 0) x the larger of the species' share among its 8 neighbours and the
seed cover. A species' local temperature at a cell is the model's, with
the mean albedo of the (2R + 1) x (2R + 1) cells around it in place of the
planet's. Row 0 is the lattice sown from the start: each cell a species
with the probability of its area. A cull removes that share of each
species' daisies, chosen at random. The Python thread lock (GIL) is
released while the lattice steps.

Parameters
----------
species, white, black, albedos, death_rate, insulation : optional
    As for `run`, as are `optimum_temperature`, `growth_coefficient`,
    `seed_cover`, `bare_albedo`, `luminosity`, `steps`, `start`, `culls`
    and `every`.
size : pair of int, default (256, 256)
    The lattice's (width, height) in cells, each 3 to 4096: the tool's
    ``--lattice WxH``.
neighbourhood : int or 'global', default 1
    R: a cell's local albedo is the mean of the (2R + 1) x (2R + 1) cells
    around it, which must fit across and down. 'global': every cell sees
    the planet's albedo and each species' share of all cells, and the
    expected change of each cover in a step is the model's pass.
barren : float, default 0.0
    The share of cells, 0 to 1, chosen at random at the start, that never
    holds a daisy.
random_seed : int, default 0
    The key of the random numbers, 0 to 2**64 - 1. A seed gives the same
    run for any number of threads; another seed another planet.
threads : int or None, default None
    The threads the rows are split between, 1 to 256; None for one per
    processor. The result is the same for any number.
settle : {'window', 'equilibrium'}, default 'window'
    How a 'settled' start settles, as `run` takes it. A lattice takes no
    `floor`: its cells hold whole daisies, and seeds keep arriving instead.

Returns
-------
LatticeResult
    The rows kept, their cells (`frames`), and the inputs as used.

Raises
------
ValueError
    When an argument lies outside its range, with daisyworld-run's message
    after the argument's name (``size: '2x8' is not WxH with W and H whole
    numbers from 3 to 4096``); or when the run leaves the model's domain,
    with the tool's message naming the step.
TypeError
    When `size` is not a pair of integers, `neighbourhood` neither an
    integer nor 'global', `random_seed` or `threads` not an integer,
    `barren` not a number, or a run's argument not of its kind; the
    message names the argument.
MemoryError
    When the memory for the frames is refused, before the run starts: they
    take rows x width x height bytes, 65.6 MB for the defaults (1001 rows
    of 256 x 256 cells). `every` keeps fewer rows.

Examples
--------
>>> import daisyworld
>>> result = daisyworld.lattice(size=(40, 30), steps=200, every=50, threads=1)
>>> result.frames.shape, result.frames.dtype
((5, 30, 40), dtype('uint8'))
>>> result.step
array([  0,  50, 100, 150, 200])
>>> daisyworld.lattice(neighbourhood=-1)
Traceback (most recent call last):
    ...
ValueError: neighbourhood: '-1' is not global or a whole number, 0 or more
)";

const char* const LatticeResultDoc =
    R"(The result of `lattice`: a row per step kept, the cells of each, and
the inputs it ran with.

The arrays own their data and are read-only; take ``.copy()`` to change
one. In Jupyter the result shows itself as its report chart.

Attributes
----------
step, luminosity, if_no_life, temperature, all_daisy, daisy, albedo
    As a `RunResult`'s: the covers are shares of all cells, the temperature
    the planet's from the mean albedo of all cells.
mean_local_temperature : numpy.ndarray of float64, shape (rows,)
    The mean over all cells of the local temperature of what each holds
    (bare ground with its own albedo), degrees Celsius: the CSV's last
    column.
frames : numpy.ndarray of uint8, shape (rows, height, width)
    Each row's cells, from the top, each line from the left: 0 for bare
    ground, k for a daisy of species k (1 to `species`), 255 for barren
    ground, the codes the lattice keeps. ``frames[i]`` is the lattice at
    ``step[i]``; rows x width x height bytes.
size : tuple of int
    The lattice's (width, height).
neighbourhood : int or str
    The radius R, or 'global'.
barren, random_seed, threads
    The inputs as used; `threads` as a number even when None asked for
    one per processor.
species, white, black, death_rate, insulation, schedule, steps
    As a `RunResult`'s, as are `optimum_temperature`,
    `growth_coefficient`, `seed_cover`, `bare_albedo`, `start`, `culls`,
    `every` and `settle` (no `floor`: a lattice holds none).
caption : str
    The chart's caption, with the lattice's shape.

Methods
-------
png(frame, cell_size=1)
    A frame as ``daisyworld-run --frames`` writes it.
png(scale=1, chart='report', size=(800, 600)), svg(chart='report', size=(800, 600))
    The report chart, which Jupyter shows, or with ``chart='window'`` the
    chart as ``daisyworld-run --lattice`` draws it.
plot(ax=None, panel=None), to_frame()
    The report chart drawn with Matplotlib, and the rows as a pandas
    DataFrame, as a `RunResult`'s, with `mean_local_temperature` in the
    frame.

See Also
--------
lattice : makes a LatticeResult.
)";

const char* const LatticePngDoc =
    R"(png($self, /, frame=None, cell_size=1, scale=1, chart='report', size=(800, 600))
--

The chart, or one frame, as PNG bytes.

Without `frame`, the chart as `RunResult.png` draws it: the report chart,
or with ``chart='window'`` the picture that ``daisyworld-run --lattice WxH
--png`` writes for the same inputs, byte for byte, at `scale`. With `frame`, the
lattice of that row as ``daisyworld-run --frames`` writes it, byte for
byte: one pixel a cell, or `cell_size` pixels across and down, each
daisy a grey as light as its albedo, bare ground brown and barren ground
blue-grey, hatched where a cell is 4 pixels or more across.

Parameters
----------
frame : int or None, default None
    The row whose cells to draw, 0 to rows - 1, or from the last when
    negative, as NumPy counts; None for the chart.
cell_size : int, default 1
    A cell's side in pixels, 1 to 64, the frame no more than 16384 pixels
    a side; for a frame only.
scale : float, default 1
    Device pixels per pixel of the chart, from 1 to 4; for the chart only.
chart : {'report', 'window'}, default 'report'
    Which chart; for the chart only.
size : pair of int, default (800, 600)
    The report chart's width and height at a scale of 1, from 320 x 240 to
    4096 x 4096; for the chart only.

Returns
-------
bytes
    The PNG file's bytes, of the chart or of the frame.

Raises
------
TypeError
    For `cell_size` without a frame, `scale`, `chart` or `size` with one,
    or a frame or `cell_size` that is not an integer; the chart's
    arguments as `RunResult.png` refuses them.
IndexError
    For a frame beyond the rows.
ValueError
    For a `cell_size` or `scale` out of its range.

Examples
--------
>>> import daisyworld
>>> result = daisyworld.lattice(size=(40, 30), steps=20, threads=1)
>>> result.png()[:8], result.png(-1)[:8]
(b'\x89PNG\r\n\x1a\n', b'\x89PNG\r\n\x1a\n')
)";

const char* const ReprPngDoc = R"(_repr_png_($self, /)
--

The report chart as PNG bytes, for Jupyter and IPython; the same as
``png()``.
)";

const char* const ScanBlockDoc =
    R"(_scan_block(shard, shards, species, white, black, heat_then_cool, death_rate, insulation, memory, optimum_temperature, growth_coefficient, seed_cover, bare_albedo, floor, settle, luminosity, points, albedos, jobs)
--

The columns of block `shard` (from 0) of `shards` contiguous blocks of the
scan order, as `scan` returns them; empty when the block's every
combination has black above white. For `_scan_shard`.
)";

const char* const ScanShardSource = R"(
def _scan_shard(shard, shards, species, white, black, heat_then_cool, death_rate, insulation,
                jobs, memory="no", optimum_temperature=22.5, growth_coefficient=0.003265,
                seed_cover=0.01, bare_albedo=0.5, floor=None, settle="window", luminosity=None,
                points=None, albedos=None):
    """Run block `shard` (from 0) of `shards` of a scan on a Dask worker.

    What ``scan(client=...)`` sends to the cluster's workers; the arguments
    are those of `scan`, read and checked again, and the columns come back
    as `scan` returns them, empty when the block's every combination is
    left out.
    """
    return _scan_block(shard, shards, species, white, black, heat_then_cool, death_rate,
                       insulation, memory, optimum_temperature, growth_coefficient, seed_cover,
                       bare_albedo, floor, settle, luminosity, points, albedos, jobs)
)";

// albedos comes last, so that calls that give the others by position read
// as they always have.
SweepResult Sweep(const py::object& species, const py::object& white, const py::object& black,
                  const py::object& heatThenCool, const py::object& deathRate,
                  const py::object& insulation, const py::object& memory,
                  const py::object& optimumTemp, const py::object& growthCoefficient,
                  const py::object& seedCover, const py::object& bareAlbedo,
                  const py::object& luminosity, const py::object& points, const py::object& floor,
                  const py::object& settle, const py::object& albedos) {
    py::dict named;
    named["species"] = species;
    named["white"] = white;
    named["black"] = black;
    named["heat_then_cool"] = heatThenCool;
    named["death_rate"] = deathRate;
    named["insulation"] = insulation;
    named["memory"] = memory;
    named["optimum_temperature"] = optimumTemp;
    named["growth_coefficient"] = growthCoefficient;
    named["seed_cover"] = seedCover;
    named["bare_albedo"] = bareAlbedo;
    named["luminosity"] = luminosity;
    named["points"] = points;
    named["floor"] = floor;
    named["settle"] = settle;
    named["albedos"] = albedos;
    ResultCall call = CallOf("sweep", named);
    SweepArguments arguments;
    arguments.species = species;
    arguments.white = white;
    arguments.black = black;
    arguments.albedos = albedos;
    arguments.heatThenCool = heatThenCool;
    arguments.deathRate = deathRate;
    arguments.insulation = insulation;
    arguments.memory = memory;
    arguments.optimumTemp = optimumTemp;
    arguments.growthCoefficient = growthCoefficient;
    arguments.seedCover = seedCover;
    arguments.bareAlbedo = bareAlbedo;
    arguments.luminosity = luminosity;
    arguments.points = points;
    arguments.floor = floor;
    arguments.settle = settle;
    SweepRequest request = ReadSweep(arguments);
    const TSweep sweep =
        Interruptibly([&](const std::atomic<bool>& stop) { return RunSweep(request, &stop); });
    // Past a point that left the model's domain the numbers mean nothing,
    // and a chart of them would look like any other: the sweep stops there,
    // as the scan's does.
    if (const std::int32_t point = FirstInvalidPoint(sweep); point >= 0)
        throw py::value_error(InvalidPointNote(point));
    SweepResult result(std::move(request), sweep);
    result.SetCall(std::move(call));
    return result;
}

// pybind11 gives a function's Python arguments its C++ parameters, one by
// one. run and lattice both take the run's arguments: rather than each
// spelling them out as parameters, a body is bound here to as many objects
// as its list of arguments names, and receives them by name.
template <std::size_t>
using Object = py::object;

template <std::size_t N, class Body>
void DefNamed(py::module_& module, const char* name, const std::array<py::arg_v, N>& arguments,
              Body body, const char* doc) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        module.def(
            name,
            [body, names = std::array<const char*, N>{arguments[I].name...}](Object<I>... values) {
                py::dict named;
                ((named[names[I]] = std::move(values)), ...);
                return body(named);
            },
            arguments[I]..., doc);
    }
    (std::make_index_sequence<N>());
}

// Points each handle at DefNamed's value of the name before it, which the
// dict keeps alive for the call.
void Take(const py::dict&) {}

template <class... More>
void Take(const py::dict& named, const char* name, py::handle* handle, More... more) {
    *handle = PyDict_GetItemString(named.ptr(), name);
    Take(named, more...);
}

constexpr std::size_t SharedArgumentCount = 14;
constexpr std::size_t RunArgumentCount = SharedArgumentCount + 3;
constexpr std::size_t LatticeArgumentCount = SharedArgumentCount + 7;

// The arguments run and lattice share, with their defaults, in their order.
std::array<py::arg_v, SharedArgumentCount> SharedArgumentList() {
    const SweepParameters defaults;
    return {py::arg("species") = defaults.species,
            py::arg("white") = defaults.white,
            py::arg("black") = defaults.black,
            py::arg("death_rate") = defaults.deathRate,
            py::arg("insulation") = defaults.insulation,
            py::arg("optimum_temperature") = defaults.optimumTemp,
            py::arg("growth_coefficient") = defaults.growthCoefficient,
            py::arg("seed_cover") = defaults.seedCover,
            py::arg("bare_albedo") = defaults.bareAlbedo,
            py::arg("luminosity") = 1.0,
            py::arg("steps") = TimeRun::DefaultSteps,
            py::arg("start") = "seed",
            py::arg("culls") = py::list(),
            py::arg("every") = 1};
}

// run's: the shared, then the floor and the rule of a settled start, then
// the albedos, last so that calls by position read as they always have.
std::array<py::arg_v, RunArgumentCount> RunArgumentList() {
    return std::apply(
        [](const auto&... shared) {
            return std::array<py::arg_v, RunArgumentCount>{shared..., py::arg("floor") = py::none(),
                                                           py::arg("settle") = "window",
                                                           py::arg("albedos") = py::none()};
        },
        SharedArgumentList());
}

RunArguments RunArgumentsOf(const py::dict& named) {
    RunArguments a;
    Take(named, "species", &a.species, "white", &a.white, "black", &a.black, "albedos", &a.albedos,
         "death_rate", &a.deathRate, "insulation", &a.insulation, "optimum_temperature",
         &a.optimumTemp, "growth_coefficient", &a.growthCoefficient, "seed_cover", &a.seedCover,
         "bare_albedo", &a.bareAlbedo, "luminosity", &a.luminosity, "steps", &a.steps, "start",
         &a.start, "culls", &a.culls, "every", &a.every);
    // Those a lattice does not take stay null.
    Take(named, "floor", &a.floor, "settle", &a.settle);
    return a;
}

RunResult Run(const py::dict& named) {
    ResultCall call = CallOf("run", named);
    TimeRun run = ReadRun(RunArgumentsOf(named));
    const RunTable table =
        Interruptibly([&](const std::atomic<bool>& stop) { return run.Run(&stop); });
    // The rows stop before a step that left the model's domain, as the
    // tool's run does.
    if (table.invalidStep) throw py::value_error(InvalidStepNote(*table.invalidStep));
    RunResult result(std::move(run), table);
    result.SetCall(std::move(call));
    return result;
}

// lattice's arguments: the shared, the lattice's own, then the rule of a
// settled start and the albedos. No floor: the cells hold whole daisies, and seeds keep
// arriving instead.
std::array<py::arg_v, LatticeArgumentCount> LatticeArgumentList() {
    return std::apply(
        [](const auto&... shared) {
            return std::array<py::arg_v, LatticeArgumentCount>{
                shared...,
                py::arg("size") = py::make_tuple(256, 256),
                py::arg("neighbourhood") = 1,
                py::arg("barren") = 0.0,
                py::arg("random_seed") = 0,
                py::arg("threads") = py::none(),
                py::arg("settle") = "window",
                py::arg("albedos") = py::none()};
        },
        SharedArgumentList());
}

LatticeResult RunLattice(const py::dict& named) {
    LatticeArguments a;
    Take(named, "size", &a.size, "neighbourhood", &a.neighbourhood, "barren", &a.barren,
         "random_seed", &a.randomSeed, "threads", &a.threads);
    ResultCall call = CallOf("lattice", named);
    LatticeRun lattice = ReadLattice(RunArgumentsOf(named), a);
    // The same rows for any number of threads; the copy keeps the count
    // the run had, not the processors of wherever it is unpickled.
    call.arguments["threads"] = lattice.shape.threads;
    LatticeResult result = LatticeResult::Of(std::move(lattice));
    result.SetCall(std::move(call));
    return result;
}

// What the results share: the curves, the model's inputs and the chart; a
// run's and a lattice's, the run's inputs.
template <class Result>
void DefCurves(py::class_<Result>& result, const char* luminosityDoc) {
    result.def_property_readonly("luminosity", &Result::Luminosity, luminosityDoc)
        .def_property_readonly("if_no_life", &Result::IfNoLife,
                               "Temperature of a lifeless planet, degrees Celsius.")
        .def_property_readonly("temperature", &Result::Temperature,
                               "Temperature of the planet with its daisies, degrees Celsius.")
        .def_property_readonly("all_daisy", &Result::AllDaisy,
                               "Cover of all species together, per cent.")
        .def_property_readonly("daisy", &Result::Daisy,
                               "Cover of each species, per cent: one column per species.");
}

template <class Result>
void DefModelInputs(py::class_<Result>& result) {
    result
        .def_property_readonly(
            "species", [](const Result& r) { return r.Parameters().species; },
            "Number of daisy species.")
        .def_property_readonly(
            "white", [](const Result& r) { return r.Parameters().white; },
            "Albedo of the whitest species.")
        .def_property_readonly(
            "black", [](const Result& r) { return r.Parameters().black; },
            "Albedo of the blackest species.")
        .def_property_readonly(
            "albedos",
            [](const Result& r) -> py::object {
                const std::vector<double>& albedos = r.Parameters().albedos;
                if (albedos.empty()) return py::none();
                py::tuple given(albedos.size());
                for (std::size_t i = 0; i < albedos.size(); ++i) given[i] = py::float_(albedos[i]);
                return given;
            },
            "The species' albedos as given, in their order, or None for a spread.")
        .def_property_readonly(
            "death_rate", [](const Result& r) { return r.Parameters().deathRate; },
            "How fast daisies died.")
        .def_property_readonly(
            "insulation", [](const Result& r) { return r.Parameters().insulation; },
            "How far local temperatures moved from the planet's.")
        .def_property_readonly(
            "optimum_temperature", [](const Result& r) { return r.Parameters().optimumTemp; },
            "The temperature daisies grew best at, degrees Celsius.")
        .def_property_readonly(
            "growth_coefficient", [](const Result& r) { return r.Parameters().growthCoefficient; },
            "k in the growth rate 1 - k (optimum - T)**2.")
        .def_property_readonly(
            "seed_cover", [](const Result& r) { return r.Parameters().seedCover; },
            "The area every species started from and kept at least.")
        .def_property_readonly(
            "bare_albedo", [](const Result& r) { return r.Parameters().bareAlbedo; },
            "The bare ground's albedo.");
}

// The rule a settling followed, which a lattice's settled start takes too.
template <class Result>
void DefSettle(py::class_<Result>& result) {
    result.def_property_readonly(
        "settle",
        [](const Result& r) {
            return r.Parameters().settle == TSettleRule::Equilibrium ? "equilibrium" : "window";
        },
        "'window' or 'equilibrium': the rule that settled the points.");
}

// The floor, which a lattice does not hold.
template <class Result>
void DefFloor(py::class_<Result>& result) {
    result.def_property_readonly(
        "floor",
        [](const Result& r) { return r.Parameters().floor.value_or(r.Parameters().seedCover); },
        "The area no species fell below: the seed cover unless given.");
}

template <class Result>
void DefRunInputs(py::class_<Result>& result) {
    result.def_property_readonly("step", &Result::Step, "The step of each row.")
        .def_property_readonly(
            "schedule", [](const Result& r) { return r.Run().luminosity.Text(); },
            "The luminosity schedule as daisyworld-run's --luminosity writes it.")
        .def_property_readonly(
            "steps", [](const Result& r) { return r.Run().steps; }, "Steps the run took.")
        .def_property_readonly(
            "start",
            [](const Result& r) {
                return r.Run().start == TimeRun::Start::Settled ? "settled" : "seed";
            },
            "'seed' or 'settled'.")
        .def_property_readonly("culls", &Result::Culls,
                               "The culls as (step, fraction) pairs, in the order given.")
        .def_property_readonly(
            "every", [](const Result& r) { return r.Run().every; },
            "Every how many steps a row was kept (and the last).")
        .def_property_readonly("caption", &Result::Caption, "The chart's caption.");
}

// png's and svg's size by default: the report chart's.
py::tuple DefaultSize() {
    return py::make_tuple(ReportSize::DefaultWidth, ReportSize::DefaultHeight);
}

// The chart as SVG and as Jupyter's pictures, the report chart; the
// species' albedos and what plot() draws. png is each result's own: a
// lattice's draws frames too.
template <class Result>
void DefChart(py::class_<Result>& result, const char* svgDoc) {
    result
        .def(
            "_repr_png_",
            [](Result& r) { return r.Png(py::int_(1), py::str("report"), DefaultSize()); },
            ReprPngDoc)
        .def("svg", &Result::Svg, py::arg("chart") = "report", py::arg("size") = DefaultSize(),
             svgDoc)
        .def(
            "_repr_svg_", [](Result& r) { return r.Svg(py::str("report"), DefaultSize()); },
            ReprSvgDoc)
        .def_property_readonly("albedo", &Result::Albedo,
                               "Each species' albedo, in the order of the columns of daisy.")
        .def(
            "_report", [](const Result& r) { return ReportObject(r.Report()); },
            "What the report chart and plot() draw, for plot().");
}

}  // namespace

PYBIND11_MODULE(daisyworld, m) {
    // Each docstring begins with its own signature, in the form that
    // inspect.signature and help() read.
    py::options options;
    options.disable_function_signatures();

    m.doc() = ModuleDoc;
    m.attr("__version__") = DAISY_VERSION;
    // An SPDX identifier, as the packages' metadata and CITATION.cff give it.
    m.attr("__license__") = "MIT";

    py::class_<SweepResult> sweepResult(m, "SweepResult", ResultDoc);
    sweepResult.def_property_readonly("x", &SweepResult::X,
                                      "Luminosity of each point (the X axis).");
    DefCurves(sweepResult, "Each point's luminosity factor (1: the model's reference).");
    sweepResult
        .def_property_readonly("passes", &SweepResult::Passes, "Passes each point took to settle.")
        .def_property_readonly(
            "heat_then_cool", [](const SweepResult& r) { return r.Parameters().heatThenCool; },
            "Whether the luminosity rose, then fell.")
        .def_property_readonly(
            "memory", [](const SweepResult& r) { return r.Parameters().memory; },
            "Whether each point started from the areas of the point before.")
        .def_property_readonly(
            "luminosity_range",
            [](const SweepResult& r) -> py::object {
                const auto& range = r.Parameters().luminosity;
                if (!range) return py::none();
                return py::make_tuple(range->From, range->To);
            },
            "The factors (A, B) the luminosity rose from and to, or None for the window's.")
        .def_property_readonly(
            "points",
            [](const SweepResult& r) -> py::object {
                const auto& range = r.Parameters().luminosity;
                if (!range) return py::none();
                return py::int_(range->Points);
            },
            "Points from A to B, or None for the window's sweep.")
        .def_property_readonly(
            "caption", [](const SweepResult& r) { return ChartCaption(r.Request()); },
            "The chart's caption.")
        .def("__repr__", &SweepResult::Repr, "The inputs the sweep ran with.");
    DefPickle(sweepResult);
    sweepResult.def("png", &SweepResult::Png, py::arg("scale") = 1, py::arg("chart") = "report",
                    py::arg("size") = DefaultSize(), PngDoc);
    DefModelInputs(sweepResult);
    DefSettle(sweepResult);
    DefFloor(sweepResult);
    DefChart(sweepResult, SvgDoc);

    py::class_<RunResult> runResult(m, "RunResult", RunResultDoc);
    DefRunInputs(runResult);
    DefCurves(runResult, "Each row's luminosity factor.");
    DefPickle(runResult);
    runResult.def("__repr__", &RunResult::Repr, "The run's caption.")
        .def("png", &RunResult::Png, py::arg("scale") = 1, py::arg("chart") = "report",
             py::arg("size") = DefaultSize(), RunPngDoc);
    DefModelInputs(runResult);
    DefSettle(runResult);
    DefFloor(runResult);
    DefChart(runResult, RunSvgDoc);

    py::class_<LatticeResult> latticeResult(m, "LatticeResult", LatticeResultDoc);
    DefPickle(latticeResult);
    DefRunInputs(latticeResult);
    DefCurves(latticeResult, "Each row's luminosity factor.");
    latticeResult
        .def_property_readonly("mean_local_temperature", &LatticeResult::MeanLocalTemperature,
                               "The mean over all cells of the local temperature of what each "
                               "holds, degrees Celsius.")
        .def_property_readonly("frames", &LatticeResult::Frames,
                               "The cells of every row kept: frames x height x width species "
                               "numbers, 0 bare ground, 255 barren.")
        .def_property_readonly("size", &LatticeResult::Size, "The (width, height) in cells.")
        .def_property_readonly("neighbourhood", &LatticeResult::Neighbourhood,
                               "The radius of the local albedo's window, or 'global'.")
        .def_property_readonly("barren", &LatticeResult::Barren, "The share of barren cells.")
        .def_property_readonly("random_seed", &LatticeResult::RandomSeed, "The random key.")
        .def_property_readonly("threads", &LatticeResult::Threads, "The threads used.")
        .def("__repr__", &LatticeResult::Repr, "The run's caption.")
        .def("png", &LatticeResult::Picture, py::arg("frame") = py::none(),
             py::arg("cell_size") = 1, py::arg("scale") = 1, py::arg("chart") = "report",
             py::arg("size") = DefaultSize(), LatticePngDoc);
    DefModelInputs(latticeResult);
    DefSettle(latticeResult);
    DefChart(latticeResult, RunSvgDoc);

    py::class_<Range>(m, "Range", RangeDoc)
        .def(py::init<py::object, py::object, py::object>(), py::arg("start"), py::arg("stop"),
             py::arg("step"), RangeInitDoc)
        .def_readonly("start", &Range::start, "The first value.")
        .def_readonly("stop", &Range::stop,
                      "The end: the last value when a whole step lands on it.")
        .def_readonly("step", &Range::step, "The distance between successive values; above 0.")
        .def("__repr__", &Range::Repr)
        // A scan on a Dask cluster sends its arguments to the workers.
        .def(py::pickle([](const Range& r) { return py::make_tuple(r.start, r.stop, r.step); },
                        [](const py::tuple& state) {
                            if (state.size() != 3)
                                throw py::value_error("a Range's state holds 3 values");
                            return Range(state[0], state[1], state[2]);
                        }));

    const SweepParameters defaults;
    m.def("sweep", &Sweep, py::arg("species") = defaults.species, py::arg("white") = defaults.white,
          py::arg("black") = defaults.black, py::arg("heat_then_cool") = false,
          py::arg("death_rate") = defaults.deathRate, py::arg("insulation") = defaults.insulation,
          py::arg("memory") = false, py::arg("optimum_temperature") = defaults.optimumTemp,
          py::arg("growth_coefficient") = defaults.growthCoefficient,
          py::arg("seed_cover") = defaults.seedCover, py::arg("bare_albedo") = defaults.bareAlbedo,
          py::arg("luminosity") = py::none(), py::arg("points") = py::none(),
          py::arg("floor") = py::none(), py::arg("settle") = "window",
          py::arg("albedos") = py::none(), SweepDoc);
    DefNamed(m, "run", RunArgumentList(), Run, RunDoc);
    DefNamed(m, "lattice", LatticeArgumentList(), RunLattice, LatticeDoc);
    m.def(
        "scan",
        [](py::object species, py::object white, py::object black, py::object heatThenCool,
           py::object deathRate, py::object insulation, py::object memory,
           py::object optimumTemperature, py::object growthCoefficient, py::object seedCover,
           py::object bareAlbedo, py::object floor, py::object settle, py::object luminosity,
           py::object points, py::object jobs, bool asFrame, py::object client, py::object shards,
           py::object albedos) {
            return Scan({species, white, black, heatThenCool, deathRate, insulation, memory,
                         optimumTemperature, growthCoefficient, seedCover, bareAlbedo, floor,
                         settle, luminosity, points, albedos},
                        jobs, asFrame, client, shards);
        },
        py::arg("species") = defaults.species, py::arg("white") = defaults.white,
        py::arg("black") = defaults.black, py::arg("heat_then_cool") = "no",
        py::arg("death_rate") = defaults.deathRate, py::arg("insulation") = defaults.insulation,
        py::arg("memory") = "no", py::arg("optimum_temperature") = defaults.optimumTemp,
        py::arg("growth_coefficient") = defaults.growthCoefficient,
        py::arg("seed_cover") = defaults.seedCover, py::arg("bare_albedo") = defaults.bareAlbedo,
        py::arg("floor") = py::none(), py::arg("settle") = "window",
        py::arg("luminosity") = py::none(), py::arg("points") = py::none(),
        py::arg("jobs") = py::none(), py::arg("as_frame") = false, py::arg("client") = py::none(),
        py::arg("shards") = py::none(), py::arg("albedos") = py::none(), ScanDoc);
    m.def(
        "_scan_block",
        [](py::object shard, py::object shards, py::object species, py::object white,
           py::object black, py::object heatThenCool, py::object deathRate, py::object insulation,
           py::object memory, py::object optimumTemperature, py::object growthCoefficient,
           py::object seedCover, py::object bareAlbedo, py::object floor, py::object settle,
           py::object luminosity, py::object points, py::object albedos, py::object jobs) {
            return ScanShard(shard, shards,
                             {species, white, black, heatThenCool, deathRate, insulation, memory,
                              optimumTemperature, growthCoefficient, seedCover, bareAlbedo, floor,
                              settle, luminosity, points, albedos},
                             jobs);
        },
        py::arg("shard"), py::arg("shards"), py::arg("species"), py::arg("white"), py::arg("black"),
        py::arg("heat_then_cool"), py::arg("death_rate"), py::arg("insulation"), py::arg("memory"),
        py::arg("optimum_temperature"), py::arg("growth_coefficient"), py::arg("seed_cover"),
        py::arg("bare_albedo"), py::arg("floor"), py::arg("settle"), py::arg("luminosity"),
        py::arg("points"), py::arg("albedos"), py::arg("jobs"), ScanBlockDoc);
    // Dask sends a task's function to its worker by pickling it, and pickle
    // refuses pybind11's functions; a Python function of this module is
    // sent by its name and found again on the worker.
    py::exec(ScanShardSource, m.attr("__dict__"));
    AddResultMethods(m);
    AddStates(m);
}
