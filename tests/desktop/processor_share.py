#!/usr/bin/env python3
"""Processor share and peak memory of a player run, measured from outside.

    processor_share.py WARMUP SECONDS -- COMMAND...

Starts COMMAND, reads its processor time from /proc at WARMUP seconds and again SECONDS later,
then ends it with SIGTERM. Prints the share of one core between the two readings (the cost of
pacing, without the start-up), the share over the whole run, and the peak resident memory.
"""
import os
import signal
import subprocess
import sys
import time


def main():
    warmup, seconds = float(sys.argv[1]), float(sys.argv[2])
    command = sys.argv[sys.argv.index("--") + 1:]
    ticks = os.sysconf("SC_CLK_TCK")
    started = time.monotonic()
    player = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def used():
        fields = open("/proc/%d/stat" % player.pid).read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / ticks

    time.sleep(warmup)
    first, first_at = used(), time.monotonic()
    time.sleep(seconds)
    if player.poll() is not None:
        raise SystemExit("the player ended before the %g s were measured" % seconds)
    last, last_at = used(), time.monotonic()
    player.send_signal(signal.SIGTERM)
    _, _, usage = os.wait4(player.pid, 0)
    wall = time.monotonic() - started
    print("%5.2f %% of one core while pacing (%5.2f %% over the whole run), peak %5.1f MB" %
          (100 * (last - first) / (last_at - first_at),
           100 * (usage.ru_utime + usage.ru_stime) / wall, usage.ru_maxrss / 1024))


if __name__ == "__main__":
    main()
