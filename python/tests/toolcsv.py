"""Reading daisyworld-run's CSV, for the tests that compare the module with it."""

import csv
import io

import numpy as np


def tool_columns(run_tool, options):
    """The columns of daisyworld-run's CSV for the options, by their names in its header."""
    done = run_tool("--csv", "-", *options)
    assert done.returncode == 0, done.stderr
    rows = list(csv.reader(io.StringIO(done.stdout)))
    header, body = rows[0], rows[1:]
    return {name: np.array([float(row[i]) for row in body]) for i, name in enumerate(header)}


def same_bits(a, b):
    a, b = np.asarray(a, dtype=np.float64), np.asarray(b, dtype=np.float64)
    return a.shape == b.shape and a.tobytes() == b.tobytes()


# The arrays of a run's result, and the CSV's columns they hold.
RUN_COLUMNS = [("step", "step"), ("luminosity", "luminosity"), ("if_no_life", "If no life"),
               ("temperature", "Temperature"), ("all_daisy", "All daisy")]


def mismatches(result, expected, columns=RUN_COLUMNS):
    """The result's arrays that are not the tool's columns bit for bit, by name."""
    names = [name for name, column in columns
             if not same_bits(getattr(result, name), expected[column])]
    return names + [f"daisy[:, {k}]" for k in range(result.daisy.shape[1])
                    if not same_bits(result.daisy[:, k], expected[f"Daisy {k + 1}"])]
