"""What the tests share: the export tool the module must agree with."""

import os
import subprocess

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
