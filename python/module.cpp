#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <utility>

#include "arguments.h"
#include "scanrequest.h"
#include "sweeprequest.h"
#include "sweepresult.h"
#include "sweepsummary.h"

namespace py = pybind11;

namespace {

const char* const ModuleDoc = R"(DaisyWorld's climate model and chart, from the same C++ code as the
DaisyWorld window and ``daisyworld-export``.

A star's luminosity rises over 101 points (or rises, then falls). At each
point up to ten species of daisy, their albedos spread evenly between a
blackest and a whitest value, grow from a seed to a steady state. The
planet's temperature with and without life, the total daisy cover and the
cover of each species come back as NumPy arrays, bit for bit the numbers
that ``daisyworld-export --csv`` writes.

Functions
---------
sweep
    Run one sweep of the model; returns a `SweepResult`.
scan
    Run a sweep for every combination of many inputs, on every processor
    or in shards on a Dask cluster; returns the measures of each sweep as
    columns, like ``daisyworld-scan``.

Classes
-------
SweepResult
    The points of one sweep as NumPy arrays, the inputs it ran with, and
    its chart as PNG and SVG (shown by Jupyter).
Range
    A range of values for `scan`, as the scan tool's ``start..stop:step``.

Notes
-----
Both functions read their arguments by one rule, and check them as the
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
    R"(sweep(species=2, white=0.8, black=0.2, heat_then_cool=False, death_rate=0.3, insulation=2064250000.0)
--

Run one sweep of the DaisyWorld model.

The Python thread lock (GIL) is released while the model runs, so sweeps
in several threads run at once.

Parameters
----------
species : int, default 2
    Number of daisy species, 0 to 10.
white : float, default 0.8
    Albedo of the whitest species, 0 to 1.
black : float, default 0.2
    Albedo of the blackest species, 0 to 1, not above `white`. With one
    species, that species has this albedo.
heat_then_cool : bool, default False
    Let the luminosity rise over the first half of the sweep and fall over
    the second, instead of rising throughout.
death_rate : float, default 0.3
    How fast daisies die; above 0.
insulation : float, default 2064250000.0
    How far a species' local temperature moves from the planet's with the
    difference of their albedos; 0 or more.

Returns
-------
SweepResult
    The 101 points and the inputs as used.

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
    When `species` is not an integer, another argument not a number (a
    bool, a string or an array is not one), or `heat_then_cool` not a bool;
    the message names the argument.

Examples
--------
>>> import daisyworld
>>> result = daisyworld.sweep()
>>> result.x.shape, result.daisy.shape
((101,), (101, 2))
>>> daisyworld.sweep(species=10, white=0.9, black=0.1, heat_then_cool=True).passes.dtype
dtype('int32')
>>> daisyworld.sweep(white=1.5)
Traceback (most recent call last):
    ...
ValueError: white: '1.5' is not between 0 and 1
)";

const char* const ResultDoc =
    R"(The result of `sweep`: 101 points of each curve, and the inputs it ran with.

The arrays own their data and are read-only, so that they always show what
the chart shows; take ``.copy()`` to change one. In Jupyter the result
shows itself as its chart.

Attributes
----------
x : numpy.ndarray of float64, shape (101,)
    The X of each point: the luminosity factor less its starting 0.6, times
    0.9426846.
if_no_life : numpy.ndarray of float64, shape (101,)
    Temperature of a lifeless planet, degrees Celsius.
temperature : numpy.ndarray of float64, shape (101,)
    Temperature of the planet with its daisies, degrees Celsius.
all_daisy : numpy.ndarray of float64, shape (101,)
    Cover of all species together, per cent.
daisy : numpy.ndarray of float64, shape (101, species)
    Cover of each species, per cent; column k is "Daisy k+1", from the
    blackest species to the whitest.
passes : numpy.ndarray of int32, shape (101,)
    Passes each point took to settle.
species, white, black, heat_then_cool, death_rate, insulation
    The inputs as used.

See Also
--------
sweep : makes a SweepResult.
)";

const char* const PngDoc = R"(png($self, /, scale=1)
--

The chart as PNG bytes: the picture that ``daisyworld-export --png`` writes
for the same species, albedos and switch, caption included; 601 x 305 at a
scale of 1.

The caption shows the albedos as Python writes them (``repr``), so
``white=0.8`` reads "0.8" and ``white=1`` reads "1.0". The first chart of a
process starts Qt's GUI on the offscreen platform; see the module's notes.

Parameters
----------
scale : float, default 1
    Device pixels per pixel of the window's chart, from 1 to 4, as
    ``daisyworld-export --scale``: the picture the window shows on a screen
    scaled by that much, sharp lines and text included, not an enlarged
    copy.

Returns
-------
bytes
    The PNG file's bytes.

Raises
------
ValueError
    For a scale that is not a number from 1 to 4.

Examples
--------
>>> import daisyworld
>>> daisyworld.sweep().png()[:8]
b'\x89PNG\r\n\x1a\n'
)";

const char* const SvgDoc = R"(svg($self, /)
--

