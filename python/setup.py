"""The extension modules inkplate._inkplate and reelwright._reelwright, built
by CMake from the project's own source tree (the folder above this one, or
RW_SOURCE_DIR) with RW_PYTHON=ON."""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent


class CMakeExtension(Extension):
    def __init__(self, name: str, target: str) -> None:
        super().__init__(name, sources=[])
        self.target = target


class CMakeBuild(build_ext):
    """Configures the project once, builds every module's target, and puts
    each module where setuptools packs it."""

    def run(self) -> None:
        source = pathlib.Path(os.environ.get("RW_SOURCE_DIR", HERE.parent)).resolve()
        if not (source / "python" / "CMakeLists.txt").is_file():
            sys.exit(f"setup.py: {source} is not the project's source tree (set RW_SOURCE_DIR)")
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        modules = build / "modules"
        configure = [
            "cmake", "-S", str(source), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=" + os.environ.get("RW_BUILD_TYPE", "Release"),
            "-DRW_PYTHON=ON", "-DRW_BUILD_TESTS=OFF",
            "-DPython_EXECUTABLE=" + sys.executable,
            "-DRW_PYTHON_MODULE_DIR=" + str(modules),
        ]
        subprocess.run(configure, check=True)
        targets = [ext.target for ext in self.extensions]
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "2")
        subprocess.run(["cmake", "--build", str(build), "-j", jobs, "--target", *targets], check=True)
        for ext in self.extensions:
            package, _, module = ext.name.rpartition(".")
            suffix = pathlib.Path(self.get_ext_filename(ext.name)).name
            built = modules / package / suffix
            if not built.is_file():
                sys.exit(f"setup.py: CMake made no {built}")
            target = pathlib.Path(self.get_ext_fullpath(ext.name))
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(built, target)


setup(
    ext_modules=[
        CMakeExtension("inkplate._inkplate", "_inkplate"),
        CMakeExtension("reelwright._reelwright", "_reelwright"),
    ],
    cmdclass={"build_ext": CMakeBuild},
)
