#!/usr/bin/env bash
# The desktop window as a person meets it, under a virtual X server: the window shows the
# page exactly as the headless screenshot does, keys typed through the X server arrive as PC
# keys, the host's screenshot key writes a picture the show never sees, keypad plus speeds the
# show up, Escape, the window's close button (even with K=0) and SIGTERM end it with status 0,
# and without a display the player says so.
#
#   run_desktop_test.sh PROJECTOR DESKTOP_PROBE MAKE_DESKTOP_FIXTURE COMPARE_CAPTURE WORK_DIR
# Exit 77 (skipped) when no virtual X server can be started.
set -u
projector=$(realpath "$1")
probe=$(realpath "$2")
make_fixture=$(realpath "$3")
compare=$(realpath "$4")
work=$5
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${PROJECTOR_DESKTOP_INNER:-}" ]; then
  for tool in xvfb-run xdotool xwd python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
  done
  rm -rf "$work" && mkdir -p "$work"
  # The player without any display: the VGA message, status 253, and a hint on stderr.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$projector" 2>"$work/nodisplay.err")
  status=$?
  if [ "$status" -ne 253 ] || ! grep -q "Demo requires VGA graphics" <<<"$out" ||
     ! grep -q -- "--headless" "$work/nodisplay.err"; then
    echo "FAIL: without a display: status $status, output '$out', stderr '$(cat "$work/nodisplay.err")'"
    exit 1
  fi
  PROJECTOR_DESKTOP_INNER=1 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    "$0" "$projector" "$probe" "$make_fixture" "$compare" "$work"
  status=$?
  # xvfb-run itself fails when no server could be started.
  [ "$status" -eq 0 ] || [ -f "$work/inner-started" ] || { echo "skipped: no X server"; exit 77; }
  exit "$status"
fi

touch "$work/inner-started"
# Under the sanitizers, the windowed runs leave leak checking out: the X libraries that SDL
# loads and unloads at run time keep a few blocks to the end, and once unloaded their stacks
# cannot even be named for a suppression. Our own code is leak-checked by the unit tests.
# (The last setting of an option wins, so ours goes after whatever the caller set.)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
pid=""
# Nothing of ours may outlive this X server: a client whose server vanishes can hang in the
# GL driver's teardown.
cleanup() {
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; wait "$pid"; } 2>/dev/null
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Waits until the probe's output has a line matching $2, for up to 5 seconds.
wait_for_line() {
  for _ in $(seq 50); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

window_of() {
  for _ in $(seq 50); do
    local id
    id=$(xdotool search --onlyvisible --pid "$1" --name "^projector" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# --- The host alone: picture, title, the keys through X, the screenshot key, Escape ----------
cd "$work" || exit 1
# Screenshots go to the pictures folder the desktop names, here one of the test's own.
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_PICTURES_DIR="$work/pictures" \
  "$probe" picture "$work" >"$work/probe.out" 2>"$work/probe.err" &
pid=$!
wait_for_line "$work/probe.out" '^ready' || fail "the probe did not start: $(cat "$work/probe.err")"
wid=$(window_of "$pid") || fail "no window appeared"
title=$(xdotool getwindowname "$wid")
[ "$title" = "projector - PROBE.SEQ" ] || fail "window title is '$title'"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null

matched=no
for _ in $(seq 25); do
  sleep 0.2
  xwd -silent -id "$wid" >"$work/window.xwd" || continue
  if "$compare" "$work/window.xwd" "$work/reference.png" "$work/difference.png" \
       >"$work/compare.out"; then
    matched=yes
    break
  fi
done
[ "$matched" = yes ] || fail "the window does not show the page: $(cat "$work/compare.out")"

xdotool key --delay 30 KP_Add KP_Subtract shift+Tab ctrl+c alt+F1 alt+F10 ctrl+Pause a shift+a F1
xdotool key F12
sleep 0.3
shot_title=$(xdotool getwindowname "$wid")
xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "Escape did not end the probe"; }
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the probe ended with status $status"
expected="key 4E 2B
key 4A 2D
key 0F 00
key 2E 03
key 68 00
key 71 00
key 00 00
key 1E 61
key 1E 41
key 3B 00
key 01 1B"
got=$(grep '^key' "$work/probe.out")
[ "$got" = "$expected" ] || fail "keys read: $(echo "$got" | tr '\n' ',') expected $(echo "$expected" | tr '\n' ',')"
shot="$work/pictures/projector/projector-001.png"
[ -f "$shot" ] || fail "F12 wrote no screenshot: $(cat "$work/probe.err")"
cmp -s "$shot" "$work/reference.png" || fail "the F12 screenshot is not the page"
case "$shot_title" in
  *"screenshot $shot"*) ;;
  *) fail "after F12 the title is '$shot_title'" ;;
esac

# --- The player: the headless picture, keypad plus, Escape, closing with K=0, SIGTERM ---------
"$make_fixture" "$work/DESK.SEQ" || fail "could not write the test sequence"
# The picture stands still through ten two-second pauses after the first frames.
"$projector" --headless --play "$work/DESK.SEQ" --max-ticks 18 --screenshot "$work/headless.png" \
  2>/dev/null || fail "the headless run failed"

start_player() {  # extra arguments go to the player
  "$projector" --mute --play "$work/DESK.SEQ" "$@" >"$work/player.out" 2>"$work/player.err" &
  pid=$!
  wid=$(window_of "$pid") || fail "the player opened no window: $(cat "$work/player.err")"
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null
}

# Waits up to $1 tenths of a second for the player to end; its status in $status.
wait_player() {
  for _ in $(seq "$1"); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid"; status=timeout; return 1; fi
  wait "$pid"
  status=$?
}

start_player
for _ in $(seq 30); do
  title=$(xdotool getwindowname "$wid")
  [ "$title" = "projector - DESK.SEQ" ] && break
  sleep 0.1
done
[ "$title" = "projector - DESK.SEQ" ] || fail "the player's window title is '$title'"
matched=no
for _ in $(seq 25); do
  sleep 0.2
  xwd -silent -id "$wid" >"$work/player.xwd" || continue
  if "$compare" "$work/player.xwd" "$work/headless.png" "$work/player-difference.png" \
       >"$work/player-compare.out"; then
    matched=yes
    break
  fi
done
[ "$matched" = yes ] || fail "the window differs from the headless picture: $(cat "$work/player-compare.out")"
# Keypad plus: the accelerator skips what is left of the twenty seconds of pauses.
xdotool key KP_Add
wait_player 40 || fail "keypad plus did not speed the show up"
[ "$status" -eq 0 ] || fail "the sped-up show ended with status $status"

start_player
sleep 0.3
xdotool key Escape
wait_player 30 || fail "Escape did not end the player"
[ "$status" -eq 0 ] || fail "Escape: status $status"

start_player K=0  # keys disabled: the close button must still end it
sleep 0.3
xdotool key Escape
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "with K=0 Escape ended the show"
python3 "$here/xwindow.py" close "$wid" || fail "could not ask the player's window to close"
wait_player 30 || fail "closing the window did not end the player with K=0"
[ "$status" -eq 0 ] || fail "close with K=0: status $status"

start_player  # an interrupt from outside ends the run through the exit path as well
sleep 0.3
kill -TERM "$pid"
wait_player 30 || fail "SIGTERM did not end the player"
[ "$status" -eq 0 ] || fail "SIGTERM: status $status"

echo "desktop window test passed"
