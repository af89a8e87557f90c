#!/usr/bin/env bash
# Measures the desktop host from outside, in a virtual X server of 2560 x 1440 (room for scale
# 3): pacing and processor use of paced waits, the player over a 20-second show against its
# headless length, and the audio latency through SDL's disk audio driver (no sound card
# needed). With --demo, also the demo show once through, against its headless length. Instead:
#   --host [SECONDS]   the host's own costs: its shared libraries, start-up to the first
#                      show-script record in both hosts, and the processor share while pacing
#                      (SECONDS, default 60) and peak memory of the built-in show and of the
#                      tour at scales 1, 2, 3 and in full screen, and of a pause and a key wait;
#   --timeline [SECONDS]  each play's start in the window against headless --stats, over
#                      SECONDS (default 300) of the built-in show and of the tour;
#   --damaged [FOLDER] damaged files that loop over zoom boxes: their real time to --max-ticks
#                      headless and in the window (FOLDER: more such files beside LOOP.SEQ).
#
#   measure_desktop.sh BUILD_DIR [--demo | --host [SECONDS] | --timeline [SECONDS] | --damaged [FOLDER]]
set -eu
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -z "${PROJECTOR_MEASURE_INNER:-}" ]; then
  PROJECTOR_MEASURE_INNER=1 exec xvfb-run -a -s "-screen 0 2560x1440x24 -nolisten tcp" "$0" "$@"
fi

here=$(cd "$(dirname "$0")" && pwd)
show="$build/demo/show"
if [ "${2:-}" = "--host" ]; then
  seconds=${3:-60}
  echo "== shared libraries the player loads: $(ldd "$build/src/projector" | wc -l)"
  # Record 2 (the first a --script runs) loads FIRST.SEQ, record 3 ends the show.
  printf '\003\000\020\015\000\003\011FIRST.SEQ\003\000\377' >"$work/FIRST.SHW"
  "$build/tests/make_desktop_fixture" "$work/FIRST.SEQ"
  echo "== start-up to the first show-script record, ten runs each (median, worst)"
  first_record() {  # NAME ARGUMENTS...
    local name=$1
    shift
    printf '%-32s %s\n' "$name" "$(python3 "$here/startup_time.py" 10 "$work" -- \
      "$build/src/projector" "$@" --dir "$work" --script "$work/FIRST.SHW")"
  }
  first_record "headless" --headless
  first_record "window, scale 1, no sound" --mute --scale 1
  first_record "window, default scale, no sound" --mute
  first_record "window, default scale, sound" 
  "$build/tests/make_desktop_fixture" "$work/DESK.SEQ"
  "$build/tests/make_desktop_fixture" "$work/KEYS.SEQ" keywait
  share() {  # NAME ARGUMENTS...: $span (default $seconds) of the player after 3 s of start
    local name=$1
    shift
    printf '%-32s %s\n' "$name" "$(python3 "$here/processor_share.py" 3 "${span:-$seconds}" -- \
      "$build/src/projector" --mute "$@")"
  }
  echo "== processor share while pacing, over $seconds s after the first 3, and peak memory"
  for scale in 1 2 3 full; do
    if [ "$scale" = full ]; then size=--fullscreen; else size="--scale $scale"; fi
    share "built-in show, $scale" $size --dir "$show"
    share "the tour (DEMO.SHW), $scale" $size --dir "$show" --script "$show/DEMO.SHW"
  done
  span=15 share "a pause, scale 3" --scale 3 --play "$work/DESK.SEQ"  # its show lasts 20 s
  share "a wait for a key, scale 3" --scale 3 --play "$work/KEYS.SEQ"
  exit 0
fi