The chart as SVG text: what ``daisyworld-export --svg`` writes for the same
species, albedos and switch, character for character.

Its text is laid out by the measures of the window's bitmap, so drawing it
starts Qt's GUI on the offscreen platform like `png`; see the module's notes.

Returns
-------
str
    The SVG document.

Examples
--------
>>> import daisyworld
>>> daisyworld.sweep().svg().startswith("<")
True
)";

const char* const ReprSvgDoc = R"(_repr_svg_($self, /)
--

The chart as SVG text, for Jupyter and IPython; the same as ``svg()``.
)";

const char* const ScanDoc =
    R"(scan(species=2, white=0.8, black=0.2, heat_then_cool='no', death_rate=0.3, insulation=2064250000.0, memory='no', optimum_temperature=22.5, growth_coefficient=0.003265, seed_cover=0.01, bare_albedo=0.5, luminosity=None, points=None, jobs=None, as_frame=False, client=None, shards=None)
--

Run one sweep for every combination of the inputs' values and measure each,
as ``daisyworld-scan --summary`` does, with the same numbers bit for bit.

Each input takes one number, a sequence of numbers (a list, a tuple or a
1-d NumPy array, always read as a list of values), or a `Range`: the scan
tool's ``start..stop:step``, whose values are the decimals
``start + i * step`` worked out exactly from the numbers as Python writes
them and rounded once, so that each is the very number written alone.
Combinations with `black` above `white` are left out. The sweeps run on a
pool of threads with the Python thread lock (GIL) released; rows come back
in the tool's order: species slowest, then white, black, heat_then_cool,
death_rate, insulation, memory, optimum_temperature, growth_coefficient,
seed_cover, and bare_albedo fastest. Ctrl-C (``KeyboardInterrupt``) stops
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
    The area every species starts from and keeps at least; above 0 and
    below 1.
bare_albedo : float, sequence of float, or Range, default 0.5
    The bare ground's albedo, 0 to 1.
luminosity : (float, float) or None, default None
    Every sweep's luminosity factor rises from A to B, both above 0, and
    with heat_then_cool falls back; None for the window's 101 points.
points : int or None, default None
    Points from A to B, 2 to 100000; None for 100.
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
    ``seed_cover``, ``bare_albedo``, ``luminosity_from``, ``luminosity_to``
    (float64), ``points`` (int32), ``branch`` (list of str, 'rise' or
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
    (``white: '1.5' is not between 0 and 1``); when every combination has
    black above white, so that no sweep is left to run; or when the scan
    has more than 10000000 combinations; when `shards` is below 1, or
    given without a `client`.
TypeError
    When a value is not a number (a bool, a string, a 0-d or 2-d array is
    not one), `species` not an integer, `heat_then_cool` neither a bool
    nor 'no', 'yes' or 'both' (nor `memory`), `luminosity` not a pair of
    numbers, `points` not a number, `jobs` or `shards` not an integer, or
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

const char* const ReprPngDoc = R"(_repr_png_($self, /)
--

The chart as PNG bytes, for Jupyter and IPython; the same as ``png()``.
)";

const char* const ScanBlockDoc =
    R"(_scan_block(shard, shards, species, white, black, heat_then_cool, death_rate, insulation, memory, optimum_temperature, growth_coefficient, seed_cover, bare_albedo, luminosity, points, jobs)
--

The columns of block `shard` (from 0) of `shards` contiguous blocks of the
scan order, as `scan` returns them; empty when the block's every
combination has black above white. For `_scan_shard`.
)";

const char* const ScanShardSource = R"(
def _scan_shard(shard, shards, species, white, black, heat_then_cool, death_rate, insulation,
                jobs, memory="no", optimum_temperature=22.5, growth_coefficient=0.003265,
                seed_cover=0.01, bare_albedo=0.5, luminosity=None, points=None):
    """Run block `shard` (from 0) of `shards` of a scan on a Dask worker.

    What ``scan(client=...)`` sends to the cluster's workers; the arguments
    are those of `scan`, read and checked again, and the columns come back
    as `scan` returns them, empty when the block's every combination has
    black above white.
    """
    return _scan_block(shard, shards, species, white, black, heat_then_cool, death_rate,
                       insulation, memory, optimum_temperature, growth_coefficient, seed_cover,
                       bare_albedo, luminosity, points, jobs)
)";

