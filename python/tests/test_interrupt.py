"""Ctrl-C stops every long call of the module, its threads with it."""

import signal
import subprocess
import sys
import time

import pytest

# Calls longer than the test waits, so that Ctrl-C comes while they run: a
# sweep and a run as long as their limits allow (about a second each), and
# calls that take far longer than the test's bound, so that only stopping
# in their midst passes: a large lattice, a scan whose batches of sweeps
# each take longer, and the steady states of many species, finely.
LONG_CALLS = [
    pytest.param("daisyworld.sweep(species=10, settle='equilibrium', luminosity=(0.5, 1.8), "
                 "points=100000, memory=True, heat_then_cool=True)", id="sweep"),
    pytest.param("daisyworld.run(species=10, steps=1000000, luminosity=[(0, 0.5), (1000000, 1.8)])",
                 id="run"),
    pytest.param("daisyworld.lattice(size=(1024, 1024), steps=1000, every=1000, threads=2)",
                 id="lattice"),
    # Batches of 11 sweeps of about a second each, settled one by one.
    pytest.param("daisyworld.scan(species=10, white=daisyworld.Range(0.5, 0.9, 0.005), "
                 "luminosity=(0.5, 1.8), points=100000, memory='yes', heat_then_cool='yes', "
                 "settle='equilibrium', jobs=1)", id="scan-equilibrium"),
    # Batches of 64 sweeps of a fifth of a second each, side by side in the
    # lanes: each lane a sweep with memory, or the points of sweeps without.
    *(pytest.param("daisyworld.scan(species=10, white=daisyworld.Range(0.5, 0.9, 0.005), "
                   "black=daisyworld.Range(0, 0.35, 0.05), luminosity=(0.5, 1.8), "
                   f"points=100000, memory='{memory}', jobs=1)", id=f"scan-memory-{memory}")
      for memory in ("yes", "no")),
    pytest.param("daisyworld.states(species=10, white=0.9, black=0.1, luminosity=(0.1, 10), "
                 "resolution=1e-5)", id="states"),
]

SCRIPT = """
import os, daisyworld
threads = len(os.listdir("/proc/self/task"))
print("started", flush=True)
try:
    {call}
    print("finished", flush=True)
except KeyboardInterrupt:
    print("interrupted", flush=True)
assert len(os.listdir("/proc/self/task")) == threads, "the call's threads go on"
assert daisyworld.sweep().daisy.shape == (101, 2)
"""


@pytest.mark.parametrize("call", LONG_CALLS)
def test_ctrl_c_stops_a_long_call_and_its_threads(call):
    child = subprocess.Popen([sys.executable, "-c", SCRIPT.format(call=call)],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "started\n"
        time.sleep(0.3)
        child.send_signal(signal.SIGINT)
        sent = time.monotonic()
        # The bound only keeps a call that goes on from hanging the test.
        out, err = child.communicate(timeout=5)
        print(f"{call}: ended {time.monotonic() - sent:.3f} s after Ctrl-C")
    finally:
        child.kill()
        child.wait()
    assert child.returncode == 0, err
    assert out == "interrupted\n"
