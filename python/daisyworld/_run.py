"""run() and its RunResult: one planet through time."""

from . import _daisyworld
from ._options import RUN, with_parameters
from ._report import attach, attach_pictures, frame, plot_method, run_planet

RunResult = _daisyworld.RunResult

# The parameters run and lattice share, each documented with the run
# tool's help for its option.
SHARED_PARAMETERS = [
    ("species", "int", ""),
    ("white", "float", ""),
    ("black", "float", "Not above `white`. With one species, that species has this albedo."),
    ("death_rate", "float", ""),
    ("insulation", "float", ""),
    ("optimum_temperature", "float", ""),
    ("growth_coefficient", "float", ""),
    ("seed_cover", "float", ""),
    ("bare_albedo", "float", ""),
    ("luminosity", "float, pair of float, or list of (int, float) pairs",
     "Each factor 0 or more: a number holds it constant; a pair (A, B) runs a straight line "
     "from A at step 0 to B at the last step; pairs (step, factor), their steps rising, are "
     "joined by straight lines and held before the first and after the last."),
    ("steps", "int", ""),
    ("start", "{'seed', 'settled'}", ""),
    ("culls", "list of (int, float) pairs", "Each pair a cull (step, fraction), the steps 0 to "
     "`steps`.", "--cull"),
    ("every", "int", "1 to 1000000."),
]


def run(species=RUN.default("--species", int), white=RUN.default("--white", float),
        black=RUN.default("--black", float), death_rate=RUN.default("--death-rate", float),
        insulation=RUN.default("--insulation", float),
        optimum_temperature=RUN.default("--optimum-temperature", float),
        growth_coefficient=RUN.default("--growth-coefficient", float),
        seed_cover=RUN.default("--seed-cover", float),
        bare_albedo=RUN.default("--bare-albedo", float),
        luminosity=RUN.default("--luminosity", float), steps=RUN.default("--steps", int),
        start=RUN.default("--start"), culls=[], every=RUN.default("--every", int),
        floor=None, settle=RUN.default("--settle"), albedos=None):
    return _daisyworld.run(locals())


run.__doc__ = """Run one planet through time under a star whose luminosity may change, as
``daisyworld-run`` does, with the same numbers bit for bit.

A step is one pass of the growth rule, the very pass that settling a
sweep's point makes. Row 0 is the start; row k the state after k steps:
the areas after the k-th pass (and any cull at k), with the temperatures
and covers worked out from them at step k's luminosity. The Python thread
lock (GIL) is released while the model runs.

Parameters
----------
Filled in below from the tools' option table.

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
"""

run.__doc__ = with_parameters(run.__doc__, RUN.section(run, SHARED_PARAMETERS + [
    ("floor", "float or None", "None holds them at `seed_cover`."),
    ("settle", "{'window', 'equilibrium'}", "How a 'settled' start settles, as `sweep` takes "
     "it."),
    ("albedos", "sequence of float or None", "`species`, `white` and `black` are then left at "
     "their defaults."),
]))

RunResult.__doc__ = """The result of `run`: a row per step kept, and the inputs it ran with.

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
"""

_PNG_DOC = """The chart as PNG bytes: the report chart, or the window's.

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
b'\\x89PNG\\r\\n\\x1a\\n'
"""

_SVG_DOC = """The chart as SVG text: the report chart laid out at `size`, or with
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
"""

attach_pictures(RunResult, _PNG_DOC, _SVG_DOC)
attach(RunResult, "plot", plot_method(
    "run", "the step", "; a changing luminosity on a scale of its own beside the cover",
    "run(steps=400, culls=[(200, 0.9)])", "Step"))


def to_frame(self):
    """The run's rows as a pandas DataFrame, one row per step kept.

    Returns
    -------
    pandas.DataFrame
        Indexed by the step (named ``step``), with the columns
        ``luminosity``, ``if_no_life``, ``temperature``, ``all_daisy`` and
        ``daisy_1`` to ``daisy_<species>``: the result's arrays, copied, in
        their units (degrees Celsius, per cent).

    Raises
    ------
    ImportError
        When pandas cannot be imported; the message says how to install it.

    Examples
    --------
    >>> import daisyworld
    >>> frame = daisyworld.run(steps=400, every=100).to_frame()
    >>> list(frame.index)
    [0, 100, 200, 300, 400]
    """
    return frame(self, "step", self.step, run_planet(self))


attach(RunResult, "to_frame", to_frame)
