"""The module's documentation: its examples run as written."""

import contextlib
import doctest
import importlib.util
import inspect
import io
import os
import pathlib
import pydoc
import re
import subprocess
import textwrap

import pytest

import daisyworld

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The README and every page of docs/: their Python examples.
PAGES = [ROOT / "README.md", *sorted((ROOT / "docs").glob("*.md"))]


def test_docstring_examples_run():
    finder = doctest.DocTestFinder()
    tests = finder.find(daisyworld)
    for result in (daisyworld.SweepResult, daisyworld.RunResult, daisyworld.LatticeResult,
                   daisyworld.StatesResult):
        for method in (result.png, result.svg, result.plot):
            tests += finder.find(method, f"{result.__name__}.{method.__name__}", globs={})
    tests += finder.find(daisyworld.ScanResult.to_xarray, "ScanResult.to_xarray", globs={})
    # plot() and to_frame() show their libraries at work; the module runs
    # without them.
    for method, module in (("plot", "matplotlib"), ("to_frame", "pandas"),
                           ("to_xarray", "xarray")):
        if importlib.util.find_spec(module) is None:
            tests = [test for test in tests if test.name.split(".")[-1] != method]
    runner = doctest.DocTestRunner()
    for test in tests:
        runner.run(test)
    results = runner.summarize(verbose=False)
    assert results.attempted >= 3 and results.failed == 0
    assert {test.name.split(".")[-1] for test in tests} >= {"sweep", "run", "lattice", "states",
                                                            "png", "svg"}


def test_signatures_read_as_written():
    assert str(inspect.signature(daisyworld.sweep)) == (
        "(species=2, white=0.8, black=0.2, heat_then_cool=False, death_rate=0.3,"
        " insulation=2064250000.0, memory=False, optimum_temperature=22.5,"
        " growth_coefficient=0.003265, seed_cover=0.01, bare_albedo=0.5, luminosity=None,"
        " points=None, floor=None, settle='window', albedos=None)")
    assert str(inspect.signature(daisyworld.run)) == (
        "(species=2, white=0.8, black=0.2, death_rate=0.3, insulation=2064250000.0,"
        " optimum_temperature=22.5, growth_coefficient=0.003265, seed_cover=0.01,"
        " bare_albedo=0.5, luminosity=1.0, steps=1000, start='seed', culls=[], every=1,"
        " floor=None, settle='window', albedos=None)")
    assert str(inspect.signature(daisyworld.lattice)) == (
        "(species=2, white=0.8, black=0.2, death_rate=0.3, insulation=2064250000.0,"
        " optimum_temperature=22.5, growth_coefficient=0.003265, seed_cover=0.01,"
        " bare_albedo=0.5, luminosity=1.0, steps=1000, start='seed', culls=[], every=1,"
        " size=(256, 256), neighbourhood=1, barren=0.0, random_seed=0, threads=None,"
        " settle='window', albedos=None, seed_rain=None,"
        " initial_cover=None, diffusion=0.0, mutation=0.0)")
    assert str(inspect.signature(daisyworld.states)) == (
        "(species=2, white=0.8, black=0.2, albedos=None, floor=None, luminosity=(0.4, 2.4),"
        " resolution=0.001, death_rate=0.3, insulation=2064250000.0, optimum_temperature=22.5,"
        " growth_coefficient=0.003265, seed_cover=0.01, bare_albedo=0.5)")
    for result in (daisyworld.SweepResult, daisyworld.RunResult, daisyworld.StatesResult):
        assert str(inspect.signature(result.png)) == (
            "(self, scale=1, chart='report', size=(800, 600))"), result.__name__
        assert str(inspect.signature(result.svg)) == "(self, chart='report', size=(800, 600))"
        assert str(inspect.signature(result.plot)) == "(self, ax=None, panel=None)"
    assert str(inspect.signature(daisyworld.LatticeResult.png)) == (
        "(self, frame=None, cell_size=1, scale=1, chart='report', size=(800, 600))")
    assert str(inspect.signature(daisyworld.Range)) == "(start, stop, step)"
    assert str(inspect.signature(daisyworld.scan)) == (
        "(species=2, white=0.8, black=0.2, heat_then_cool='no', death_rate=0.3,"
        " insulation=2064250000.0, memory='no', optimum_temperature=22.5,"
        " growth_coefficient=0.003265, seed_cover=0.01, bare_albedo=0.5, floor=None,"
        " settle='window', luminosity=None, points=None, jobs=None, as_frame=False,"
        " client=None, shards=None, albedos=None)")


