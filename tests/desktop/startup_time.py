#!/usr/bin/env python3
"""Start-up of the player to its first show-script record, measured from outside.

    startup_time.py RUNS FOLDER -- COMMAND...

COMMAND must play a show script whose first record loads FOLDER/FIRST.SEQ. The moment the player
opens that file (inotify on FOLDER: nothing traces the player) is its first record. Prints the
median and the worst of RUNS runs, from the start of the process to that record and to its end.
"""
import ctypes
import os
import select
import statistics
import struct
import subprocess
import sys
import time

IN_OPEN = 0x20


def one_run(folder, command, libc):
    watch = libc.inotify_init1(os.O_NONBLOCK)
    libc.inotify_add_watch(watch, folder.encode(), IN_OPEN)
    started = time.monotonic()
    player = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first = None
    while first is None and player.poll() is None:
        if not select.select([watch], [], [], 0.01)[0]:
            continue
        now = time.monotonic()
        events = os.read(watch, 65536)
        at = 0
        while at < len(events):
            length = struct.unpack_from("iIII", events, at)[3]
            name = events[at + 16:at + 16 + length].rstrip(b"\0")
            at += 16 + length
            if name == b"FIRST.SEQ" and first is None:
                first = now
    player.wait()
    ended = time.monotonic()
    os.close(watch)
    if first is None:
        raise SystemExit("the player never opened FIRST.SEQ")
    return 1000 * (first - started), 1000 * (ended - started)


def main():
    runs, folder = int(sys.argv[1]), sys.argv[2]
    command = sys.argv[sys.argv.index("--") + 1:]
    libc = ctypes.CDLL(None, use_errno=True)
    times = [one_run(folder, command, libc) for _ in range(runs)]
    first = [t[0] for t in times]
    whole = [t[1] for t in times]
    print("first record %3.0f ms (worst %3.0f), to the end %3.0f ms (worst %3.0f)" %
          (statistics.median(first), max(first), statistics.median(whole), max(whole)))


if __name__ == "__main__":
    main()