if [ "${2:-}" = "--damaged" ]; then
  # Files whose frame table lies over their header, so that a zoom box rewrites the frame
  # counter and the play starts again without end: headless at 20000 ticks (1099 s of show
  # time); in the window, paced on the real clock, at 200 ticks (11 s).
  folder=${3:-}
  python3 -c "import sys;b=bytearray(145);b[:3]=b'SEQ';b[0x8C]=0x80;sys.stdout.buffer.write(b)" \
    >"$work/LOOP.SEQ"
  for file in "$work/LOOP.SEQ" ${folder:+"$folder"/*.SEQ}; do
    [ -f "$file" ] || continue
    /usr/bin/time -f "%e %U %S" -o "$work/headless.txt" "$build/src/projector" --headless \
      --play "$file" --max-ticks 20000 2>"$work/headless.err" >/dev/null
    /usr/bin/time -f "%e %U %S %M" -o "$work/window.txt" "$build/src/projector" --mute \
      --play "$file" --max-ticks 200 2>"$work/window.err" >/dev/null
    printf '%-14s headless %5.2f s (%s); window %6.2f s, %4.2f %% of a core, %5.1f MB (%s)\n' \
      "$(basename "$file")" "$(cut -d' ' -f1 "$work/headless.txt")" "$(tail -1 "$work/headless.err")" \
      "$(cut -d' ' -f1 "$work/window.txt")" \
      "$(awk '{print 100 * ($2 + $3) / $1}' "$work/window.txt")" \
      "$(awk '{print $4 / 1024}' "$work/window.txt")" "$(tail -1 "$work/window.err")"
  done
  exit 0
fi

if [ "${2:-}" = "--timeline" ]; then
  seconds=${3:-300}
  echo "== the built-in show, $seconds s in the window against headless, play by play"
  python3 "$here/window_timeline.py" "$build/src/projector" "$seconds" --dir "$show"
  echo "== the tour (DEMO.SHW), the same"
  python3 "$here/window_timeline.py" "$build/src/projector" "$seconds" --dir "$show" \
    --script "$show/DEMO.SHW"
  exit 0
fi

echo "== paced waits (10 s of 2.5 ms steps on absolute deadlines)"
"$build/tests/desktop_probe" pace 10

compare_runs() {  # ARGUMENTS... for both runs
  printf '\003\000\020\003\000\377' >"$work/FIRST.SHW"  # NOP, END: start-up and exit alone
  /usr/bin/time -f "%e" -o "$work/startup.txt" "$build/src/projector" --mute --script "$work/FIRST.SHW"
  "$build/src/projector" --headless "$@" --stats "$work/headless.json"
  /usr/bin/time -f "%e %U %S" -o "$work/time.txt" \
    "$build/src/projector" --mute "$@" --stats "$work/desktop.json"
  python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
head = json.load(open(work + "/headless.json"))
desk = json.load(open(work + "/desktop.json"))
wall, user, system = map(float, open(work + "/time.txt").read().split())
startup = float(open(work + "/startup.txt").read().split()[-1])
want = head["elapsed_us"] / 1e6
# The window counts the same virtual time; its real length is the wall time less start-up.
same = [p["start_us"] for p in head["plays"]] == [p["start_us"] for p in desk["plays"]]
print("show time: headless %.3f s, window %.3f s (every play's start %s)"
      % (want, desk["elapsed_us"] / 1e6, "the same" if same else "DIFFERENT"))
print("real length: %.3f s of wall time less %.3f s of start-up and exit: %+.3f %% of the show time"
      % (wall, startup, 100.0 * (wall - startup - want) / want))
print("processor %.2f s = %.2f %% of one core" % (user + system, 100.0 * (user + system) / wall))
PY
}

measure_player() {  # NAME [fixture option]
  "$build/tests/make_desktop_fixture" "$work/$1.SEQ" ${2:-}
  compare_runs --play "$work/$1.SEQ"
}

echo "== the player over a 20-second show of pauses"
measure_player DESK
echo "== the player over 10 seconds of a new picture at every refresh"
measure_player BUSY busy
if [ "${2:-}" = "--demo" ]; then
  echo "== the demo show once through"
  compare_runs --dir "$build/demo/show" R=1
fi

echo "== audio latency (SDL disk driver)"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/tone.raw" "$build/tests/desktop_probe" tone - >"$work/tone.txt"
python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
fields = open(work + "/tone.txt").read().split()
opened, tone = int(fields[1]), int(fields[3])
data = open(work + "/tone.raw", "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data)
first = next(i for i, v in enumerate(samples) if abs(v) > 500)
heard = first * 1e6 / 48000
print("tone started %.1f ms after the device, first heard at %.1f ms: latency about %.1f ms"
      % ((tone - opened) / 1e3, heard / 1e3, (heard - (tone - opened)) / 1e3))
PY
