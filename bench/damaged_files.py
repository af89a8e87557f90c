#!/usr/bin/env python3
"""Real time of headless plays of damaged sequence files and show scripts.

Makes a corpus of damaged files from the demo show's sequence files and show scripts,
reproducibly (the same seed gives the same files), and times

    projector --headless --play FILE --max-ticks 20000                  (sequences)
    projector --headless --dir SHOW --script FILE --max-ticks 20000     (show scripts)

on each. Sources are the show's files as shipped and their plain images (seqtool unpack), so
that damage reaches the frame table and the pictures as well as the packed streams. Each
damaged sequence takes one to four of: bit flips, a truncation, header fields overwritten (the
offsets come from the one header table, src/sequence/header_fields.def), a frame table
spliced from another file or moved over the header, frame entries rewritten (kind, image
number, delay, place), image-record fields set to extremes (length, size, kind, mask, plane
chunk length), the head of one file joined to the tail of another, and a piece repeated.
Scripts come from the show's own, the built-in one and one that uses the other commands
(seqtool script compile); each takes one to three of: bit flips, a truncation, a record's
length word, its opcode or its jump target set to odd values, a string's length byte, a
record of another script spliced in, a name from the hostile list loaded, and a jump to
itself at the end of a script padded to the area's size.

Prints the slowest files with their real and CPU time, exit status and last message, and a
line per file that ran past --budget seconds, crashed or printed a sanitizer report, or was
stopped at --limit (an endless loop). Exits 1 when any did. A build type of Release gives the
times the goal is set for; a sanitizer build (with a longer --budget) looks for reports.

    bench/damaged_files.py --build build-release [--count 3000] [--scripts 1000] [--seed 1]
    bench/damaged_files.py --build build-release --only D0000123.SEQ   # one file again
"""

import argparse
import concurrent.futures
import os
import pathlib
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
BANK_BYTES = 65536
MOST_FILE_BYTES = BANK_BYTES - 1  # the player refuses larger files before playing them


def header_fields():
    """Name -> (offset, width) of every scalar header field."""
    text = (ROOT / "src/sequence/header_fields.def").read_text()
    fields = {}
    for name, offset, kind in re.findall(
        r"^HEADER_FIELD\((\w+),\s*\w+,\s*(0x[0-9A-Fa-f]+),\s*(\w+)\)", text, re.M
    ):
        fields[name] = (int(offset, 16), 1 if kind == "uint8_t" else 2)
    return fields


FIELDS = header_fields()


def field(data, name):
    offset, width = FIELDS[name]
    if offset + width > len(data):
        return None
    return int.from_bytes(data[offset : offset + width], "little")


def put(data, offset, value, width):
    need = offset + width
    if need > MOST_FILE_BYTES:
        return
    if need > len(data):
        data.extend(bytes(need - len(data)))
    data[offset:need] = (value & ((1 << (8 * width)) - 1)).to_bytes(width, "little")


def flip_bits(rng, data, sources):
    if not data:
        return "flips(none)"
    n = rng.randint(1, 16)
    # Half of the flips land in the first 1 KB, where the header and most tables lie.
    for _ in range(n):
        span = min(len(data), 1024) if rng.random() < 0.5 else len(data)
        at = rng.randrange(span)
        data[at] ^= 1 << rng.randrange(8)
    return f"flips({n})"


def truncate(rng, data, sources):
    cut = rng.randint(0, len(data))
    del data[cut:]
    return f"cut({cut})"


def overwrite_fields(rng, data, sources):
    names = rng.sample(sorted(FIELDS), rng.randint(1, 4))
    for name in names:
        offset, width = FIELDS[name]
        old = field(data, name) or 0
        value = rng.choice(
            [0, 1, 0xFFFF, 0x8000, 0x7FFF, rng.randrange(1 << 16), rng.randrange(64),
             old + rng.randint(-8, 8), old * 2, len(data), len(data) - rng.randint(0, 32)]
        )
        put(data, offset, value, width)
    return "fields(" + ",".join(names) + ")"


