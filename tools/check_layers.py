#!/usr/bin/env python3
"""Checks every #include under src/ against the layers of docs/architecture.md.

    tools/check_layers.py [REPOSITORY]

Reads the table of folders, layers and what each may include from the architecture page, then
every #include of every source under src/ (and the packing headers that tools/ reach for). An
include fails when it goes against the documented direction, when two folders include each
other, when a header of SDL, emscripten, libpng or FFmpeg appears outside the folder that owns it, or
when the engine (layers 0 to 5) includes anything but the C++ standard library. Each failure
is printed as FILE:LINE: what and why; the exit status is 1 when there is any.
"""

import os
import re
import sys
from collections import defaultdict

SOURCE_SUFFIXES = (".h", ".cpp", ".def")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
TABLE_HEADER = re.compile(r"^\|\s*folder\s*\|\s*layer\s*\|\s*may include\s*\|", re.I)
ENGINE_TOP = 5

# Headers of the outside world that belong to one folder only.
OWNED_HEADERS = [
    (re.compile(r"^SDL2?/|^SDL[_.]"), "platform/sdl", "SDL"),
    (re.compile(r"^emscripten"), "platform/web", "emscripten"),
    (re.compile(r"^png\.h$|^pngconf\.h$"), "png", "libpng"),
    (re.compile(r"^lib(avcodec|avformat|avutil|swscale|swresample)/"), "export/ffmpeg", "FFmpeg"),
]

# What the engine may include: the C++ standard library (and the C headers it carries).
STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert ccomplex cctype cerrno cfenv cfloat
charconv chrono cinttypes ciso646 climits clocale cmath codecvt compare complex concepts
condition_variable coroutine csetjmp csignal cstdarg cstdbool cstddef cstdint cstdio cstdlib
cstring ctgmath ctime cuchar cwchar cwctype deque exception execution filesystem format
forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
iterator latch limits list locale map memory memory_resource mutex new numbers numeric
optional ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
source_location span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
unordered_set utility valarray variant vector version
""".split())

# The compiler's own vector instructions, used behind a test of the target.
INTRINSIC_HEADERS = re.compile(r"^[a-z]*intrin\.h$|^arm_neon\.h$|^wasm_simd128\.h$")

# The public face of the packed forms; their other headers are internals of the library.
PACKING = "sequence/packing"
PACKING_PUBLIC = {"sequence/packing/expansion.h", "sequence/packing/image_packer.h"}


class Rules:
    """The folders of the table, each with its layer (a number for the engine) and the set of
    folders it may include besides its own."""

    def __init__(self):
        self.layer = {}  # folder -> int layer, or a label for the folders beside the engine
        self.reach = {}  # folder -> set of folders it may include

    def folder_of(self, path):
        """The table's folder that holds `path` (a path under src/), by the longest prefix."""
        directory = os.path.dirname(path)
        best = None
        for folder in self.layer:
            if directory == folder or directory.startswith(folder + "/"):
                if best is None or len(folder) > len(best):
                    best = folder
        return best

    def is_engine(self, folder):
        return isinstance(self.layer.get(folder), int)


def parse_rules(page_text):
    """The layer table of the architecture page."""
    lines = page_text.splitlines()
    start = next((i for i, line in enumerate(lines) if TABLE_HEADER.match(line)), None)
    if start is None:
        raise ValueError("no table '| folder | layer | may include |' in the architecture page")
    rows = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 3:
            raise ValueError("a row of the layer table has fewer than three cells: " + line)
        folders = re.findall(r"`([^`]+)`", cells[0])
        layer = int(cells[1]) if cells[1].isdigit() else cells[1]
        rows.append((folders, layer, cells[2]))

    rules = Rules()
    for folders, layer, _ in rows:
        for folder in folders:
            rules.layer[folder.rstrip("/")] = layer
    engine_by_layer = defaultdict(set)
    for folder, layer in rules.layer.items():
        if isinstance(layer, int):
            engine_by_layer[layer].add(folder)

    for folders, layer, text in rows:
        allowed = set()
        reach = text.split(";")[0]
        if reach.startswith("everything"):
            allowed = set(rules.layer)
            for excluded in re.findall(r"`([^`]+)`", reach):
                allowed.discard(excluded.rstrip("/"))
        else:
            span = re.search(r"layers? (\d+)(?: to (\d+))?", reach)
            if span:
                low = int(span.group(1))
                high = int(span.group(2)) if span.group(2) else low
                for n in range(low, high + 1):
                    allowed |= engine_by_layer[n]
            allowed |= {f.rstrip("/") for f in re.findall(r"`([^`]+)`", reach)}
        for folder in folders:
            rules.reach[folder.rstrip("/")] = allowed
        if isinstance(layer, int):
            lower = {f for n, fs in engine_by_layer.items() if n < layer for f in fs}
            for folder in folders:
                if not allowed <= lower:
                    raise ValueError("the table lets %s reach its own layer or above" % folder)
    return rules


