"""states() and its StatesResult: every steady state along the luminosity."""

from . import _daisyworld
from ._options import STATES, with_parameters
from ._report import attach, attach_pictures, optional, plot_method

StatesResult = _daisyworld.StatesResult


def states(species=STATES.default("--species", int), white=STATES.default("--white", float),
           black=STATES.default("--black", float), albedos=None, floor=None,
           luminosity=STATES.pair("--luminosity", float, ".."),
           resolution=STATES.default("--resolution", float),
           death_rate=STATES.default("--death-rate", float),
           insulation=STATES.default("--insulation", float),
           optimum_temperature=STATES.default("--optimum-temperature", float),
           growth_coefficient=STATES.default("--growth-coefficient", float),
           seed_cover=STATES.default("--seed-cover", float),
           bare_albedo=STATES.default("--bare-albedo", float)):
    return _daisyworld.states(locals())


states.__doc__ = """Every steady state of the model along the luminosity, as
``daisyworld-states`` lists them, with the same numbers bit for bit.

A steady state is where the growth rule, taken as the equations
dx_k/dt = x_k (x0 beta_k - gamma), stands still: a set of species present,
the others held at the floor. Each set's states form a branch, traced
continuously through its folds, where two states meet and vanish. A state
is stable when every eigenvalue of its Jacobian has a negative real part,
the present species' and each absent one's invasion rate. What a sweep
with ``settle='equilibrium'`` reaches at a luminosity is one of the stable
states listed here. The Python thread lock (GIL) is released while the
states are traced.

Parameters
----------
Filled in below from the tools' option table.

Returns
-------
StatesResult
    The rows of every branch, one after another, and the special points.

Raises
------
ValueError
    When an argument lies outside its range, naming the argument
    (``albedos: '1.5' is not an albedo from 0 to 1``), or when `species`,
    `white` or `black` are given with `albedos`.
TypeError
    When an argument is not of its kind (a bool is not a number); the
    message names the argument.

Warns
-----
RuntimeWarning
    When two species coexist on a continuum of steady states (equal
    albedos, or no insulation), which no branch lists; `continua` names
    them.

Examples
--------
>>> import daisyworld
>>> states = daisyworld.states()
>>> sorted(set(states.present.tolist()))
['1', '1+2', '2', 'none']

Where branches fold, two steady states meet and vanish:

>>> folds = states.points["kind"] == "fold"
>>> states.points["luminosity"][folds].round(3).tolist()
[0.631, 1.807]
"""

states.__doc__ = with_parameters(states.__doc__, STATES.section(states, [
    ("species", "int", "As the window spreads them."),
    ("white", "float", ""),
    ("black", "float", "Not above `white`."),
    ("albedos", "sequence of float or None", "In any order; `species`, `white` and `black` then "
     "keep their defaults."),
    ("floor", "float or None", "The area an absent species is held at. None holds them at "
     "`seed_cover`, as the sweeps do."),
    ("luminosity", "pair of float", "As a pair (A, B) of factors of the model's reference "
     "luminosity, the branches traced between them."),
    ("resolution", "float", "Rows are denser near folds."),
    ("death_rate", "float", ""),
    ("insulation", "float", ""),
    ("optimum_temperature", "float", ""),
    ("growth_coefficient", "float", ""),
    ("seed_cover", "float", "It plays no part but as the floor's default."),
    ("bare_albedo", "float", ""),
]))

