"""The module's documentation: its examples run as written."""

import doctest
import inspect

import daisyworld


def test_docstring_examples_run():
    finder = doctest.DocTestFinder()
    tests = finder.find(daisyworld) + finder.find(daisyworld.SweepResult.png, "png",
                                                  globs={}) + finder.find(
        daisyworld.SweepResult.svg, "svg", globs={})
    runner = doctest.DocTestRunner()
    for test in tests:
        runner.run(test)
    results = runner.summarize(verbose=False)
    assert results.attempted >= 3 and results.failed == 0


def test_signatures_read_as_written():
    assert str(inspect.signature(daisyworld.sweep)) == (
        "(species=2, white=0.8, black=0.2, heat_then_cool=False, death_rate=0.3,"
        " insulation=2064250000.0)")
    assert str(inspect.signature(daisyworld.SweepResult.png)) == "(scale=1)"
    assert str(inspect.signature(daisyworld.scan)) == (
        "(species=2, white=0.8, black=0.2, heat_then_cool='no', death_rate=0.3,"
        " insulation=2064250000.0, jobs=None, as_frame=False)")
