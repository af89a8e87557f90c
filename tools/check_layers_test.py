#!/usr/bin/env python3
"""The include checker on small trees made here: each kind of wrong include is caught and named
by file and line, and a tree that keeps its layers passes."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

PAGE = """# Architecture

| folder | layer | may include |
|---|---|---|
| `host` | 0 | nothing of the program |
| `display`, `sound`, `sequence/packing`, `sequence` | 1 | layer 0 |
| `player` | 2 | layers 0 to 1 |
| `platform/sdl` | hosts | layers 0 to 1, `platform/common`; SDL |
| `platform/common` | hosts | layers 0 to 1, `platform/sdl` |
| `platform/web` | front ends | layers 0 to 2; emscripten |
| `app` | front ends | everything but `platform/web` |
"""

# A tree that keeps its layers: each file with what it includes.
GOOD = {
    "src/host/clock.h": [],
    "src/display/screen.h": ['"host/clock.h"', "<vector>", "<immintrin.h>"],
    "src/display/screen.cpp": ['"display/screen.h"'],
    "src/player/player.cpp": ['"display/screen.h"', '"sequence/packing/expansion.h"'],
    "src/sequence/packing/expansion.h": ['"sequence/packing/lzss.h"'],
    "src/sequence/packing/lzss.h": [],
    "src/platform/sdl/window.cpp": ["<SDL.h>", '"display/screen.h"'],
    "src/platform/web/main.cpp": ["<emscripten.h>", '"player/player.cpp"'],
    "src/app/main.cpp": ['"platform/sdl/window.cpp"', "<unistd.h>"],
    "tools/seqtool/pack.cpp": ['"sequence/packing/expansion.h"'],
}


def write_tree(root, files):
    with open(os.path.join(root, "docs", "architecture.md"), "w", encoding="utf-8") as page:
        page.write(PAGE)
    for path, includes in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as source:
            source.write("// a source\n")
            for include in includes:
                source.write("#include %s\n" % include)


def run_checker(files):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "docs"))
        write_tree(root, files)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True,
                              check=False)
        return done.returncode, done.stdout + done.stderr


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_its_layers_passes(self):
        status, output = run_checker(GOOD)
        self.assertEqual(status, 0, output)

    def test_each_wrong_include_is_named_by_file_and_line(self):
        cases = [
            # (file, its includes, what the report must say)
            ("src/display/up.cpp", ['"host/clock.h"', '"player/player.cpp"'],
             "src/display/up.cpp:3: includes player/player.cpp: display (layer 1) may not "
             "include player (layer 2)"),
            ("src/display/beside.cpp", ['"sound/speaker.h"'],
             "display (layer 1) may not include sound (layer 1)"),
            ("src/display/sdl.cpp", ["<SDL_scancode.h>"],
             "src/display/sdl.cpp:2: includes SDL_scancode.h: only platform/sdl may include SDL"),
            ("src/app/web.cpp", ["<emscripten/html5.h>"],
             "only platform/web may include emscripten"),
            ("src/sound/posix.cpp", ["<unistd.h>"],
             "includes <unistd.h>: the engine (sound (layer 1)) includes only the C++ standard"),
            ("tools/seqtool/inside.cpp", ['"sequence/packing/lzss.h"'],
             "tools/seqtool/inside.cpp:2: includes sequence/packing/lzss.h, an internal"),
            ("src/player/inside.cpp", ['"sequence/packing/lzss.h"'],
             "an internal of the packing library"),
            ("src/platform/common/back.cpp", ['"platform/sdl/window.cpp"'],
             "platform/common and platform/sdl include each other"),
            ("src/newfolder/thing.cpp", [],
             "folder newfolder is not in the layer table"),
            ("src/player/missing.cpp", ['"player/nothing.h"'],
             'includes "player/nothing.h", which is no file under src/'),
            ("src/display/around.cpp", ['"display/../player/player.cpp"'],
             "display (layer 1) may not include player (layer 2)"),
        ]
        files = dict(GOOD)
        files["src/sound/speaker.h"] = []
        files["src/platform/sdl/back.cpp"] = ['"platform/common/back.cpp"']
        for path, includes, _ in cases:
            files[path] = includes
        status, output = run_checker(files)
        self.assertEqual(status, 1, output)
        for path, _, said in cases:
            self.assertIn(said, output, "%s: %s" % (path, output))

    def test_a_table_that_lets_a_layer_reach_up_is_refused(self):
        global PAGE
        kept = PAGE
        PAGE = PAGE.replace("| `host` | 0 | nothing of the program |", "| `host` | 0 | layer 1 |")
        try:
            status, output = run_checker(GOOD)
        finally:
            PAGE = kept
        self.assertEqual(status, 2, output)
        self.assertIn("lets host reach its own layer or above", output)


if __name__ == "__main__":
    unittest.main()
