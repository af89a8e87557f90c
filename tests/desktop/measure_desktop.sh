#!/usr/bin/env bash
# Measures the desktop host from outside, in a virtual X server: pacing and processor use of
# paced waits, the player over a 20-second show against its headless length, and the audio
# latency through SDL's disk audio driver (no sound card needed). With --demo, also the demo
# show once through (about a minute and a half), against its headless length. With --host
# instead, the host's own costs: start-up and peak memory of both hosts, and the processor share
# of SECONDS (default 60) of the demo show at scales 1, 2 and 3 and in full screen, and of a
# show standing in a pause.
#
#   measure_desktop.sh BUILD_DIR [--demo | --host [SECONDS]]
set -eu
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -z "${PROJECTOR_MEASURE_INNER:-}" ]; then
  PROJECTOR_MEASURE_INNER=1 exec xvfb-run -a -s "-screen 0 2560x1440x24 -nolisten tcp" "$0" "$@"
fi

if [ "${2:-}" = "--host" ]; then
  seconds=${3:-60}
  printf '\003\000\020\003\000\377' >"$work/END.SHW"  # NOP, END
  echo "== start-up to the first record and out again, five runs each: seconds, peak KB"
  for host in --headless --mute; do
    for _ in 1 2 3 4 5; do
      /usr/bin/time -f "%e %M" -a -o "$work/start$host.txt" \
        "$build/src/projector" "$host" --script "$work/END.SHW"
    done
    echo "$host: $(tr '\n' ' ' <"$work/start$host.txt")"
  done
  "$build/tests/make_desktop_fixture" "$work/DESK.SEQ"
  share() {  # NAME ARGUMENTS...: the player for $seconds under SIGTERM
    local name=$1
    shift
    /usr/bin/time -f "%e %U %S %M" -o "$work/share.txt" \
      timeout -s TERM "$seconds" "$build/src/projector" --mute "$@" >/dev/null 2>&1 || true
    tail -1 "$work/share.txt" | awk -v n="$name" \
      '{printf "%-22s %6.2f %% of one core over %.1f s, peak %d KB\n", n, 100*($2+$3)/$1, $1, $4}'
  }
  echo "== processor share and peak memory"
  share "demo, scale 1" --scale 1 --dir "$build/demo/show"
  share "demo, scale 2" --scale 2 --dir "$build/demo/show"
  share "demo, scale 3" --scale 3 --dir "$build/demo/show"
  share "demo, full screen" --fullscreen --dir "$build/demo/show"
  share "a pause, scale 2" --scale 2 --play "$work/DESK.SEQ"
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
