"""Builds the daisyworld package through CMake for `pip install .`.

The package's compiled part links the project's libraries and Qt, which
only the project's CMake build knows how to make: the build step configures
the project without its tests and benchmarks, builds that target alone, and
puts the library it makes into the wheel beside the package's Python files.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.egg_info import egg_info

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    """The version in CMakeLists.txt's project(), the one every package states."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"^project\(DaisyWorld\s+VERSION\s+([0-9.]+)", text, re.M)
    if not match:
        sys.exit("setup.py: no 'project(DaisyWorld VERSION x.y.z' line in CMakeLists.txt")
    return match.group(1)


class CMakeExtension(Extension):
    """An extension whose sources CMake compiles; setuptools compiles none."""

    def __init__(self, name, target):
        super().__init__(name, sources=[])
        self.target = target


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
                     "-DBUILD_TESTING=OFF", "-DDAISY_BENCH=OFF",
                     # For the Python that runs the build, as pip would install for it.
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        # Through ccache where it is installed: the same sources with the same
        # flags, as the project's own build compiles them, are then compiled
        # once for both. A launcher the environment names wins.
        if shutil.which("ccache") and not os.environ.get("CMAKE_CXX_COMPILER_LAUNCHER"):
            configure.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
        subprocess.run(configure, check=True)
        build = ["cmake", "--build", str(build_dir), "--target", ext.target]
        # --parallel without a number lets make start jobs without limit; a
        # number given to build_ext (-j) or CMake's own variable wins.
        if self.parallel:
            build += ["--parallel", str(self.parallel)]
        elif not os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL"):
            build += ["--parallel", str(os.cpu_count() or 1)]
        subprocess.run(build, check=True)

        package, _, module = ext.name.rpartition(".")
        where = build_dir / "python" / "package" / package
        built = sorted(where.glob(f"{module}*.so"))
        if len(built) != 1:
            sys.exit(f"setup.py: expected one {module}*.so in {where}, "
                     f"found {[path.name for path in built]}")
        destination = pathlib.Path(self.get_ext_fullpath(ext.name))
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], destination)


class EggInfo(egg_info):
    """egg_info, making the folder it writes into instead of refusing it."""

    def finalize_options(self):
        if self.egg_base:
            os.makedirs(self.egg_base, exist_ok=True)
        super().finalize_options()


setup(
    version=project_version(),
    ext_modules=[CMakeExtension("daisyworld._daisyworld", target="daisyworld_python")],
    cmdclass={"build_ext": CMakeBuild, "egg_info": EggInfo},
    packages=["daisyworld"],
    package_dir={"daisyworld": "python/daisyworld"},
    # The type stubs, and the mark that says the package has them.
    package_data={"daisyworld": ["py.typed", "*.pyi"]},
    zip_safe=False,
    # Beside test.sh's CMake trees (build*/, which Git ignores) rather than
    # inside build/, which test.sh builds; the metadata too, rather than in
    # the source tree.
    options={"build": {"build_base": "build-pip"}, "egg_info": {"egg_base": "build-pip"}},
)
