#!/usr/bin/env python3
"""Configures the source tree with PROJECTOR_ENGINE_ONLY and every library of the system made
unfindable, and checks that it configures and that its build holds the engine and nothing else.

    engine_only_configure.py SOURCE_DIR CMAKE C_COMPILER CXX_COMPILER GENERATOR

GENERATOR is the outer build's, whose build program is known to be there (a machine with Ninja
alone has no make).
"""

import re
import subprocess
import sys
import tempfile

# Everything the full build looks for; the engine alone must need none of it.
LIBRARIES = ["PNG", "SDL2", "CLI11", "GIF", "PkgConfig", "GTest", "benchmark", "Threads",
             "Python3", "ZLIB"]
ENGINE_TARGETS = {"projector_packing", "projector_engine", "projector_built_in",
                  "generate_block", "engine_alone"}


def main():
    source, cmake, c_compiler, cxx_compiler, generator = sys.argv[1:6]
    with tempfile.TemporaryDirectory(prefix="engine-only-") as build:
        configure = [cmake, "-S", source, "-B", build, "-G", generator,
                     "-DPROJECTOR_ENGINE_ONLY=ON", f"-DCMAKE_C_COMPILER={c_compiler}",
                     f"-DCMAKE_CXX_COMPILER={cxx_compiler}"]
        configure += [f"-DCMAKE_DISABLE_FIND_PACKAGE_{name}=ON" for name in LIBRARIES]
        done = subprocess.run(configure, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit("the engine alone does not configure without the system's libraries:\n" +
                     done.stdout + done.stderr)
        listed = subprocess.run([cmake, "--build", build, "--target", "help"],
                                capture_output=True, text=True, check=True).stdout
    # Makefiles list "... name", Ninja "name: phony"; library files and folder targets aside.
    targets = set(re.findall(r"^(?:\.\.\. )?([A-Za-z_][A-Za-z0-9_]*)(?::| *$)", listed, re.M))
    targets -= {"all", "clean", "help", "test", "edit_cache", "rebuild_cache", "depend",
                "install", "list_install_components", "build"}
    if targets != ENGINE_TARGETS:
        sys.exit(f"the engine-only build has the targets {sorted(targets)}, "
                 f"not {sorted(ENGINE_TARGETS)}")
    print("engine_only_configure: the engine alone configures with no library of the system")


if __name__ == "__main__":
    main()
