#!/usr/bin/env bash
# `pip install .` as a Python user runs it: into a fresh virtual environment
# that sees the system's packages (NumPy, setuptools), with no package index
# reachable, then the module imported from outside the source tree. Exits
# 77 (skipped) where venv or pip is missing.
# Usage: pip_install_test.sh PYTHON SOURCE_DIR VERSION BUILD_BASE
# BUILD_BASE keeps setuptools' and CMake's build trees between runs, so that
# a second run rebuilds only what changed; the environment is new each time.
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 PYTHON SOURCE_DIR VERSION BUILD_BASE" >&2
    exit 2
fi
python=$1
source_dir=$(realpath "$2")
version=$3
build_base=$(realpath -m "$4")

for module in venv ensurepip pip setuptools wheel; do
    if ! "$python" -c "import $module" 2>/dev/null; then
        echo "skipped: $python cannot import $module (Debian: python3-venv python3-pip" \
             "python3-setuptools python3-wheel)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$python" -m venv --system-site-packages "$work/venv"
# Where setuptools builds and writes its metadata, instead of the source
# tree: distutils reads this file after the project's own settings.
mkdir -p "$build_base"
cat >"$work/setup.cfg" <<CFG
[build]
build_base = $build_base
[egg_info]
egg_base = $work
CFG
echo "== pip install --no-build-isolation --no-index $source_dir"
# No configuration file or variable may point pip at an index or a folder
# of wheels, and no cached wheel may stand in for the build.
# setup.py compiles through ccache where it is installed; without
# CCACHE_BASEDIR its keys hold the sources' absolute paths, as those of
# test.sh's build do, so that what that build compiled is not compiled again.
env -u PIP_INDEX_URL -u PIP_EXTRA_INDEX_URL -u PIP_FIND_LINKS -u CCACHE_BASEDIR \
    PIP_CONFIG_FILE=/dev/null \
    DIST_EXTRA_CONFIG="$work/setup.cfg" PIP_DISABLE_PIP_VERSION_CHECK=1 \
    "$work/venv/bin/pip" install --no-build-isolation --no-index --no-cache-dir "$source_dir"

# From an empty folder, so that only the installed module can be found.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
env -u PYTHONPATH QT_QPA_PLATFORM=offscreen "$work/venv/bin/python" - "$version" "$work/venv" <<'PY'
import pathlib
import sys

import daisyworld

version, venv = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
failures = []
where = pathlib.Path(daisyworld.__file__).resolve()
if venv not in where.parents:
    failures.append(f"daisyworld came from {where}, not from the environment {venv}")
if daisyworld.__version__ != version:
    failures.append(f"__version__ is {daisyworld.__version__!r}, not {version!r}")
result = daisyworld.sweep(species=3, white=0.75, black=0.25)
if result.daisy.shape != (101, 3) or not result.all_daisy.max() > 50:
    failures.append(f"the sweep gave {result.daisy.shape} points, peak cover "
                    f"{result.all_daisy.max()}")
if not result.png().startswith(b"\x89PNG"):
    failures.append("the chart is not a PNG")
# The type stubs, and the mark that says the package has them.
for name in ("py.typed", "__init__.pyi"):
    if not (where.parent / name).is_file():
        failures.append(f"{name} is not installed beside {where.name}")

from importlib import metadata
dist = metadata.metadata("daisyworld")
for field, wanted in (("Version", version), ("License", "MIT")):
    if dist[field] != wanted:
        failures.append(f"the installed metadata's {field} is {dist[field]!r}, not {wanted!r}")
if "numpy" not in (metadata.requires("daisyworld") or []):
    failures.append(f"the installed metadata requires {metadata.requires('daisyworld')}")

for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
print(f"ok: daisyworld {daisyworld.__version__} from {where}")
PY
