"""sweep() and its SweepResult: the model's curves along the luminosity."""

from . import _daisyworld
from ._options import EXPORT
from ._report import attach, attach_pictures, frame, plot_method

SweepResult = _daisyworld.SweepResult


def sweep(species=EXPORT.default("--species", int), white=EXPORT.default("--white", float),
          black=EXPORT.default("--black", float), heat_then_cool=False,
          death_rate=EXPORT.default("--death-rate", float),
          insulation=EXPORT.default("--insulation", float), memory=False,
          optimum_temperature=EXPORT.default("--optimum-temperature", float),
          growth_coefficient=EXPORT.default("--growth-coefficient", float),
          seed_cover=EXPORT.default("--seed-cover", float),
          bare_albedo=EXPORT.default("--bare-albedo", float), luminosity=None, points=None,
          floor=None, settle=EXPORT.default("--settle"), albedos=None):
    return _daisyworld.sweep(locals())


_PARAMETERS = [
    ("species", "int", ""),
    ("white", "float", ""),
    ("black", "float", "Not above `white`. With one species, that species has this albedo."),
    ("albedos", "sequence of float or None", "`species`, `white` and `black` are then left at "
     "their defaults and become the albedos' count, highest and lowest."),
    ("heat_then_cool", "bool", "The luminosity rises over the first half of the sweep and falls "
     "over the second."),
    ("death_rate", "float", ""),
    ("insulation", "float", "How far a species' local temperature moves from the planet's with "
     "the difference of their albedos."),
    ("memory", "bool", "With `heat_then_cool` this draws the hysteresis loop: life holds on, on "
     "the way up, to brighter stars than it can take hold at on the way down."),
    ("optimum_temperature", "float", ""),
    ("growth_coefficient", "float", ""),
    ("seed_cover", "float", ""),
    ("bare_albedo", "float", ""),
    ("luminosity", "pair of float, or None", "As a pair (A, B), B above A; with `heat_then_cool` "
     "it falls back to A over `points` - 1 more points. None for the window's sweep."),
    ("points", "int or None", "None gives 100 with `luminosity`. Alone, it runs the window's "
     "factors 0.6 to 1.491 over that many points."),
    ("floor", "float or None", "None holds them at `seed_cover`, the window's rule, bit for bit."),
    ("settle", "{'window', 'equilibrium'}", "With 'equilibrium' (see `states`) the caption ends "
     "\", settled to equilibrium\"."),
]


sweep.__doc__ = """Run one sweep of the DaisyWorld model.

Without `luminosity` and `points` the sweep is the window's: 101 points
from factor 0.6 to 1.491 of the model's reference luminosity, points 0 and
1 both at 0.6. The defaults of every other parameter give the window's
numbers bit for bit. The Python thread lock (GIL) is released while the
model runs, so sweeps in several threads run at once.

Parameters
----------
""" + EXPORT.section(sweep, _PARAMETERS) + """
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
"""

SweepResult.__doc__ = """The result of `sweep`: the points of each curve, and the inputs it
ran with.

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
"""

_PNG_DOC = """The chart as PNG bytes: the report chart, or the window's.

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
(b'\\x89PNG\\r\\n\\x1a\\n', 800, 600)
>>> window = daisyworld.sweep().png(chart='window')
>>> int.from_bytes(window[16:20], "big"), int.from_bytes(window[20:24], "big")
(601, 305)
"""

_SVG_DOC = """The chart as SVG text: the report chart laid out at `size`, as `png` draws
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
"""

attach_pictures(SweepResult, _PNG_DOC, _SVG_DOC)
attach(SweepResult, "plot", plot_method(
    "sweep", "the luminosity factor",
    "; a sweep that turns back, as a memory loop does, rising solid and falling dashed",
    "sweep()", "Luminosity (\u00d7 reference)"))


def to_frame(self):
    """The sweep's points as a pandas DataFrame, one row per point.

    Returns
    -------
    pandas.DataFrame
        Indexed by the point (named ``point``), with the columns ``x``,
        ``luminosity``, ``if_no_life``, ``temperature``, ``all_daisy``,
        ``daisy_1`` to ``daisy_<species>`` and ``passes``: the result's
        arrays, copied, in their units (degrees Celsius, per cent).

    Raises
    ------
    ImportError
        When pandas cannot be imported; the message says how to install it.

    Examples
    --------
    >>> import daisyworld
    >>> frame = daisyworld.sweep(species=3).to_frame()
    >>> list(frame.columns)
    ['x', 'luminosity', 'if_no_life', 'temperature', 'all_daisy', 'daisy_1', 'daisy_2', 'daisy_3', 'passes']
    >>> len(frame)
    101
    """
    return frame(self, "point", range(len(self.x)),
                 [("x", self.x), ("luminosity", self.luminosity),
                  ("if_no_life", self.if_no_life), ("temperature", self.temperature),
                  ("all_daisy", self.all_daisy)],
                 [("passes", self.passes)])


attach(SweepResult, "to_frame", to_frame)
