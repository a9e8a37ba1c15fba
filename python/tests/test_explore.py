"""explore(): the sliders drive the sweep whose chart they show."""

import pytest

import daisyworld


@pytest.fixture
def explorer():
    pytest.importorskip("ipywidgets", reason="explore needs ipywidgets (Debian: python3-ipywidgets)")
    return daisyworld.explore()


def test_the_first_picture_is_the_sweep_of_the_first_values(explorer):
    assert explorer.picture.value == daisyworld.sweep(luminosity=(0.6, 1.491)).png()
    assert explorer.message.value == ""


# Each control, moved, redraws the chart as the sweep of every control's value.
@pytest.mark.parametrize("name, value, sweep", [
    ("species", 5, dict(species=5)),
    ("white", 0.7, dict(white=0.7)),
    ("black", 0.35, dict(black=0.35)),
    ("luminosity", (0.7, 1.8), dict(luminosity=(0.7, 1.8))),
    ("heat_then_cool", True, dict(heat_then_cool=True)),
    ("memory", True, dict(memory=True)),
    ("settle", "equilibrium", dict(settle="equilibrium")),
])
def test_moving_a_control_redraws_its_sweep(explorer, name, value, sweep):
    before = explorer.picture.value
    explorer.controls[name].value = value
    expected = daisyworld.sweep(**{"luminosity": (0.6, 1.491), **sweep}).png()
    assert explorer.picture.value == expected != before


def test_controls_that_move_together_give_the_sweep_of_all_of_them(explorer):
    explorer.controls["heat_then_cool"].value = True
    explorer.controls["memory"].value = True
    explorer.controls["species"].value = 3
    assert explorer.picture.value == daisyworld.sweep(
        species=3, heat_then_cool=True, memory=True, luminosity=(0.6, 1.491)).png()


def test_an_input_the_sweep_refuses_keeps_the_chart_and_says_why(explorer):
    before = explorer.picture.value
    explorer.controls["black"].value = 0.9
    assert explorer.picture.value == before
    assert explorer.message.value == "black: '0.9' is above white '0.8'"
    explorer.controls["white"].value = 0.95
    assert explorer.message.value == "" and explorer.picture.value != before


def test_explore_says_how_to_install_ipywidgets_where_it_is_missing(python_child):
    child = python_child("import sys; sys.modules['ipywidgets'] = None\n"
                         "import daisyworld\n"
                         "daisyworld.explore()")
    assert ("ImportError: explore() needs ipywidgets, which cannot be imported: install it with "
            "`pip install ipywidgets` or `apt install python3-ipywidgets`") in child.stderr