SweepResult Sweep(const py::object& species, const py::object& white, const py::object& black,
                  const py::object& heatThenCool, const py::object& deathRate,
                  const py::object& insulation) {
    SweepRequest request = ReadSweep(species, white, black, heatThenCool, deathRate, insulation);
    TSweep sweep;
    {
        py::gil_scoped_release unlocked;
        sweep = RunSweep(request);
    }
    // Past a point that left the model's domain the numbers mean nothing,
    // and a chart of them would look like any other: the sweep stops there,
    // as the scan's does.
    if (const std::int32_t point = FirstInvalidPoint(sweep); point >= 0)
        throw py::value_error(InvalidPointNote(point));
    return SweepResult(std::move(request), sweep);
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

    py::class_<SweepResult>(m, "SweepResult", ResultDoc)
        .def_property_readonly("x", &SweepResult::X, "Luminosity of each point (the X axis).")
        .def_property_readonly("if_no_life", &SweepResult::IfNoLife,
                               "Temperature of a lifeless planet, degrees Celsius.")
        .def_property_readonly("temperature", &SweepResult::Temperature,
                               "Temperature of the planet with its daisies, degrees Celsius.")
        .def_property_readonly("all_daisy", &SweepResult::AllDaisy,
                               "Cover of all species together, per cent.")
        .def_property_readonly("daisy", &SweepResult::Daisy,
                               "Cover of each species, per cent: one column per species.")
        .def_property_readonly("passes", &SweepResult::Passes, "Passes each point took to settle.")
        .def_property_readonly(
            "species", [](const SweepResult& r) { return r.Request().parameters.species; },
            "Number of daisy species.")
        .def_property_readonly(
            "white", [](const SweepResult& r) { return r.Request().parameters.white; },
            "Albedo of the whitest species.")
        .def_property_readonly(
            "black", [](const SweepResult& r) { return r.Request().parameters.black; },
            "Albedo of the blackest species.")
        .def_property_readonly(
            "heat_then_cool",
            [](const SweepResult& r) { return r.Request().parameters.heatThenCool; },
            "Whether the luminosity rose, then fell.")
        .def_property_readonly(
            "death_rate", [](const SweepResult& r) { return r.Request().parameters.deathRate; },
            "How fast daisies died.")
        .def_property_readonly(
            "insulation", [](const SweepResult& r) { return r.Request().parameters.insulation; },
            "How far local temperatures moved from the planet's.")
        .def("png", &SweepResult::Png, py::arg("scale") = 1.0, PngDoc)
        .def(
            "_repr_png_", [](SweepResult& r) { return r.Png(1); }, ReprPngDoc)
        .def("svg", &SweepResult::Svg, SvgDoc)
        .def(
            "_repr_svg_", [](SweepResult& r) { return r.Svg(); }, ReprSvgDoc)
        .def("__repr__", &SweepResult::Repr, "The inputs the sweep ran with.");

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

    m.def("sweep", &Sweep, py::arg("species") = 2, py::arg("white") = 0.8, py::arg("black") = 0.2,
          py::arg("heat_then_cool") = false, py::arg("death_rate") = 0.3,
          py::arg("insulation") = 2.06425e9, SweepDoc);
    m.def(
        "scan",
        [](py::object species, py::object white, py::object black, py::object heatThenCool,
           py::object deathRate, py::object insulation, py::object memory,
           py::object optimumTemperature, py::object growthCoefficient, py::object seedCover,
           py::object bareAlbedo, py::object luminosity, py::object points, py::object jobs,
           bool asFrame, py::object client, py::object shards) {
            return Scan(
                {species, white, black, heatThenCool, deathRate, insulation, memory,
                 optimumTemperature, growthCoefficient, seedCover, bareAlbedo, luminosity, points},
                jobs, asFrame, client, shards);
        },
        py::arg("species") = 2, py::arg("white") = 0.8, py::arg("black") = 0.2,
        py::arg("heat_then_cool") = "no", py::arg("death_rate") = 0.3,
        py::arg("insulation") = 2.06425e9, py::arg("memory") = "no",
        py::arg("optimum_temperature") = 22.5, py::arg("growth_coefficient") = 0.003265,
        py::arg("seed_cover") = 0.01, py::arg("bare_albedo") = 0.5,
        py::arg("luminosity") = py::none(), py::arg("points") = py::none(),
        py::arg("jobs") = py::none(), py::arg("as_frame") = false, py::arg("client") = py::none(),
        py::arg("shards") = py::none(), ScanDoc);
    m.def(
        "_scan_block",
        [](py::object shard, py::object shards, py::object species, py::object white,
           py::object black, py::object heatThenCool, py::object deathRate, py::object insulation,
           py::object memory, py::object optimumTemperature, py::object growthCoefficient,
           py::object seedCover, py::object bareAlbedo, py::object luminosity, py::object points,
           py::object jobs) {
            return ScanShard(
                shard, shards,
                {species, white, black, heatThenCool, deathRate, insulation, memory,
                 optimumTemperature, growthCoefficient, seedCover, bareAlbedo, luminosity, points},
                jobs);
        },
        py::arg("shard"), py::arg("shards"), py::arg("species"), py::arg("white"), py::arg("black"),
        py::arg("heat_then_cool"), py::arg("death_rate"), py::arg("insulation"), py::arg("memory"),
        py::arg("optimum_temperature"), py::arg("growth_coefficient"), py::arg("seed_cover"),
        py::arg("bare_albedo"), py::arg("luminosity"), py::arg("points"), py::arg("jobs"),
        ScanBlockDoc);
    // Dask sends a task's function to its worker by pickling it, and pickle
    // refuses pybind11's functions; a Python function of this module is
    // sent by its name and found again on the worker.
    py::exec(ScanShardSource, m.attr("__dict__"));
}
