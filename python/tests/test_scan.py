"""Scans: the scan tool's summary, column for column and bit for bit."""

import csv
import io
import math

import numpy as np
import pytest

import daisyworld

COLUMNS = ("species,white,black,heat_then_cool,death_rate,insulation,alive_points,"
           "alive_from_X,alive_to_X,temp_min,temp_max,lifeless_min,lifeless_max,"
           "mean_abs_dev,max_cover,max_richness,passes,note").split(",")

# Keyword arguments, and the scan tool's options for the same scan.
AGAINST_SCAN = [
    pytest.param(dict(species=(0, 3, 1), white=(0.6, 0.8), black=0.2, heat_then_cool="both"),
                 ["--species", "0..3:1", "--white", "0.6,0.8", "--black", "0.2",
                  "--heat-then-cool", "both"], id="species-white-heat"),
    # A range whose steps do not land on its end, black above white left
    # out, and the rates scanned too.
    pytest.param(dict(species=3, white=[0.5, 0.75], black=(0.1, 0.7, 0.25), heat_then_cool=True,
                      death_rate=[0.2, 0.3], insulation=(1e9, 2e9, 1e9), jobs=3),
                 ["--species", "3", "--white", "0.5,0.75", "--black", "0.1..0.7:0.25",
                  "--heat-then-cool", "yes", "--death-rate", "0.2,0.3",
                  "--insulation", "1e9..2e9:1e9", "--jobs", "3"], id="ranges-and-rates"),
]


@pytest.mark.parametrize("kwargs, options", AGAINST_SCAN)
def test_scan_matches_the_scan_tools_summary_bit_for_bit(scan_tool, kwargs, options):
    rows = list(csv.reader(io.StringIO(scan_tool("--summary", "-", *options))))
    assert rows[0] == COLUMNS
    rows = rows[1:]
    table = daisyworld.scan(**kwargs)

    assert list(table) == COLUMNS
    for name, column in table.items():
        assert len(column) == len(rows), name
    for i, row in enumerate(rows):
        for name, text in zip(COLUMNS, row):
            value = table[name][i]
            if name == "note":
                assert value == text
            elif text == "":
                assert math.isnan(value), (name, i)
            else:
                assert float(text) == value, (name, i, text, value)


def test_any_number_of_jobs_gives_the_same_table():
    kwargs = dict(species=(1, 4, 1), white=(0.5, 0.9, 0.2), black=[0.1, 0.3])
    one = daisyworld.scan(jobs=1, **kwargs)
    many = daisyworld.scan(jobs=4, **kwargs)
    for name in COLUMNS[:-1]:
        np.testing.assert_array_equal(one[name], many[name])
    assert one["note"] == many["note"]


def test_a_scan_with_every_combination_left_out_is_empty():
    table = daisyworld.scan(white=0.2, black=0.8)
    assert all(len(column) == 0 for column in table.values())


def test_as_frame_gives_a_data_frame_or_says_pandas_is_missing():
    try:
        import pandas  # noqa: F401
    except ImportError:
        with pytest.raises(ImportError, match="pandas"):
            daisyworld.scan(as_frame=True)
    else:
        frame = daisyworld.scan(species=[1, 2], as_frame=True)
        assert list(frame.columns) == COLUMNS and len(frame) == 2


BAD_ARGUMENTS = [
    (dict(species=11), ValueError, r"^species: '11' is not a whole number from 0 to 10$"),
    (dict(species=[1, -1]), ValueError, r"^species: "),
    (dict(species=1.5), TypeError, r"^species takes integers"),
    (dict(species=(3, 1, 1)), ValueError, r"^species: '3\.\.1:1' ends before it starts$"),
    (dict(white=1.5), ValueError, r"^white: '1\.5' is not between 0 and 1$"),
    (dict(white=[]), ValueError, r"^white has no values$"),
    (dict(white="0.8"), TypeError, r"^white takes numbers, not str$"),
    (dict(white=[0.8, None]), TypeError, r"^white takes numbers, not NoneType$"),
    (dict(black=math.nan), ValueError, r"^black: 'nan' is not a number$"),
    (dict(black=(0.1, 0.5, 0)), ValueError, r"^black: .* has a step that is not above 0$"),
    (dict(heat_then_cool="maybe"), ValueError, r"^heat_then_cool must be 'no', 'yes', 'both'"),
    (dict(heat_then_cool=1), TypeError, r"^heat_then_cool must be"),
    (dict(death_rate=0), ValueError, r"^death_rate: '0\.0' is not above 0$"),
    (dict(insulation=-1), ValueError, r"^insulation: '-1\.0' is negative$"),
    (dict(jobs=0), ValueError, r"^jobs must be from 1 to 1024, not 0$"),
    (dict(jobs=2.0), TypeError, r"^jobs must be an integer or None"),
    (dict(species=(0, 10, 1), white=(0, 1, 0.001), black=(0, 1, 0.001)), ValueError,
     r"combinations"),
]


@pytest.mark.parametrize("kwargs, error, message", BAD_ARGUMENTS)
def test_bad_arguments_are_refused_naming_them(kwargs, error, message):
    with pytest.raises(error, match=message):
        daisyworld.scan(**kwargs)