def tool_options(help_text):
    """A tool's --help as {option: its text on one line}, in the help's order."""
    options = {}
    option = None
    for line in help_text.splitlines():
        if match := re.match(r"^  (--[a-z-]+)(?: \S+)?(?:  +(.*))?$", line):
            option = match[1]
            options[option] = match[2] or ""
        elif option and line.startswith(" " * 10):
            options[option] = (options[option] + " " + line.strip()).strip()
        else:
            option = None
    return options


def one_line(text):
    return " ".join(text.split())


# The arguments named otherwise than their options; the run tool's --size
# is the chart's, not the lattice's, and the scan tool's --jobs reads
# Slurm's variables, which scan's jobs does not.
ARGUMENT_OF = {"--cull": "culls", "--lattice": "size", "--size": None, "--jobs": None}


def argument_of(option):
    return ARGUMENT_OF.get(option, option[2:].replace("-", "_"))


@pytest.mark.parametrize("function, program", [
    ("sweep", "daisyworld-export"), ("run", "daisyworld-run"), ("lattice", "daisyworld-run"),
    ("states", "daisyworld-states"), ("scan", "daisyworld-scan")])
def test_help_says_what_the_tools_help_says(function, program):
    variable = "DAISY_" + program.removeprefix("daisyworld-").upper()
    if not os.environ.get(variable):
        pytest.fail(f"{variable} must name the built {program} (CTest sets it)")
    options = tool_options(subprocess.run([os.environ[variable], "--help"], check=True,
                                          capture_output=True, text=True, timeout=60).stdout)
    shown = one_line(pydoc.render_doc(getattr(daisyworld, function), renderer=pydoc.plaintext))
    signature = inspect.signature(getattr(daisyworld, function)).parameters
    if function == "sweep":
        # Every setting of the sweep, which come before the outputs, is an
        # argument.
        settings = list(options)[:list(options).index("--csv")]
        assert {"--species", "--albedos", "--memory", "--settle", "--points"} <= set(settings)
        assert all(argument_of(option) in signature for option in settings)
    taken = [option for option in options if argument_of(option) in signature]
    assert {"--species", "--seed-cover", "--luminosity"} <= set(taken)
    for option in taken:
        argument = argument_of(option)
        text = options[option]
        # None where the tool's default holds only with another option
        # (--points with --luminosity).
        given = re.search(r"\(default \"?([^)\"]*)\"?\)", text)
        default = signature[argument].default
        if given and re.fullmatch(r"[0-9]+(\.[0-9]+)?(e[0-9]+)?", given[1]) and default is not None:
            assert default == float(given[1]), option
        words = one_line(re.sub(r"\s*\(default [^)]*\)", "", text))
        entry = f"{words[0].upper()}{words[1:]} (``{program} {option}``)"
        assert entry in shown, option


@pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")
@pytest.mark.parametrize("page", PAGES, ids=lambda page: page.name)
def test_python_examples_run_as_written(page):
    text = page.read_text(encoding="utf-8")
    # Each block with the line of its first line, for the failure's message.
    blocks = [(textwrap.dedent(match[1]), text.count("\n", 0, match.start(1)) + 1) for match in
              re.finditer(r"^ *```python\n(.*?)^ *```$", text, re.M | re.S)]
    sessions = [(block, line) for block, line in blocks if block.startswith(">>>")]
    notebooks = [block for block, _ in blocks if not block.startswith(">>>")]
    if page.name == "python.md":
        assert sessions and notebooks
    # The cluster's example needs Dask, which the module itself does not.
    if importlib.util.find_spec("distributed") is None:
        sessions = [(block, line) for block, line in sessions if "distributed" not in block]
    for call, module in ((".plot()", "matplotlib"), (".to_frame()", "pandas"),
                         (".to_xarray()", "xarray"), (".explore(", "ipywidgets")):
        if importlib.util.find_spec(module) is None:
            sessions = [(block, line) for block, line in sessions if call not in block]

    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner()
    for block, line in sessions:
        runner.run(parser.get_doctest(block, {"daisyworld": daisyworld},
                                      f"{page.relative_to(ROOT)}:{line}", str(page), line))
    assert runner.summarize(verbose=False).failed == 0

    # What a notebook cell prints, the page says it prints.
    for block in notebooks:
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            exec(block, {})
        assert f"`{printed.getvalue().strip()}`" in text, f"{page.relative_to(ROOT)}: {block}"


def test_the_pages_python_examples_are_found():
    # A fence the pattern above misses would let its example go stale silently.
    for page in PAGES:
        text = page.read_text(encoding="utf-8")
        for block in re.findall(r"^ *```\n(>>>.*?)^ *```$", text, re.M | re.S):
            pytest.fail(f"{page.relative_to(ROOT)}: a session not marked python: {block[:60]}")
