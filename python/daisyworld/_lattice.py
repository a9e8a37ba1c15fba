"""lattice() and its LatticeResult: one planet through time on a lattice of cells."""

from . import _daisyworld
from ._options import RUN, with_parameters
from ._report import CHART, SCALE, SIZE, attach, attach_pictures, frame, plot_method, run_planet
from ._run import _SVG_DOC, SHARED_PARAMETERS

LatticeResult = _daisyworld.LatticeResult


# A lattice's own parameters follow the run's; a new one goes before
# `settle`, its default from the run tool's option where it has one.
def lattice(species=RUN.default("--species", int), white=RUN.default("--white", float),
            black=RUN.default("--black", float), death_rate=RUN.default("--death-rate", float),
            insulation=RUN.default("--insulation", float),
            optimum_temperature=RUN.default("--optimum-temperature", float),
            growth_coefficient=RUN.default("--growth-coefficient", float),
            seed_cover=RUN.default("--seed-cover", float),
            bare_albedo=RUN.default("--bare-albedo", float),
            luminosity=RUN.default("--luminosity", float), steps=RUN.default("--steps", int),
            start=RUN.default("--start"), culls=[], every=RUN.default("--every", int),
            size=(256, 256), neighbourhood=RUN.default("--neighbourhood", int),
            barren=RUN.default("--barren", float), random_seed=RUN.default("--random-seed", int),
            threads=None, settle=RUN.default("--settle"), albedos=None, seed_rain=None,
            initial_cover=None, diffusion=RUN.default("--diffusion", float),
            mutation=RUN.default("--mutation", float)):
    return _daisyworld.lattice(locals())


lattice.__doc__ = """Run one planet through time on a lattice of cells, as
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
Filled in below from the tools' option table.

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
"""

lattice.__doc__ = with_parameters(lattice.__doc__, RUN.section(lattice, SHARED_PARAMETERS + [
    ("size", "pair of int", "As (W, H).", "--lattice"),
    ("neighbourhood", "int or 'global'", "The (2R + 1) x (2R + 1) cells must fit across and "
     "down. 'global': every cell sees the planet's albedo and each species' share of all "
     "cells, and the expected change of each cover in a step is the model's pass."),
    ("barren", "float", "Chosen at random at the start."),
    ("random_seed", "int", "A seed gives the same run for any number of threads; another seed "
     "another planet."),
    ("threads", "int or None", "None for one per processor."),
    ("settle", "{'window', 'equilibrium'}", "How a 'settled' start settles, as `run` takes it. "
     "A lattice takes no `floor`: its cells hold whole daisies, and seeds keep arriving "
     "instead."),
    ("albedos", "sequence of float or None", "As for `run`."),
    ("seed_rain", "float or None", "None: the seed cover's rain, as without the option."),
    ("initial_cover", "float or None", "None: the start's areas, as without the option."),
    ("diffusion", "float", "0 keeps each cell's temperature from its window's mean albedo; "
     "above 0 the result has `field`."),
    ("mutation", "float", "Above 0 the result has `living`, and its species are the 10 albedo "
     "classes."),
]))

LatticeResult.__doc__ = """The result of `lattice`: a row per step kept, the cells of each, and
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
"""

_PNG_DOC = """The chart, or one frame, as PNG bytes.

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
(b'\\x89PNG\\r\\n\\x1a\\n', b'\\x89PNG\\r\\n\\x1a\\n')
"""

# The compiled png draws a frame too: the lattice's own png takes its place
# once svg has been attached.
_picture = LatticeResult.png
attach_pictures(LatticeResult, _PNG_DOC, _SVG_DOC)


def png(self, frame=None, cell_size=1, scale=SCALE, chart=CHART, size=SIZE):
    return _picture(self, frame, cell_size, scale, chart, size)


png.__doc__ = _PNG_DOC
attach(LatticeResult, "png", png)
attach(LatticeResult, "plot", plot_method(
    "lattice's run", "the step", "; covers are shares of all cells",
    "lattice(size=(20, 20), steps=50)", "Step"))


def to_frame(self):
    """The run's rows as a pandas DataFrame, as ``RunResult.to_frame`` gives a run's.

    The columns are a run's, then ``mean_local_temperature``; the cells
    stay in ``frames``. When pandas cannot be imported, raises ImportError
    saying how to install it.

    >>> import daisyworld
    >>> frame = daisyworld.lattice(size=(20, 20), steps=100, every=50).to_frame()
    >>> list(frame.index), frame.columns[-1]
    ([0, 50, 100], 'mean_local_temperature')
    """
    return frame(self, "step", self.step, run_planet(self),
                 [("mean_local_temperature", self.mean_local_temperature)])


attach(LatticeResult, "to_frame", to_frame)
