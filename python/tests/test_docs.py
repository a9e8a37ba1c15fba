"""The module's documentation: its examples run as written."""

import contextlib
import doctest
import importlib.util
import inspect
import io
import pathlib
import re
import textwrap

import pytest

import daisyworld

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def test_docstring_examples_run():
    finder = doctest.DocTestFinder()
    tests = finder.find(daisyworld)
    for result in (daisyworld.SweepResult, daisyworld.RunResult):
        for method in (result.png, result.svg):
            tests += finder.find(method, f"{result.__name__}.{method.__name__}", globs={})
    # plot() and to_frame() show their libraries at work; the module runs
    # without them.
    for method, module in (("plot", "matplotlib"), ("to_frame", "pandas")):
        if importlib.util.find_spec(module) is None:
            tests = [test for test in tests if test.name.split(".")[-1] != method]
    runner = doctest.DocTestRunner()
    for test in tests:
        runner.run(test)
    results = runner.summarize(verbose=False)
    assert results.attempted >= 3 and results.failed == 0
    assert {test.name.split(".")[-1] for test in tests} >= {"sweep", "run", "png", "svg"}


def test_signatures_read_as_written():
    assert str(inspect.signature(daisyworld.sweep)) == (
        "(species=2, white=0.8, black=0.2, heat_then_cool=False, death_rate=0.3,"
        " insulation=2064250000.0, memory=False, optimum_temperature=22.5,"
        " growth_coefficient=0.003265, seed_cover=0.01, bare_albedo=0.5, luminosity=None,"
        " points=None)")
    assert str(inspect.signature(daisyworld.run)) == (
        "(species=2, white=0.8, black=0.2, death_rate=0.3, insulation=2064250000.0,"
        " optimum_temperature=22.5, growth_coefficient=0.003265, seed_cover=0.01,"
        " bare_albedo=0.5, luminosity=1.0, steps=1000, start='seed', culls=[], every=1)")
    assert str(inspect.signature(daisyworld.RunResult.png)) == "(scale=1)"
    assert str(inspect.signature(daisyworld.SweepResult.png)) == "(scale=1)"
    assert str(inspect.signature(daisyworld.Range)) == "(start, stop, step)"
    assert str(inspect.signature(daisyworld.scan)) == (
        "(species=2, white=0.8, black=0.2, heat_then_cool='no', death_rate=0.3,"
        " insulation=2064250000.0, jobs=None, as_frame=False, client=None, shards=None)")


@pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")
def test_readme_python_examples_run_as_written():
    section = README.read_text(encoding="utf-8").split("\n## From Python\n", 1)[1]
    section = section.split("\n## ", 1)[0]
    blocks = [textwrap.dedent(block) for block in
              re.findall(r"^ *```(?:python)?\n(.*?)^ *```$", section, re.M | re.S)]
    sessions = [block for block in blocks if block.startswith(">>>")]
    notebooks = [block for block in blocks if block not in sessions]
    assert sessions and notebooks
    # The cluster's example needs Dask, which the module itself does not.
    if importlib.util.find_spec("distributed") is None:
        sessions = [block for block in sessions if "distributed" not in block]
    for call, module in ((".plot()", "matplotlib"), (".to_frame()", "pandas")):
        if importlib.util.find_spec(module) is None:
            sessions = [block for block in sessions if call not in block]

    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner()
    for block in sessions:
        runner.run(parser.get_doctest(block, {"daisyworld": daisyworld}, "README", None, 0))
    assert runner.summarize(verbose=False).failed == 0

    # What a notebook cell prints, the README says it prints.
    for block in notebooks:
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            exec(block, {})
        assert f"`{printed.getvalue().strip()}`" in section
