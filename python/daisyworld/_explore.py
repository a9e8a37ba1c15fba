"""explore(): a sweep's report chart beside sliders, for a Jupyter notebook."""

from ._options import EXPORT
from ._report import SIZE, optional
from ._sweep import sweep

# The luminosity factors the slider spans, and the window's range.
_FACTORS = (0.1, 3.0)
_WINDOW_RANGE = (0.6, 1.491)


def explore(species=EXPORT.default("--species", int), white=EXPORT.default("--white", float),
            black=EXPORT.default("--black", float), luminosity=_WINDOW_RANGE,
            heat_then_cool=False, memory=False, settle=EXPORT.default("--settle")):
    """Sliders and switches for a sweep, beside its report chart, redrawn as they move.

    In Jupyter, shows the species, the whitest and blackest albedos, the
    luminosity range, heat-then-cool, memory and the settle rule as
    controls, and the report chart of the sweep they choose (as
    ``sweep(...).png()`` draws it), drawn again whenever a control
    changes. An input the sweep refuses (black above white) leaves the
    chart as it was and says why under the controls. The arguments are the
    controls' first values, as `sweep` takes them.

    Returns
    -------
    ipywidgets.HBox
        What Jupyter shows: the controls, then the chart. Its ``controls``
        are the controls by the name of the argument each sets, its
        ``picture`` the chart (an ``ipywidgets.Image`` of PNG bytes) and
        its ``message`` why the last input was refused, or empty.

    Raises
    ------
    ImportError
        When ipywidgets cannot be imported; the message says how to install
        it.

    Examples
    --------
    >>> import daisyworld
    >>> explorer = daisyworld.explore()                   # doctest: +SKIP
    >>> explorer.controls["memory"].value = True          # doctest: +SKIP
    >>> explorer.controls["heat_then_cool"].value = True  # doctest: +SKIP
    """
    widgets = optional("ipywidgets", "explore()", "ipywidgets", "python3-ipywidgets")
    controls = {
        "species": widgets.IntSlider(value=species, min=0, max=10, description="species"),
        "white": widgets.FloatSlider(value=white, min=0, max=1, step=0.01, description="white"),
        "black": widgets.FloatSlider(value=black, min=0, max=1, step=0.01, description="black"),
        "luminosity": widgets.FloatRangeSlider(value=luminosity, min=_FACTORS[0],
                                               max=_FACTORS[1], step=0.01,
                                               description="luminosity"),
        "heat_then_cool": widgets.Checkbox(value=heat_then_cool, description="heat, then cool"),
        "memory": widgets.Checkbox(value=memory, description="memory"),
        "settle": widgets.ToggleButtons(options=["window", "equilibrium"], value=settle,
                                        description="settle"),
    }
    picture = widgets.Image(format="png", width=SIZE[0], height=SIZE[1])
    message = widgets.Label()

    def redraw(change=None):
        chosen = {name: control.value for name, control in controls.items()}
        chosen["luminosity"] = tuple(chosen["luminosity"])
        try:
            result = sweep(**chosen)
        except ValueError as error:
            message.value = str(error)
            return
        message.value = ""
        picture.value = result.png()

    for control in controls.values():
        control.observe(redraw, names="value")
    redraw()
    explorer = widgets.HBox([widgets.VBox([*controls.values(), message]), picture])
    explorer.controls = controls
    explorer.picture = picture
    explorer.message = message
    return explorer
