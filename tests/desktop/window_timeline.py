#!/usr/bin/env python3
"""The window's real time against the headless timeline, play by play.

Plays a show in the window for SECONDS and, beside it, headless for the same virtual time with
--stats. The window's title names the sequence file that plays, and changes when a play of
another file starts; an X client watching the title (xprop -spy) stamps each change on the
monotonic clock. Each play's real start, less that of the first play seen, is set against its
virtual start in the headless statistics less the same play's: on one timeline the two agree to
within the work of a frame. Prints the worst and the last difference, and the drift per minute.

    window_timeline.py PROJECTOR SECONDS [PLAYER ARGUMENTS...]

Run under an X server (measure_desktop.sh --timeline starts one).
"""
import json
import selectors
import os
import signal
import subprocess
import sys
import tempfile
import time

TICK_MICROS = 65536 * 1000000 / 1193182


def headless_plays(projector, seconds, arguments, work):
    stats = os.path.join(work, "headless.json")
    ticks = int(seconds * 1e6 / TICK_MICROS) + 40
    subprocess.run([projector, "--headless", "--max-ticks", str(ticks), "--stats", stats] + arguments,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return json.load(open(stats))["plays"]


def window_id(pid, deadline):
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name",
                                "^projector"], capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.02)
    raise SystemExit("the window did not appear")


def window_titles(projector, seconds, arguments, work):
    """(monotonic seconds, sequence name) of every title change the window showed."""
    stats = os.path.join(work, "window.json")
    player = subprocess.Popen([projector, "--mute", "--stats", stats] + arguments,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started = time.monotonic()
    wid = window_id(player.pid, started + 30)
    spy = subprocess.Popen(["xprop", "-spy", "-id", wid, "WM_NAME"], stdout=subprocess.PIPE,
                           text=True, bufsize=1)
    changes = []
    os.set_blocking(spy.stdout.fileno(), True)
    watch = selectors.DefaultSelector()
    watch.register(spy.stdout, selectors.EVENT_READ)
    while time.monotonic() < started + seconds:
        if not watch.select(timeout=0.5):
            continue
        line = spy.stdout.readline()
        if not line:
            break
        stamp = time.monotonic()
        value = line.split("=", 1)[-1].strip().strip('"')
        name = value.split(" - ", 1)[1] if " - " in value else ""
        changes.append((stamp, name))
    player.send_signal(signal.SIGTERM)
    player.wait()
    spy.kill()
    spy.wait()
    window_plays = json.load(open(stats))["plays"]
    # xprop prints the title it finds first, which may be a play already under way.
    return changes[1:], window_plays


def main():
    projector, seconds, arguments = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
    with tempfile.TemporaryDirectory() as work:
        plays = headless_plays(projector, seconds, arguments, work)
        titles, window_plays = window_titles(projector, seconds, arguments, work)
    head_starts = [p["start_us"] for p in plays]
    win_starts = [p["start_us"] for p in window_plays]
    common = min(len(head_starts), len(win_starts))
    same = head_starts[:common] == win_starts[:common]
    print("virtual starts of the %d plays both --stats list: %s" %
          (common, "identical" if same else "DIFFERENT"))
    # A title changes only when a play of another file starts.
    starts = []
    for play in plays:
        name = play["sequence"].split(":")[-1]
        if not starts or starts[-1][1] != name:
            starts.append((play["start_us"] / 1e6, name))
    if not titles:
        raise SystemExit("no title change seen")
    # The changes seen are the plays from the one whose file the first change names on; the
    # first start from which every change seen names the file that played then.
    names = [name for _, name in starts]
    seen = [name for _, name in titles]
    first = next((i for i in range(len(starts))
                  if names[i:i + len(seen)] == seen[:len(starts) - i]), None)
    if first is None:
        raise SystemExit("the window's plays do not follow the headless ones")
    rows = []
    for k, (stamp, name) in enumerate(titles):
        if first + k >= len(starts):
            break
        want_at, want_name = starts[first + k]
        if want_name != name:
            raise SystemExit("play %d: the window played %s, headless %s" % (k, name, want_name))
        real = stamp - titles[0][0]
        virtual = want_at - starts[first][0]
        rows.append((virtual, real, name))
    worst = max(rows, key=lambda r: abs(r[1] - r[0]))
    last = rows[-1]
    span = last[0] if last[0] > 0 else 1
    print("%d play starts over %.1f s of show time, against the first one seen (%s):" %
          (len(rows), last[0], rows[0][2]))
    print("  worst %+.1f ms (%s at %.1f s); last %+.1f ms (%s at %.1f s): drift %+.3f %% of the time"
          % (1000 * (worst[1] - worst[0]), worst[2], worst[0], 1000 * (last[1] - last[0]), last[2],
             last[0], 100 * (last[1] - last[0]) / span))
    if os.environ.get("TIMELINE_ALL"):
        for virtual, real, name in rows:
            print("  %-10s headless %8.3f s  window %8.3f s  %+7.1f ms" %
                  (name, virtual, real, 1000 * (real - virtual)))


if __name__ == "__main__":
    main()