StatesResult.__doc__ = """The result of `states`: every branch's steady states, row by row,
and the special points.

The arrays own their data and are read-only; take ``.copy()`` to change
one. Row i of every array is one steady state; `branch` says which branch
it is on. The columns are those of ``daisyworld-states --csv``.

Attributes
----------
branch : numpy.ndarray of int32
    The branch of each row, from 1.
present : numpy.ndarray of str
    The species present on it: ``'none'``, ``'1'``, ``'1+2'``.
luminosity : numpy.ndarray of float64
    The luminosity factor of each row.
stable, stable_pass : numpy.ndarray of bool
    Whether the state is stable under the equations, and under the pass
    (the Euler step of 0.25), which can differ.
temperature, if_no_life : numpy.ndarray of float64
    The planet's temperature, and a lifeless planet's, degrees Celsius.
all_daisy : numpy.ndarray of float64
    Cover of all species together, per cent.
daisy : numpy.ndarray of float64
    Cover of each species, per cent: one column per species, the absent at
    the floor.
local : numpy.ndarray of float64
    Each species' local temperature, degrees Celsius, one column each.
max_eigenvalue : numpy.ndarray of float64
    The largest real part of the eigenvalues: below 0 where stable.
albedo : numpy.ndarray of float64
    The planet's albedo.
points : dict of numpy.ndarray
    The special points, as ``daisyworld-states --points-csv`` lists them:
    ``kind`` (``'fold'``, ``'invasion'`` or ``'end'``), ``luminosity``
    (located to 1e-9 in the factor), ``branch`` (from 1) and ``species``
    (the invader at an invasion, from 1; 0 otherwise).
continua : list of (int, int)
    Pairs of species (from 1) that coexist on a continuum, which no branch
    lists.
albedos : tuple of float
    The species' albedos.
floor : float
    Where an absent species was held.

Methods
-------
plot(ax=None, panel=None)
    The report chart drawn with Matplotlib.
png(scale=1, size=(800, 600)), svg(size=(800, 600))
    The report chart, which Jupyter shows.
to_frame(), points_frame()
    The rows and the special points as pandas DataFrames.
"""

_PNG_DOC = """The steady states' report chart as PNG bytes: temperature above and cover
below against the luminosity factor, stable branches solid and unstable
ones dashed, each fold ringed and labelled with its factor, each species
named with its albedo. What ``plot()`` draws with Matplotlib.

Parameters
----------
scale : float, default 1
    Device pixels per pixel, from 1 to 4: ``size`` times ``scale`` pixels.
chart : {'report'}, default 'report'
    The only chart of the steady states; the window's draws sweeps.
size : pair of int, default (800, 600)
    Width and height in pixels at a scale of 1, from 320 x 240 to
    4096 x 4096; the layout fits its texts to it.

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
    For a scale outside 1 to 4, a size outside its range, or a chart other
    than 'report'.

Examples
--------
>>> import daisyworld
>>> png = daisyworld.states().png()
>>> int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
(800, 600)
"""

_SVG_DOC = """The steady states' report chart as SVG text, laid out at `size` as
``png()`` lays it out.

Examples
--------
>>> import daisyworld
>>> 'Cover (% of the planet)' in daisyworld.states().svg()
True
"""

attach_pictures(StatesResult, _PNG_DOC, _SVG_DOC)
attach(StatesResult, "plot", plot_method(
    "steady states", "the luminosity factor",
    "; stable states solid, unstable ones dashed; each fold ringed in both panels and its "
    "factor written beside it",
    "states()", "Luminosity (\u00d7 reference)"))


def to_frame(self):
    """The rows as a pandas DataFrame, a column per array.

    Columns ``branch``, ``present``, ``luminosity``, ``stable``,
    ``stable_pass``, ``temperature``, ``if_no_life``, ``all_daisy``,
    ``daisy_1`` ... ``daisy_<n>``, ``local_1`` ... ``local_<n>``,
    ``max_eigenvalue`` and ``albedo``, copied, on a plain index of rows.
    When pandas cannot be imported, raises ImportError saying how to
    install it.

    Examples
    --------
    >>> import daisyworld
    >>> frame = daisyworld.states(species=1, black=0.5)
    >>> list(frame.to_frame().columns[:3])
    ['branch', 'present', 'luminosity']
    """
    pandas = optional("pandas", "to_frame()", "pandas", "python3-pandas")
    columns = {}
    for name in ("branch", "present", "luminosity", "stable", "stable_pass", "temperature",
                 "if_no_life", "all_daisy"):
        columns[name] = getattr(self, name)
    for name, values in (("daisy", self.daisy), ("local", self.local)):
        for k in range(values.shape[1]):
            columns[f"{name}_{k + 1}"] = values[:, k]
    columns["max_eigenvalue"] = self.max_eigenvalue
    columns["albedo"] = self.albedo
    return pandas.DataFrame(columns, copy=True)


def points_frame(self):
    """The special points as a pandas DataFrame: kind, luminosity, branch, species.

    When pandas cannot be imported, raises ImportError saying how to
    install it.
    """
    pandas = optional("pandas", "points_frame()", "pandas", "python3-pandas")
    return pandas.DataFrame(dict(self.points), copy=True)


attach(StatesResult, "to_frame", to_frame)
attach(StatesResult, "points_frame", points_frame)
