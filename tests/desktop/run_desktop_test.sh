#!/usr/bin/env bash
# The desktop window as a person meets it, under a virtual X server: the window shows the
# page exactly as the headless screenshot does, keys typed through the X server arrive as PC
# keys, the host's screenshot key writes a picture the show never sees, keypad plus speeds the
# show up, Escape, the window's close button (even with K=0) and SIGTERM end it with status 0,
# --max-ticks ends it where it ends a headless run, and without a display the player says so.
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
  for tool in xvfb-run xdotool xwd xprop python3; do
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
  # -noreset: by default the server starts afresh whenever its last client leaves, and a
  # client that connects meanwhile (the next xdotool, xwd or player here) is refused.
  # -r, no key repeat: a loaded machine can hold a typed key down long enough to repeat it.
  PROJECTOR_DESKTOP_INNER=1 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset -r" \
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

# The test waits for what it expects to see, never for a fixed time: on a loaded machine (or
# under the sanitizers) starting a window or drawing a frame can take seconds. How long any
# one thing may take before it counts as never happening:
patience=${PROJECTOR_DESKTOP_PATIENCE:-60}

# Runs "$@" every tenth of a second until it succeeds; false once $patience seconds are out.
eventually() {
  local deadline=$((SECONDS + patience))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

has_line() { grep -q "$2" "$1" 2>/dev/null; }
gone() { ! kill -0 "$pid" 2>/dev/null; }
# Sets $wid to the visible window of process $pid.
window_shown() {
  wid=$(xdotool search --onlyvisible --pid "$pid" --name "^projector" 2>/dev/null | head -1)
  [ -n "$wid" ]
}
titled() { [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "$1" ]; }
# Whether the window shows the picture $2 (as the player's PNG has it); $1 names the files
# that the comparison leaves in $work.
shows() {
  xwd -silent -id "$wid" >"$work/$1.xwd" 2>/dev/null &&
    "$compare" "$work/$1.xwd" "$2" "$work/$1-difference.png" >"$work/$1-compare.out"
}
# Whether process $pid has its own handler for SIGTERM (bit 15 of SigCgt in /proc).
catches_term() {
  local mask
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((16#$mask >> 14) & 1))
}
# Gives window $wid the keyboard, so that what xdotool types goes there.
focused() {
  xdotool windowfocus "$wid" 2>/dev/null && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]
}

# Waits for process $pid to end; its status in $status.
wait_gone() {
  if ! eventually gone; then
    kill "$pid"
    wait "$pid"
    status=timeout
    return 1
  fi
  wait "$pid"
  status=$?
}

# --- The host alone: picture, title, the keys through X, the screenshot key, Escape ----------
cd "$work" || exit 1
# Screenshots go to the pictures folder the desktop names, here one of the test's own.
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_PICTURES_DIR="$work/pictures" \
  "$probe" picture "$work" >"$work/probe.out" 2>"$work/probe.err" &
pid=$!
eventually has_line "$work/probe.out" '^ready' ||
  fail "the probe did not start: $(cat "$work/probe.err")"
eventually window_shown || fail "no window appeared"
eventually titled "projector - PROBE.SEQ" ||
  fail "window title is '$(xdotool getwindowname "$wid")'"
eventually focused || fail "the window does not take the keyboard"
eventually shows window "$work/reference.png" ||
  fail "the window does not show the page: $(cat "$work/window-compare.out")"

xdotool key --delay 30 KP_Add KP_Subtract shift+Tab ctrl+c alt+F1 alt+F10 ctrl+Pause a shift+a F1 ||
  fail "could not type the keys"
# The note in the title after F12 stays a few seconds: every title the window takes is kept,
# by a watcher that is in place (it has told the first title) before the key.
xprop -spy -id "$wid" WM_NAME >"$work/titles.out" 2>/dev/null &
spy=$!
eventually has_line "$work/titles.out" "PROBE.SEQ" || fail "cannot watch the window's title"
# Escape only once the note is seen: the watcher reads a changed title after the change, and a
# window that is gone by then has none to read.
xdotool key F12 || fail "could not type F12"
eventually has_line "$work/titles.out" "screenshot" ||
  fail "after F12 the title never told the screenshot: $(cat "$work/titles.out")"
xdotool key Escape || fail "could not type Escape"
wait_gone || fail "Escape did not end the probe"
[ "$status" -eq 0 ] || fail "the probe ended with status $status: $(cat "$work/probe.err")"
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
kill "$spy" 2>/dev/null
wait "$spy" 2>/dev/null
grep -qF "screenshot $shot" "$work/titles.out" ||
  fail "after F12 the title never told the screenshot: $(cat "$work/titles.out")"

# --- The player: the headless picture, keypad plus, Escape, closing with K=0, SIGTERM ---------
"$make_fixture" "$work/DESK.SEQ" || fail "could not write the test sequence"
# The picture stands still through ten two-second pauses after the first frames. The whole
# show's virtual time is what a windowed run that nothing cut short reaches too.
"$projector" --headless --play "$work/DESK.SEQ" --max-ticks 18 --screenshot "$work/headless.png" \
  2>/dev/null || fail "the headless run failed"
"$projector" --headless --play "$work/DESK.SEQ" --stats "$work/whole.json" 2>/dev/null ||
  fail "the whole headless run failed"
elapsed() { grep -o '"elapsed_us": [0-9]*' "$1" | grep -o '[0-9]*$'; }
whole=$(elapsed "$work/whole.json")
[ -n "$whole" ] || fail "no virtual time in the headless statistics: $(cat "$work/whole.json")"

# Starts the player with its statistics in $work/$1.json (further arguments go to the player)
# and waits until its window shows the picture, the show well under way.
start_player() {
  stats="$work/$1.json"
  shift
  rm -f "$stats"
  "$projector" --mute --play "$work/DESK.SEQ" --stats "$stats" "$@" >"$work/player.out" \
    2>"$work/player.err" &
  pid=$!
  eventually window_shown || fail "the player opened no window: $(cat "$work/player.err")"
  eventually titled "projector - DESK.SEQ" ||
    fail "the player's window title is '$(xdotool getwindowname "$wid")'"
  eventually focused || fail "the player's window does not take the keyboard"
  eventually shows player "$work/headless.png" ||
    fail "the window differs from the headless picture: $(cat "$work/player-compare.out")"
}

# Whether the player's run ended before the show's own end, in the show's virtual time (which
# a loaded machine cannot stretch).
cut_short() {
  local reached
  reached=$(elapsed "$stats")
  [ -n "$reached" ] && [ "$reached" -lt "$whole" ]
}

# Keypad plus: the accelerator skips what is left of the twenty seconds of pauses.
start_player plus
xdotool key KP_Add || fail "could not type keypad plus"
wait_gone || fail "the player did not end after keypad plus"
[ "$status" -eq 0 ] || fail "the sped-up show ended with status $status: $(cat "$work/player.err")"
cut_short || fail "keypad plus did not speed the show up: $(cat "$stats")"

start_player escape
xdotool key Escape || fail "could not type Escape"
wait_gone || fail "Escape did not end the player"
[ "$status" -eq 0 ] || fail "Escape: status $status: $(cat "$work/player.err")"
cut_short || fail "Escape did not end the show: $(cat "$stats")"

start_player closed K=0  # keys disabled: the close button must still end it
xdotool key Escape || fail "could not type Escape"
sleep 0.5
gone && fail "with K=0 Escape ended the show: $(cat "$work/player.err")"
python3 "$here/xwindow.py" close "$wid" || fail "could not ask the player's window to close"
wait_gone || fail "closing the window did not end the player with K=0"
[ "$status" -eq 0 ] || fail "close with K=0: status $status: $(cat "$work/player.err")"
cut_short || fail "closing the window with K=0 did not end the show: $(cat "$stats")"

start_player signalled  # an interrupt from outside ends the run through the exit path as well
eventually catches_term || fail "the player does not catch SIGTERM"
kill -TERM "$pid"
wait_gone || fail "SIGTERM did not end the player"
[ "$status" -eq 0 ] || fail "SIGTERM: status $status: $(cat "$work/player.err")"
grep -q '"signal": "SIGTERM"' "$stats" || fail "the statistics miss the signal: $(cat "$stats")"

# --max-ticks ends the window's run where it ends a headless one, in the same virtual time.
"$projector" --headless --play "$work/DESK.SEQ" --max-ticks 30 --stats "$work/limit-headless.json" \
  2>/dev/null || fail "the headless run to the tick limit failed"
"$projector" --mute --play "$work/DESK.SEQ" --max-ticks 30 --stats "$work/limit.json" \
  >"$work/player.out" 2>"$work/player.err" &
pid=$!
wait_gone || fail "--max-ticks did not end the player"
[ "$status" -eq 0 ] || fail "--max-ticks: status $status: $(cat "$work/player.err")"
grep -q "virtual time limit reached" "$work/player.err" ||
  fail "--max-ticks: no note of the limit: $(cat "$work/player.err")"
[ "$(elapsed "$work/limit.json")" = "$(elapsed "$work/limit-headless.json")" ] ||
  fail "--max-ticks: the window ended at $(elapsed "$work/limit.json") us, headless at $(elapsed "$work/limit-headless.json")"

echo "desktop window test passed"
