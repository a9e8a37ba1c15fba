"""Scans: the scan tool's summary, column for column and bit for bit."""

import csv
import decimal
import io
import math
import os
import resource
import signal
import subprocess
import sys
import time

import numpy as np
import pytest

import daisyworld
from daisyworld import Range

COLUMNS = ("species,white,black,heat_then_cool,death_rate,insulation,memory,"
           "optimum_temperature,growth_coefficient,seed_cover,bare_albedo,floor,settle,"
           "luminosity_from,luminosity_to,points,branch,alive_from,alive_to,alive_points,alive_runs,cut_low,"
           "cut_high,temp_min,temp_max,lifeless_min,lifeless_max,mean_abs_dev,max_cover,"
           "max_richness,passes,note").split(",")
TEXT_COLUMNS = ("note",)

# Keyword arguments, and the scan tool's options for the same scan.
AGAINST_SCAN = [
    pytest.param(dict(species=Range(0, 3, 1), white=(0.6, 0.8), black=0.2, heat_then_cool="both"),
                 ["--species", "0..3:1", "--white", "0.6,0.8", "--black", "0.2",
                  "--heat-then-cool", "both"], id="species-white-heat"),
    # A range whose steps do not land on its end, black above white left
    # out, and the rates scanned too.
    pytest.param(dict(species=3, white=[0.5, 0.75], black=Range(0.1, 0.7, 0.25),
                      heat_then_cool=True, death_rate=[0.2, 0.3], insulation=Range(1e9, 2e9, 1e9),
                      jobs=3),
                 ["--species", "3", "--white", "0.5,0.75", "--black", "0.1..0.7:0.25",
                  "--heat-then-cool", "yes", "--death-rate", "0.2,0.3",
                  "--insulation", "1e9..2e9:1e9", "--jobs", "3"], id="ranges-and-rates"),
    # Memory both ways, the model's constants and a luminosity range.
    pytest.param(dict(species=[1, 2], heat_then_cool="both", memory="both",
                      optimum_temperature=[20, 25], growth_coefficient=0.0035,
                      seed_cover=Range(0.005, 0.015, 0.01), bare_albedo=0.45,
                      luminosity=(0.5, 1.6), points=23),
                 ["--species", "1,2", "--heat-then-cool", "both", "--memory", "both",
                  "--optimum-temperature", "20,25", "--growth-coefficient", "0.0035",
                  "--seed-cover", "0.005..0.015:0.01", "--bare-albedo", "0.45",
                  "--luminosity", "0.5..1.6", "--points", "23"], id="memory-and-constants"),
    # Both settle rules, a floor axis of which some do not fit, and the
    # floor left to each seed cover.
    pytest.param(dict(species=[1, 4], floor=[0, 0.3], settle=["window", "equilibrium"],
                      memory="both"),
                 ["--species", "1,4", "--floor", "0,0.3", "--settle", "both", "--memory", "both"],
                 id="floor-and-settle"),
    pytest.param(dict(species=2, seed_cover=[0.002, 0.02], settle="equilibrium"),
                 ["--species", "2", "--seed-cover", "0.002,0.02", "--settle", "equilibrium"],
                 id="settle-and-seeds"),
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
            if name in TEXT_COLUMNS or name in ("branch", "settle"):
                assert value == text
            elif text == "":
                assert (value == -1 if name == "points" else math.isnan(value)), (name, i)
            else:
                assert float(text) == value, (name, i, text, value)


def test_any_number_of_jobs_gives_the_same_table():
    kwargs = dict(species=Range(1, 4, 1), white=Range(0.5, 0.9, 0.2), black=[0.1, 0.3])
    one = daisyworld.scan(jobs=1, **kwargs)
    many = daisyworld.scan(jobs=4, **kwargs)
    for name in COLUMNS:
        np.testing.assert_array_equal(one[name], many[name])


@pytest.mark.parametrize("kwargs, message", [
    (dict(white=0.1), r"^black: '0\.2' is above white '0\.1': every combination is left out$"),
    (dict(white=Range(0.1, 0.15, 0.01), black=[0.2, 0.16]),
     r"^black: '0\.16' is above white '0\.15' \(the least black, the greatest white\): every "),
    (dict(species=10, seed_cover=0.2),
     r"^seed_cover: '0\.2' for each of 10 species covers more than the planet: every "),
    (dict(species=Range(4, 10, 1), seed_cover=[0.5, 0.3]),
     r"^seed_cover: '0\.3' for each of 4 species covers more than the planet \(the least seed "),
], ids=repr)
def test_a_scan_with_every_combination_left_out_says_why(kwargs, message):
    with pytest.raises(ValueError, match=message):
        daisyworld.scan(**kwargs)


def test_combinations_whose_seeds_do_not_fit_are_left_out_and_the_rest_kept_in_order():
    # 10 species of 0.2 do not fit, 1 does; 3 x 0.2 fits, 3 x 0.4 does not.
    table = daisyworld.scan(species=[1, 10], seed_cover=0.2)
    assert table["species"].tolist() == [1]
    assert table["seed_cover"].tolist() == [0.2]
    assert all(len(column) == 1 for column in table.values())
    table = daisyworld.scan(species=[3, 1], white=[0.5, 0.1], seed_cover=[0.4, 0.2],
                            heat_then_cool="both", jobs=2)
    assert list(zip(table["species"].tolist(), table["white"].tolist(),
                    table["heat_then_cool"].tolist(), table["seed_cover"].tolist(),
                    table["branch"].tolist())) == [
        (3, 0.5, False, 0.2, "rise"),
        (3, 0.5, True, 0.2, "rise"), (3, 0.5, True, 0.2, "fall"),
        (1, 0.5, False, 0.4, "rise"), (1, 0.5, False, 0.2, "rise"),
        (1, 0.5, True, 0.4, "rise"), (1, 0.5, True, 0.4, "fall"),
        (1, 0.5, True, 0.2, "rise"), (1, 0.5, True, 0.2, "fall"),
    ]
    assert np.isfinite(table["max_cover"]).all()


def test_rows_with_black_above_white_are_left_out_and_the_rest_kept_in_order():
    table = daisyworld.scan(white=[0.1, 0.5, 0.3], black=Range(0, 0.4, 0.2), jobs=2)
    assert table["white"].tolist() == [0.1, 0.5, 0.5, 0.5, 0.3, 0.3]
    assert table["black"].tolist() == [0.0, 0.0, 0.2, 0.4, 0.0, 0.2]
    assert all(len(column) == 6 for column in table.values())


# The grid's dimensions: each parameter given as a list, a tuple, an array or
# a Range, even of one value, the switches and the rule given as 'both',
# and the branch.
@pytest.mark.parametrize("kwargs, sizes", [
    (dict(), {"branch": 1}),
    (dict(species=[2], white=0.7), {"species": 1, "branch": 1}),
    (dict(white=(0.6, 0.8), black=Range(0.2, 0.7, 0.25), heat_then_cool="both"),
     {"white": 2, "black": 3, "heat_then_cool": 2, "branch": 2}),
    (dict(memory="both", settle=["window", "equilibrium"], death_rate=np.array([0.2, 0.3])),
     {"death_rate": 2, "memory": 2, "settle": 2, "branch": 1}),
])
def test_to_xarray_has_a_dimension_for_each_scanned_parameter(kwargs, sizes):
    pytest.importorskip("xarray", reason="to_xarray needs xarray (Debian: python3-xarray)")
    table = daisyworld.scan(**kwargs)
    grid = table.to_xarray()
    assert dict(grid.sizes) == sizes
    assert table.dims == tuple(sizes)
    assert set(grid.data_vars) == set(COLUMNS[COLUMNS.index("alive_from"):])
    # What is not scanned is one value, beside the grid.
    assert grid["death_rate"].dims == (() if "death_rate" not in sizes else ("death_rate",))
    # Every row is in its cell, bit for bit.
    for i in range(len(table["note"])):
        cell = grid.sel({dim: table[dim][i] for dim in sizes})
        for name in grid.data_vars:
            assert cell[name].item() == table[name][i] or (
                math.isnan(cell[name].item()) and math.isnan(table[name][i])), (name, i)


def test_to_xarray_leaves_out_combinations_as_missing_not_made_up():
    pytest.importorskip("xarray", reason="to_xarray needs xarray (Debian: python3-xarray)")
    table = daisyworld.scan(white=[0.3, 0.8], black=[0.2, 0.5], heat_then_cool="both")
    grid = table.to_xarray()
    # Black 0.5 above white 0.3 is left out; a sweep that only rises has no
    # falling branch.
    left_out = grid.sel(white=0.3, black=0.5)
    assert left_out["alive_points"].isnull().all() and (left_out["note"] == None).all()  # noqa
    rise_only = grid.sel(heat_then_cool=False, branch="fall")
    assert rise_only["temp_min"].isnull().all()
    kept = grid["temp_min"].notnull().sum().item()
    assert kept == len(table["note"]) == 9


def test_to_xarray_says_how_to_install_xarray_where_it_is_missing(python_child):
    child = python_child("import sys; sys.modules['xarray'] = None\n"
                         "import daisyworld\n"
                         "daisyworld.scan().to_xarray()")
    assert child.returncode != 0
    assert ("ImportError: to_xarray() needs xarray, which cannot be imported: install it with "
            "`pip install xarray` or `apt install python3-xarray`") in child.stderr


def test_note_is_an_array_of_texts_and_a_scan_pickles():
    import pickle
    table = daisyworld.scan(insulation=[2.06425e9, 1e12])
    assert table["note"].dtype.kind == "U"
    assert table["note"].tolist() == ["", "invalid floating point operation at point 0"]
    copy = pickle.loads(pickle.dumps(table))
    assert type(copy) is daisyworld.ScanResult and copy.dims == table.dims
    for name in COLUMNS:
        np.testing.assert_array_equal(copy[name], table[name])


def test_as_frame_gives_a_data_frame_or_says_pandas_is_missing():
    try:
        import pandas  # noqa: F401
    except ImportError:
        with pytest.raises(ImportError, match="pandas"):
            daisyworld.scan(as_frame=True)
    else:
        frame = daisyworld.scan(species=[1, 2], as_frame=True)
        assert list(frame.columns) == COLUMNS and len(frame) == 2


# What only scan takes; the values both sweep and scan take are in
# test_arguments.py.
BAD_ARGUMENTS = [
    (dict(species=[1, -1]), ValueError, r"^species: '-1' is not a whole number from 0 to 10$"),
    (dict(species=Range(3, 1, 1)), ValueError, r"^species: '3\.\.1:1' ends before it starts$"),
    (dict(species=Range(0, 2.5, 1)), TypeError, r"^species must hold integers, not float$"),
    (dict(white=[]), ValueError, r"^white has no values$"),
    (dict(white=np.array([])), ValueError, r"^white has no values$"),
    (dict(white=[0.8, None]), TypeError, r"^white\[1\] must be a number, not NoneType$"),
    (dict(white=[0.8, True]), TypeError, r"^white\[1\] must be a number, not bool$"),
    (dict(white=[0.8, [0.6]]), TypeError, r"^white\[1\] must be a number, not list$"),
    (dict(species=[1, 2.5]), TypeError, r"^species\[1\] must be an integer, not float$"),
    (dict(white={0.8: 1}), TypeError,
     r"^white must be a number, a sequence of numbers or a Range, not dict$"),
    (dict(black=Range(0.1, 0.5, 0)), ValueError,
     r"^black: '0\.1\.\.0\.5:0\.0' has a step that is not above 0$"),
    (dict(insulation=Range(1e9, 1000000000.000001, 1e-7)), ValueError,
     r"^insulation: .* has a step too small to tell its values apart$"),
    (dict(black=Range(0, 0.2, 0.5)), ValueError, r"^black: .* only its first value is left$"),
    (dict(heat_then_cool="maybe"), ValueError,
     r"^heat_then_cool must be a bool or 'no', 'yes' or 'both', not 'maybe'$"),
    (dict(heat_then_cool=[True]), TypeError, r"^heat_then_cool must be a bool or .*, not list$"),
    (dict(settle="steady"), ValueError, r"^settle must be 'window', 'equilibrium', 'both' or a "),
    (dict(settle=["window", "window"]), ValueError, r"^settle gives 'window' twice$"),
    (dict(settle=[]), ValueError, r"^settle must name a rule"),
    (dict(settle=1), TypeError, r"^settle must be .*, not int$"),
    (dict(floor=[0, 1.5]), ValueError, r"^floor: '1\.5' is not from 0 to below 1$"),
    (dict(jobs=0), ValueError, r"^jobs must be from 1 to 1024, not 0$"),
    (dict(jobs=2.0), TypeError, r"^jobs must be an integer or None"),
    (dict(species=Range(0, 10, 1), white=Range(0, 1, 0.001), black=Range(0, 1, 0.001)),
     ValueError, r"combinations"),
]


@pytest.mark.parametrize("kwargs, error, message", BAD_ARGUMENTS, ids=repr)
def test_bad_arguments_are_refused_naming_them(kwargs, error, message):
    with pytest.raises(error, match=message):
        daisyworld.scan(**kwargs)


def test_range_checks_its_arguments_and_shows_them():
    r = Range(0, 0.4, 0.05)
    assert (r.start, r.stop, r.step) == (0, 0.4, 0.05)
    assert repr(r) == "Range(0, 0.4, 0.05)"
    for bad in [dict(start="0"), dict(stop=None), dict(step=True)]:
        arguments = dict(start=0, stop=1, step=0.1) | bad
        with pytest.raises(TypeError, match=f"^Range's {next(iter(bad))} must be a number, not "):
            Range(**arguments)


def test_a_tuple_or_list_is_always_a_list_of_values():
    assert daisyworld.scan(species=(1, 2, 3))["species"].tolist() == [1, 2, 3]
    assert daisyworld.scan(white=[0.9, 0.6, 0.8])["white"].tolist() == [0.9, 0.6, 0.8]


# A range's values are the decimals start + i * step, rounded once: each is
# the number written alone, and its row is that number's row.
@pytest.mark.parametrize("name, values, value", [
    ("white", Range(0, 1, 0.1), 0.3),
    ("white", Range(0.3, 0.9, 0.3), 0.9),
    ("black", Range(-0.0, 0.2, 0.1), 0.2),
    ("death_rate", Range(0.01, 0.07, 0.02), 0.07),
    ("death_rate", Range(1e-05, 5e-05, 1e-05), 3e-05),
    ("insulation", Range(1e9, 4e9, 1e9), 3e9),
], ids=repr)
def test_range_values_are_the_values_written_alone(name, values, value):
    others = dict(white=1.0, black=0.0)
    others.pop(name, None)
    table = daisyworld.scan(**{name: values}, **others)
    start, step = (decimal.Decimal(repr(float(x))) for x in (values.start, values.step))
    assert table[name].tolist() == [float(start + i * step) for i in range(len(table[name]))]

    alone = daisyworld.scan(**{name: value}, **others)
    rows = table[name] == value
    assert rows.sum() == 1
    for column in COLUMNS:
        assert np.asarray(table[column])[rows].tobytes() == np.asarray(alone[column]).tobytes()


# A NumPy array is read in a child process: reading one used to crash Python.
@pytest.mark.parametrize("array, values", [
    ("white=np.array([0.6, 0.8])", "white=[0.6, 0.8]"),
    ("white=np.array([0.6, 0.8], dtype=np.float32)",
     "white=[0.6000000238418579, 0.800000011920929]"),
    ("death_rate=np.array([0.2, 0.3, 0.4])", "death_rate=[0.2, 0.3, 0.4]"),
    ("species=np.array([1, 2, 3])", "species=[1, 2, 3]"),
    ("insulation=np.array([1000000000, 2000000000], dtype=np.uint32)", "insulation=[1e9, 2e9]"),
    ("white=np.arange(0.5, 1, 0.1)[::-2]", "white=[0.8999999999999999, 0.7, 0.5]"),
], ids=lambda text: text.split("=", 1)[1])
def test_a_1d_array_is_a_list_of_values(python_child, array, values):
    script = f"""
import numpy as np, daisyworld
a = daisyworld.scan({array})
b = daisyworld.scan({values})
assert list(a) == list(b)
for name in a:
    np.testing.assert_array_equal(a[name], b[name], err_msg=name)
print(len(a["species"]))
"""
    child = python_child(script)
    assert child.returncode == 0, child.stderr
    assert int(child.stdout) == len(eval(values.split("=", 1)[1]))


@pytest.mark.parametrize("array, kind", [
    ("np.array(0.6)", "a 0-d array of float64"),
    ("np.array([[0.6, 0.8]])", "a 2-d array of float64"),
    ("np.array([[0.6], [0.8]], dtype=np.float32)", "a 2-d array of float32"),
    ("np.array([True, False])", "a 1-d array of bool"),
    ("np.array(['0.6'])", "a 1-d array of <U3"),
    ("np.array([0.6, None], dtype=object)", "a 1-d array of object"),
], ids=lambda text: text)
def test_other_arrays_are_refused_and_the_module_stays_usable(python_child, array, kind):
    script = f"""
import numpy as np, daisyworld
try:
    daisyworld.scan(white={array})
except TypeError as error:
    print(error)
assert len(daisyworld.scan()["white"]) == 1
assert daisyworld.scan(white=np.array([0.6, 0.8]))["white"].tolist() == [0.6, 0.8]
"""
    child = python_child(script)
    assert child.returncode == 0, child.stderr
    assert child.stdout == f"white must be a 1-d array of numbers, not {kind}\n"


def test_ctrl_c_stops_a_scan_and_its_threads():
    # Far longer than the test waits: only Ctrl-C ends it.
    script = """
import os, daisyworld
from daisyworld import Range
threads = len(os.listdir("/proc/self/task"))
print("scanning", flush=True)
try:
    daisyworld.scan(species=10, white=Range(0.5, 1, 0.001), black=Range(0, 0.4, 0.01),
                    death_rate=Range(0.2, 0.4, 0.05), jobs=2)
except KeyboardInterrupt:
    print("interrupted", flush=True)
assert len(os.listdir("/proc/self/task")) == threads, "the scan's threads go on"
assert len(daisyworld.scan()["white"]) == 1
"""
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "scanning\n"
        time.sleep(0.5)
        child.send_signal(signal.SIGINT)
        # Within half a second; the margin is for a loaded machine.
        out, err = child.communicate(timeout=5)
    finally:
        child.kill()
        child.wait()
    assert child.returncode == 0, err
    assert out == "interrupted\n"


def test_threads_the_system_will_not_start_raise_runtime_error(python_child):
    # In a child limited to a few threads, as a user other than root, whom
    # the limit does not hold; the process goes on after the error.
    def limit():
        if os.geteuid() == 0:
            os.setgid(65534)
            os.setuid(65534)
        resource.setrlimit(resource.RLIMIT_NPROC, (4, 4))

    try:
        child = python_child("""
import sys
try:
    import daisyworld
except ImportError:
    sys.exit(77)  # the other user may not read the build (a private folder)
for call in (lambda: daisyworld.scan(white=daisyworld.Range(0.2, 0.9, 0.01), jobs=64),
             lambda: daisyworld.lattice(size=(64, 64), steps=2, threads=64)):
    try:
        call()
        print("no error")
    except RuntimeError as error:
        print(type(error).__name__, str(error).split(":")[0])
""", preexec_fn=limit, env=dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1"))
    except subprocess.SubprocessError as error:
        pytest.skip(f"cannot limit the threads of a child process: {error}")
    if child.returncode == 77:
        pytest.skip("the user the child runs as cannot read the module")
    assert child.returncode == 0, child.stderr
    lines = child.stdout.splitlines()
    assert len(lines) == 2, child.stdout
    assert all(line.startswith("RuntimeError cannot start thread ") and line.endswith(" of 64")
               for line in lines), lines