def sources(root, top):
    for directory, _, files in os.walk(os.path.join(root, top)):
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(directory, name)


def check(root):
    """All failures as (file, line, message), and the number of includes read."""
    with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as page:
        rules = parse_rules(page.read())
    src = os.path.join(root, "src")
    failures = []
    edges = defaultdict(list)  # (from folder, to folder) -> first (file, line)
    read = 0

    for path in sources(root, "src"):
        rel = os.path.relpath(path, src).replace(os.sep, "/")
        shown = "src/" + rel
        own = rules.folder_of(rel)
        if own is None:
            failures.append((shown, 1, "folder %s is not in the layer table of "
                             "docs/architecture.md" % os.path.dirname(rel)))
            continue
        with open(path, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                read += 1
                quote, name = match.groups()
                if quote == '"':
                    name = os.path.normpath(name).replace(os.sep, "/")
                if quote == "<":
                    failures += check_outside_header(rules, own, shown, number, name)
                    continue
                if not os.path.exists(os.path.join(src, name)):
                    failures.append((shown, number, 'includes "%s", which is no file under src/ '
                                     "(includes name files from src/)" % name))
                    continue
                target = rules.folder_of(name)
                if target is None:
                    failures.append((shown, number, "includes %s, whose folder is not in the "
                                     "layer table" % name))
                    continue
                if target == own:
                    continue
                edges[(own, target)].append((shown, number))
                if target not in rules.reach[own]:
                    failures.append((shown, number, "includes %s: %s may not include %s (%s)"
                                     % (name, describe(rules, own), describe(rules, target),
                                        "docs/architecture.md")))
                if target == PACKING and name not in PACKING_PUBLIC:
                    failures.append((shown, number, "includes %s, an internal of the packing "
                                     "library (its face: %s)" % (name, ", ".join(
                                         sorted(PACKING_PUBLIC)))))

    for path in sources(root, "tools"):
        shown = os.path.relpath(path, root).replace(os.sep, "/")
        with open(path, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if match and match.group(2).startswith(PACKING + "/") and \
                        match.group(2) not in PACKING_PUBLIC:
                    failures.append((shown, number, "includes %s, an internal of the packing "
                                     "library" % match.group(2)))

    for (a, b), where in sorted(edges.items()):
        if a < b and (b, a) in edges:
            back = edges[(b, a)][0]
            failures.append((where[0][0], where[0][1], "%s and %s include each other (also %s:%d)"
                             % (a, b, back[0], back[1])))
    return failures, read


def check_outside_header(rules, own, shown, number, name):
    for pattern, owner, what in OWNED_HEADERS:
        if pattern.search(name):
            if own != owner:
                return [(shown, number, "includes %s: only %s may include %s" % (name, owner,
                                                                                  what))]
            return []
    if rules.is_engine(own) and name not in STANDARD_HEADERS and not INTRINSIC_HEADERS.match(name):
        return [(shown, number, "includes <%s>: the engine (%s) includes only the C++ standard "
                 "library" % (name, describe(rules, own)))]
    return []


def describe(rules, folder):
    layer = rules.layer[folder]
    return "%s (layer %d)" % (folder, layer) if isinstance(layer, int) else folder


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    try:
        failures, read = check(os.path.abspath(root))
    except (OSError, ValueError) as error:
        print("check_layers: %s" % error, file=sys.stderr)
        return 2
    for path, line, message in failures:
        print("%s:%d: %s" % (path, line, message))
    if failures:
        return 1
    print("check_layers: %d includes follow the layers of docs/architecture.md" % read)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
