"""What the tests share: the export and scan tools the module must agree with."""

import os
import subprocess
import sys

import pytest


@pytest.fixture(scope="session")
def export_tool():
    """Runs daisyworld-export with the given options and returns its stdout as bytes."""
    path = os.environ.get("DAISY_EXPORT")
    if not path:
        pytest.fail("DAISY_EXPORT must name the built daisyworld-export (CTest sets it)")

    def run(*args):
        return subprocess.run([path, "--quiet", *args], check=True, capture_output=True,
                              timeout=60).stdout

    return run


@pytest.fixture(scope="session")
def scan_tool():
    """Runs daisyworld-scan with the given options and returns its stdout as text."""
    path = os.environ.get("DAISY_SCAN")
    if not path:
        pytest.fail("DAISY_SCAN must name the built daisyworld-scan (CTest sets it)")

    def run(*args):
        return subprocess.run([path, "--quiet", *args], check=True, capture_output=True,
                              text=True, timeout=120).stdout

    return run


@pytest.fixture(scope="session")
def python_child():
    """Runs a script in a new Python with the module, so that a crash fails a test, not the run."""

    def run(script, **kwargs):
        return subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                              timeout=120, **kwargs)

    return run


@pytest.fixture(scope="session")
def run_tool():
    """Runs daisyworld-run with the given options; returns the finished process (text)."""
    path = os.environ.get("DAISY_RUN")
    if not path:
        pytest.fail("DAISY_RUN must name the built daisyworld-run (CTest sets it)")

    def run(*args):
        return subprocess.run([path, "--quiet", *args], capture_output=True, text=True,
                              timeout=120)

    return run