def splice_table(rng, data, sources):
    """A frame table from another file over this one's, or this one's moved elsewhere."""
    donor = rng.choice(sources)[1]
    start, last = field(donor, "frameTableOffset"), field(donor, "frameTableLast")
    if start is None or last is None or not start < last < len(donor):
        start = rng.randrange(max(1, len(donor)))
        last = min(len(donor) - 1, start + rng.randrange(16, 512))
    table = donor[start : last + 1]
    here = field(data, "frameTableOffset")
    how = rng.random()
    if how < 0.25 or here is None:
        # Over the header: its entries and the header's own fields overlap.
        at = rng.randrange(0, 0x100)
    elif how < 0.5:
        at = rng.randrange(0, max(1, len(data)))
    else:
        at = here
    table = table[: max(0, MOST_FILE_BYTES - at)]
    if at + len(table) > len(data):
        data.extend(bytes(at + len(table) - len(data)))
    data[at : at + len(table)] = table
    if rng.random() < 0.5:
        put(data, FIELDS["frameTableOffset"][0], at, 2)
        put(data, FIELDS["frameTableLast"][0], at + len(table) - 1, 2)
    return f"splice({at},{len(table)})"


def frame_table_of(data):
    start, last = field(data, "frameTableOffset"), field(data, "frameTableLast")
    if start is None or last is None or not 0 < start < last < len(data):
        return None
    return start, (last - start + 1) // 8


def rewrite_entries(rng, data, sources):
    """Frame entries with other kinds, image numbers, delays and places."""
    table = frame_table_of(data)
    if not table or table[1] == 0:
        return "entries(none)"
    start, count = table
    n = rng.randint(1, 12)
    for _ in range(n):
        entry = start + 8 * rng.randrange(count)
        how = rng.randrange(5)
        if how == 0:
            put(data, entry, rng.randrange(0x30), 1)  # any kind, zoom boxes and clips among them
        elif how == 1:
            put(data, entry + 1, rng.choice([0, 1, 0x7FFF, 0xFFFF, rng.randrange(300)]), 2)
        elif how == 2:
            put(data, entry + 7, 0, 1)  # delay 0: no virtual time
        elif how == 3:
            put(data, entry + 3, rng.choice([0, 639, 640, 0x8000, 0xFFFF]), 2)
            put(data, entry + 5, rng.choice([0, 0xDF, 0xFF]), 1)
        else:
            for k in range(8):
                put(data, entry + k, rng.randrange(256), 1)
    return f"entries({n})"


def damage_records(rng, data, sources):
    """Image-record fields set to extremes: the chain, the sizes, the kind, the mask, a chunk."""
    at, records = field(data, "imageRecordsStart"), []
    while at is not None and at + 11 <= len(data) and len(records) < 400:
        length = int.from_bytes(data[at : at + 2], "little")
        if length == 0:
            break
        records.append(at)
        at += length
    if not records:
        return "records(none)"
    n = rng.randint(1, 5)
    for _ in range(n):
        record = rng.choice(records)
        how = rng.randrange(6)
        if how == 0:  # the length that chains the records
            put(data, record, rng.choice([0, 1, 2, 3, 11, 0x8000, 0xFFFF, (-record) & 0xFFFF]), 2)
        elif how == 1:  # width in bytes, height in rows (a direct picture's is 16 bits)
            put(data, record + 4, rng.choice([0, 1, 80, 81, 255]), 1)
            put(data, record + 5, rng.choice([0, 1, 255, 0xFFFF]), rng.choice([1, 2]))
        elif how == 2:  # bytes per plane
            put(data, record + 7, rng.choice([0, 1, 38400, 38401, 0xFFFF]), 2)
        elif how == 3:  # direct picture, palette or planar
            put(data, record + 9, rng.choice([0xFD, 0xFF, 0, 0xFE]), 1)
        elif how == 4:  # the first plane chunk's length
            put(data, record + 11, rng.choice([0, 1, 2, 3, 4, 0x8000, 0xFFFF]), 2)
        else:  # the mask record
            put(data, record + 2, rng.choice([0, 1, 0xFFFF, len(records) + 1]), 2)
    return f"records({n})"


