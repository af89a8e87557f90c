#!/usr/bin/env python3
"""Real time of headless plays of damaged sequence files.

Makes a corpus of damaged files from the demo show's sequence files, reproducibly (the same
seed gives the same files), and times

    projector --headless --play FILE --max-ticks 20000

on each. Sources are the show's files as shipped and their plain images (seqtool unpack), so
that damage reaches the frame table and the pictures as well as the packed streams. Each
damaged file takes one to three of: bit flips, a truncation, header fields overwritten (the
offsets come from the one header table, src/sequence/header_fields.def), and a frame table
spliced from another file or moved over the header.

Prints the slowest files with their real and CPU time, exit status and last message, and a
line per file that ran past --budget seconds, crashed, or was stopped at --limit (an endless
loop). Exits 1 when any did. A build type of Release gives the times the goal is set for.

    bench/damaged_files.py --build build-release [--count 3000] [--seed 1] [--jobs 4]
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


MUTATIONS = [flip_bits, truncate, overwrite_fields, splice_table]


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
        steps = [m(rng, data, sources) for m in rng.sample(MUTATIONS, rng.randint(1, 3))]
        del data[MOST_FILE_BYTES:]
        name = f"D{i:07d}.SEQ"
        (folder / name).write_bytes(data)
        made.append((name, origin + " " + " ".join(steps)))
    return made


def play(projector, path, limit):
    """Real and CPU seconds of one run, its exit status, whether the limit stopped it."""
    with tempfile.TemporaryFile() as err:
        started = time.monotonic()
        child = subprocess.Popen(
            [projector, "--headless", "--play", str(path), "--max-ticks", "20000"],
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
        lines = err.read().decode(errors="replace").strip().splitlines()
    return {"real": real, "cpu": usage.ru_utime + usage.ru_stime, "status": child.returncode,
            "stopped": stopped, "message": lines[-1] if lines else ""}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build-release", type=pathlib.Path,
                        help="build folder with src/projector, tools/seqtool/seqtool, demo/show")
    parser.add_argument("--count", type=int, default=3000)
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
        if args.only:
            made = [m for m in made if m[0] in set(args.only)]
        how = dict(made)

        results = {}
        started = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            futures = {pool.submit(play, projector, folder / n, args.limit): n for n, _ in made}
            for future in concurrent.futures.as_completed(futures):
                results[futures[future]] = future.result()
        elapsed = time.monotonic() - started

        ranked = sorted(results.items(), key=lambda kv: kv[1]["real"], reverse=True)
        print(f"{len(results)} damaged files from {len(sources)} sources (seed {args.seed}), "
              f"{args.jobs} at a time, {elapsed:.0f} s in all; slowest:")
        print(f"{'file':<13} {'real s':>7} {'cpu s':>7} {'status':>6}  {'made from':<50} last message")
        for name, r in ranked[: args.worst]:
            status = "killed" if r["stopped"] else str(r["status"])
            print(f"{name:<13} {r['real']:7.2f} {r['cpu']:7.2f} {status:>6}  "
                  f"{how[name][:50]:<50} {r['message'][:60]}")
        bad = [(n, r) for n, r in ranked
               if r["stopped"] or r["real"] > args.budget or r["status"] not in (0, 2)]
        for name, r in bad:
            what = ("endless (stopped at the limit)" if r["stopped"]
                    else f"status {r['status']}" if r["status"] not in (0, 2)
                    else f"{r['real']:.1f} s, over the budget")
            print(f"over: {name}: {what}: {how[name]}")
        if args.keep:
            print(f"corpus kept in {folder}")
        print(f"worst real time {ranked[0][1]['real']:.2f} s" if ranked else "no files")
        return 1 if bad else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
