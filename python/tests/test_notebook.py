"""docs/tutorial.ipynb: kept without outputs, and every cell runs without an error."""

import json
import pathlib
import sys

import pytest

import daisyworld

NOTEBOOK = pathlib.Path(__file__).resolve().parents[2] / "docs" / "tutorial.ipynb"


def test_the_notebook_is_kept_without_outputs():
    cells = json.loads(NOTEBOOK.read_text(encoding="utf-8"))["cells"]
    code = [cell for cell in cells if cell["cell_type"] == "code"]
    assert code
    for cell in code:
        assert cell["outputs"] == [] and cell["execution_count"] is None, cell["source"]


def test_the_notebook_runs_and_shows_its_figures(tmp_path, monkeypatch):
    nbclient = pytest.importorskip(
        "nbclient", reason="the notebook runs with nbclient (Debian: python3-nbclient)")
    nbformat = pytest.importorskip("nbformat", reason="nbformat (Debian: python3-nbformat)")
    pytest.importorskip("ipykernel", reason="the kernel is ipykernel (Debian: python3-ipykernel)")
    for module, package in (("matplotlib", "python3-matplotlib"), ("pandas", "python3-pandas"),
                            ("ipywidgets", "python3-ipywidgets")):
        pytest.importorskip(module, reason=f"the notebook uses {module} (Debian: {package})")

    # The kernel named python3 is this Python, whatever kernels the machine
    # or the user has installed: JUPYTER_PATH is searched first.
    kernel_dir = tmp_path / "kernels" / "python3"
    kernel_dir.mkdir(parents=True)
    (kernel_dir / "kernel.json").write_text(json.dumps({
        "argv": [sys.executable, "-m", "ipykernel_launcher", "-f", "{connection_file}"],
        "display_name": "Python 3", "language": "python"}))
    monkeypatch.setenv("JUPYTER_PATH", str(tmp_path))
    # The kernel imports the package the tests import.
    module_dir = str(pathlib.Path(daisyworld.__file__).resolve().parents[1])
    monkeypatch.setenv("PYTHONPATH", module_dir, prepend=":")
    monkeypatch.setenv("MPLBACKEND", "Agg")
    monkeypatch.setenv("QT_QPA_PLATFORM", "offscreen")
    # ipykernel's debugger warns of Python's frozen modules on every start.
    monkeypatch.setenv("PYDEVD_DISABLE_FILE_VALIDATION", "1")

    notebook = nbformat.read(NOTEBOOK, as_version=4)
    # Raises CellExecutionError, naming the cell, at the first error.
    client = nbclient.NotebookClient(notebook, kernel_name="python3", timeout=120,
                                     resources={"metadata": {"path": str(tmp_path)}})
    # nbclient stands in for the Output widget of ipywidgets 7 and later, and
    # fails on the messages of the widgets of Debian 12's ipywidgets 6; the
    # notebook shows no Output widget, and the widgets' state is still kept.
    client.comm_open_handlers.pop("jupyter.widget", None)
    client.execute()

    # Every cell that ends in a figure shows it as a picture, not as the
    # figure's text.
    for cell in notebook.cells:
        if cell.cell_type != "code":
            continue
        last = cell.source.strip().splitlines()[-1]
        if last.endswith(".plot()") or "plot(" in last and last.endswith(";"):
            shown = [output for output in cell.outputs if "image/png" in output.get("data", {})]
            assert shown, f"no picture from the cell ending {last!r}: {cell.outputs}"
        for output in cell.outputs:
            data = output.get("data", {})
            if data.get("text/plain", "").startswith("<Figure"):
                assert "image/png" in data, f"{last!r} showed only {data['text/plain']!r}"