def join_files(rng, data, sources):
    """The head of this file and the tail of another."""
    donor = rng.choice(sources)[1]
    cut, other = rng.randint(0, len(data)), rng.randint(0, len(donor))
    data[cut:] = donor[other:]
    return f"join({cut},{other})"


def repeat_piece(rng, data, sources):
    if not data:
        return "repeat(none)"
    at, n = rng.randrange(len(data)), rng.randint(1, 2048)
    data[at:at] = data[at : at + n]
    return f"repeat({at},{n})"


MUTATIONS = [flip_bits, truncate, overwrite_fields, splice_table, rewrite_entries,
             damage_records, join_files, repeat_piece]

SCRIPT_AREA_BYTES = 8007
# Names whose every kind the player has a rule for (docs/files.md), and names of the show.
HOSTILE_NAMES = [b"..\\..\\etc\\passwd", b"C:..\\X", b"", b"C:", b"A/B.SEQ", b"X:FOO.SEQ",
                 b"*.SEQ", b"NUL.SEQ", b"A B.SEQ", b"LONGNAME12.SEQ", b"\x00\x01.SEQ",
                 b"\xff" * 40, b"NOTES.TXT", b"DEMO.SHW", b"ZEP00.SEQ", b"CRED.SEQ", b"A.SHX"]
# A script that uses the commands the show's own does not.
OTHER_COMMANDS = """        NOP
        KEYON
        ENABLE 0x1C
        DISABLE 0x1C
        EXITKEYOFF
        QUITOFF
        SPEED 2
        LET V5 = "ZEP"
        LET V5 = V5 + "00"
        LET V6 = 3
        LET V7 = V6 - V6
        PRELOAD "ZEP02.SEQ"
        LOAD "CRED.SEQ"
        LET V28 = 2
        PLAY
        RESTORE
        PLAY
        IF V6 = 3 GOTO next
next:   LOAD "ZEP44.SEQ"
        RANGE "START"
        PLAY
        SWAP
        PLAY
        CHAIN "DEMO.SHW"
        END
"""


def records_of(script):
    found, at = [], 0
    while at + 3 <= len(script):
        length = int.from_bytes(script[at : at + 2], "little")
        if length < 3 or at + length > len(script):
            break
        found.append((at, length))
        at += length
    return found


def damage_script(rng, script, scripts):
    records = records_of(script)
    how = rng.randrange(9) if records else 0
    if how == 0:
        for _ in range(rng.randint(1, 20)):
            if script:
                script[rng.randrange(len(script))] ^= 1 << rng.randrange(8)
        return "flips"
    at, length = rng.choice(records)
    if how == 1:
        del script[rng.randint(0, len(script)) :]
        return "cut"
    if how == 2:
        value = rng.choice([0, 1, 2, 3, 4, 0x8000, 0xFFFF, SCRIPT_AREA_BYTES, length + 1])
        script[at : at + 2] = value.to_bytes(2, "little")
        return "length"
    if how == 3:
        script[at + 2] = rng.choice([0x03, 0x04, 0x08, 0x09, 0x0D, 0x0F, 0x13, 0x16, 0x20, 0x21,
                                     0x22, 0x31, 0x36, 0x37, rng.randrange(256)])
        return "opcode"
    if how == 4:  # a jump anywhere: to 0, 1, itself, past the end
        targets = [0, 1, 2, 0x8000, 0xFFFF, rng.randrange(1, len(records) + 2)]
        for k in range(3, length - 1):
            if rng.random() < 0.3:
                script[at + k : at + k + 2] = rng.choice(targets).to_bytes(2, "little")
        script[at + 2] = rng.choice([0x08, 0x09, 0x16, script[at + 2]])
        return "jump"
    if how == 5:
        if length > 3:
            script[at + 3] = rng.choice([0, 1, 0x7F, 0xFF, length - 4, length - 3])
        return "string"
    if how == 6:
        other = rng.choice(scripts)
        pieces = records_of(other) or [(0, len(other))]
        start, size = rng.choice(pieces)
        script[at:at] = other[start : start + size] * rng.randint(1, 3)
        return "splice"
    if how == 7:
        name = rng.choice(HOSTILE_NAMES)
        record = (4 + len(name)).to_bytes(2, "little") + bytes(
            [rng.choice([0x03, 0x13, 0x20, 0x31]), len(name) & 0xFF]) + name
        script[at:at] = record
        return "name"
    # From one of its records on, NOPs to the end of the area and a jump to itself: a loop
    # far from the first record, where every record is found by walking from the first.
    kept = records.index((at, length))
    del script[at:]
    nops = (SCRIPT_AREA_BYTES - 6 - len(script)) // 3
    script.extend(bytes([3, 0, 0x10]) * nops)
    script.extend(bytes([6, 0, 0x09, 0]) + (kept + nops + 1).to_bytes(2, "little"))
    return "loop-at-end"


