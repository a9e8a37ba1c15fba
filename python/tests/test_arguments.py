"""One rule for the arguments of sweep and scan, and the scan tool's messages."""

import math
import os
import re
import subprocess

import numpy as np
import pytest

import daisyworld

# Values outside their domain: sweep, scan and the scan tool say the same.
OUT_OF_DOMAIN = [
    (dict(species=11), "species: '11' is not a whole number from 0 to 10"),
    (dict(species=-1), "species: '-1' is not a whole number from 0 to 10"),
    (dict(species=2**70), "species: '1180591620717411303424' is not a whole number from 0 to 10"),
    (dict(white=1.5), "white: '1.5' is not between 0 and 1"),
    (dict(white=-0.1, black=-0.2), "white: '-0.1' is not between 0 and 1"),
    (dict(black=-0.1), "black: '-0.1' is not between 0 and 1"),
    (dict(black=np.float32(1.5)), "black: '1.5' is not between 0 and 1"),
    (dict(white=math.nan), "white: 'nan' is not a number"),
    (dict(black=-math.inf), "black: '-inf' is not a number"),
    (dict(death_rate=0), "death_rate: '0.0' is not above 0"),
    (dict(death_rate=-0.3), "death_rate: '-0.3' is not above 0"),
    (dict(insulation=-1), "insulation: '-1.0' is negative"),
    (dict(insulation=math.inf), "insulation: 'inf' is not a number"),
]

# Values of the wrong type: the same error in both, naming the argument and
# the type; scan's message says what else it takes.
WRONG_TYPE = [
    (dict(species=True), r"species must be an integer\b.*, not bool"),
    (dict(species=2.0), r"species must be an integer\b.*, not float"),
    (dict(species=np.float64(2)), r"species must be an integer\b.*, not float64"),
    (dict(species="2"), r"species must be an integer\b.*, not str"),
    (dict(white=True), r"white must be a number\b.*, not bool"),
    (dict(black=np.bool_(False)), r"black must be a number\b.*, not bool_"),
    (dict(white="0.8"), r"white must be a number\b.*, not str"),
    (dict(death_rate=None), r"death_rate must be a number\b.*, not NoneType"),
    (dict(insulation=1j), r"insulation must be a number\b.*, not complex"),
    (dict(heat_then_cool=None), r"heat_then_cool must be a bool\b.*, not NoneType"),
    (dict(heat_then_cool=2), r"heat_then_cool must be a bool\b.*, not int"),
    (dict(heat_then_cool=1.0), r"heat_then_cool must be a bool\b.*, not float"),
]


def refusal(function, kwargs):
    with pytest.raises((TypeError, ValueError)) as caught:
        function(**kwargs)
    return caught.type, str(caught.value)


def tool_options(kwargs):
    """The scan tool's options for the same values, written as Python writes them."""
    options = []
    for name, value in kwargs.items():
        text = str(value) if name == "species" else repr(float(value))
        options += ["--" + name.replace("_", "-"), text]
    return options


@pytest.mark.parametrize("kwargs, message", OUT_OF_DOMAIN, ids=repr)
def test_values_outside_their_domain_have_the_scan_tools_message(kwargs, message):
    assert refusal(daisyworld.sweep, kwargs) == (ValueError, message)
    assert refusal(daisyworld.scan, kwargs) == (ValueError, message)

    tool = subprocess.run([os.environ["DAISY_SCAN"], "--quiet", *tool_options(kwargs)],
                          capture_output=True, text=True, timeout=60)
    assert tool.returncode == 64
    name, reason = message.split(": ", 1)
    option = "--" + name.replace("_", "-")
    assert tool.stderr.splitlines()[0] == f"daisyworld-scan: {option}: {reason}"


@pytest.mark.parametrize("kwargs, message", WRONG_TYPE, ids=repr)
def test_values_of_the_wrong_type_are_refused_alike_naming_the_argument(kwargs, message):
    for function in (daisyworld.sweep, daisyworld.scan):
        error, text = refusal(function, kwargs)
        assert error is TypeError and re.fullmatch(message, text), (function.__name__, text)


@pytest.mark.parametrize("kwargs", [dict(heat_then_cool=np.bool_(True)), dict(species=np.int8(3)),
                                    dict(white=np.float32(0.75)), dict(insulation=10**9)],
                         ids=repr)
def test_numpy_scalars_bools_and_integers_are_taken_alike(kwargs):
    result = daisyworld.sweep(**kwargs)
    table = daisyworld.scan(**kwargs)
    for name, value in kwargs.items():
        assert getattr(result, name) == value == table[name][0]
    assert result.passes.sum() == table["passes"].sum()


@pytest.mark.parametrize("value, message", [
    ("yes", "heat_then_cool must be a bool, not str"),
    (np.array(True), "heat_then_cool must be a bool, not ndarray"),
])
def test_sweeps_switch_takes_only_a_bool(value, message):
    assert refusal(daisyworld.sweep, dict(heat_then_cool=value)) == (TypeError, message)


# A sweep that heats then cools has two rows, its rise and its fall.
@pytest.mark.parametrize("value, rows", [("no", [False]), ("yes", [True, True]),
                                         (True, [True, True]), (np.bool_(False), [False]),
                                         ("both", [False, True, True])])
def test_scans_switch_takes_a_bool_or_no_yes_both(value, rows):
    assert daisyworld.scan(heat_then_cool=value)["heat_then_cool"].tolist() == rows
    assert daisyworld.scan(memory=value)["memory"].tolist() == list(dict.fromkeys(rows))