def script_sources(show, seqtool, work):
    scripts = [bytearray(p.read_bytes()) for p in sorted(show.glob("*.SHW"))]
    text = work / "built-in.txt"
    with open(text, "w") as out:
        subprocess.run([seqtool, "script", "decompile", "--built-in"], stdout=out, check=True)
    (work / "other.txt").write_text(OTHER_COMMANDS)
    for name in ("built-in", "other"):
        compiled = work / (name + ".SHW")
        subprocess.run([seqtool, "script", "compile", str(work / (name + ".txt")), str(compiled)],
                       capture_output=True, check=True)
        scripts.append(bytearray(compiled.read_bytes()))
    return scripts


def make_scripts(scripts, count, seed, folder):
    rng = random.Random(seed)
    made = []
    for i in range(count):
        script = bytearray(rng.choice(scripts))
        steps = [damage_script(rng, script, scripts) for _ in range(rng.randint(1, 3))]
        name = f"D{i:07d}.SHW"
        # Now and then longer than the script area, which the player refuses.
        (folder / name).write_bytes(bytes(script[: SCRIPT_AREA_BYTES + rng.choice([0, 0, 0, 1])]))
        made.append((name, " ".join(steps)))
    return made


def sources_of(show, seqtool, work):
    sources = []
    for path in sorted(show.glob("*.SEQ")):
        sources.append((path.name, path.read_bytes()))
        plain = work / ("plain-" + path.name)
        done = subprocess.run([seqtool, "unpack", str(path), str(plain)], capture_output=True)
        if done.returncode == 0 and plain.stat().st_size <= MOST_FILE_BYTES:
            sources.append((path.name + "(plain)", plain.read_bytes()))
    return sources


def make_corpus(sources, count, seed, folder):
    rng = random.Random(seed)
    made = []
    for i in range(count):
        origin, original = rng.choice(sources)
        data = bytearray(original)
        steps = [m(rng, data, sources) for m in rng.sample(MUTATIONS, rng.randint(1, 4))]
        del data[MOST_FILE_BYTES:]
        name = f"D{i:07d}.SEQ"
        (folder / name).write_bytes(data)
        made.append((name, origin + " " + " ".join(steps)))
    return made


SANITIZER_REPORTS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                     "runtime error:")


def play(projector, path, limit, show):
    """Real and CPU seconds of one run, its exit status, whether the limit stopped it."""
    if path.suffix == ".SHW":
        command = [projector, "--headless", "--dir", str(show), "--script", str(path)]
    else:
        command = [projector, "--headless", "--play", str(path)]
    with tempfile.TemporaryFile() as err:
        started = time.monotonic()
        child = subprocess.Popen(
            command + ["--max-ticks", "20000"],
            stdout=subprocess.DEVNULL, stderr=err, start_new_session=True,
        )
        stopped = False
        while True:
            pid, status, usage = os.wait4(child.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() - started > limit:
                os.killpg(child.pid, signal.SIGKILL)
                pid, status, usage = os.wait4(child.pid, 0)
                stopped = True
                break
            time.sleep(0.005)
        real = time.monotonic() - started
        child.returncode = os.waitstatus_to_exitcode(status)
        err.seek(0)
        text = err.read().decode(errors="replace")
        lines = text.strip().splitlines()
    reports = [line for line in lines if any(r in line for r in SANITIZER_REPORTS)]
    return {"real": real, "cpu": usage.ru_utime + usage.ru_stime, "status": child.returncode,
            "stopped": stopped, "report": reports[0] if reports else "",
            "message": lines[-1] if lines else ""}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build-release", type=pathlib.Path,
                        help="build folder with src/projector, tools/seqtool/seqtool, demo/show")
    parser.add_argument("--count", type=int, default=3000, help="damaged sequence files")
    parser.add_argument("--scripts", type=int, default=1000, help="damaged show scripts")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--budget", type=float, default=5.0, help="seconds a file may take")
    parser.add_argument("--limit", type=float, default=60.0,
                        help="seconds after which a run is stopped and counted as endless")
    parser.add_argument("--keep", type=pathlib.Path, help="write the corpus here and keep it")
    parser.add_argument("--only", nargs="*", help="time only these files of the corpus")
    parser.add_argument("--worst", type=int, default=20, help="how many of the slowest to show")
    args = parser.parse_args()

    build = args.build if args.build.is_absolute() else ROOT / args.build
    projector = build / "src/projector"
    seqtool = build / "tools/seqtool/seqtool"
    show = build / "demo/show"
    for needed in (projector, seqtool, show):
        if not needed.exists():
            sys.exit(f"damaged_files: {needed} is missing; build {build} first")

    work = pathlib.Path(tempfile.mkdtemp(prefix="projector-damaged-"))
    try:
        folder = args.keep or work / "corpus"
        folder.mkdir(parents=True, exist_ok=True)
        sources = sources_of(show, seqtool, work)
        made = make_corpus(sources, args.count, args.seed, folder)
        made += make_scripts(script_sources(show, seqtool, work), args.scripts, args.seed, folder)
        if args.only:
            made = [m for m in made if m[0] in set(args.only)]
        how = dict(made)

        results = {}
        started = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            futures = {pool.submit(play, projector, folder / n, args.limit, show): n
                       for n, _ in made}
            for future in concurrent.futures.as_completed(futures):
                results[futures[future]] = future.result()
        elapsed = time.monotonic() - started

        ranked = sorted(results.items(), key=lambda kv: kv[1]["real"], reverse=True)
        print(f"{len(results)} damaged files from {len(sources)} sequences and the show's "
              f"scripts (seed {args.seed}), "
              f"{args.jobs} at a time, {elapsed:.0f} s in all; slowest:")
        print(f"{'file':<13} {'real s':>7} {'cpu s':>7} {'status':>6}  {'made from':<50} last message")
        for name, r in ranked[: args.worst]:
            status = "killed" if r["stopped"] else str(r["status"])
            print(f"{name:<13} {r['real']:7.2f} {r['cpu']:7.2f} {status:>6}  "
                  f"{how[name][:50]:<50} {r['message'][:60]}")
        bad = [(n, r) for n, r in ranked if r["stopped"] or r["real"] > args.budget
               or r["status"] not in (0, 2) or r["report"]]
        for name, r in bad:
            what = (f"stopped at the --limit of {args.limit:g} s (endless, or slower than that)"
                    if r["stopped"]
                    else f"status {r['status']}" if r["status"] not in (0, 2)
                    else r["report"] if r["report"]
                    else f"{r['real']:.1f} s, over the budget")
            print(f"over: {name}: {what}: {how[name]}")
        if args.keep:
            print(f"corpus kept in {folder}")
        for kind in (".SEQ", ".SHW"):
            times = [r["real"] for n, r in ranked if n.endswith(kind)]
            if times:
                print(f"worst real time of the {len(times)} {kind[1:]} files {max(times):.2f} s")
        return 1 if bad else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
