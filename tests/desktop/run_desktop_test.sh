#!/usr/bin/env bash
# The desktop window as a person meets it, under a virtual X server: the window shows the
# page exactly as the headless screenshot does, keys typed through the X server arrive as PC
# keys, the host's screenshot key writes a picture the show never sees, Escape and the
# window's close button end with status 0, and without a display the player says so.
#
#   run_desktop_test.sh PROJECTOR DESKTOP_PROBE WORK_DIR
# Exit 77 (skipped) when no virtual X server can be started.
set -u
projector=$(realpath "$1")
probe=$(realpath "$2")
work=$3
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
    "$0" "$projector" "$probe" "$work"
  status=$?
  # xvfb-run itself fails when no server could be started.
  [ "$status" -eq 0 ] || [ -f "$work/inner-started" ] || { echo "skipped: no X server"; exit 77; }
  exit "$status"
fi

touch "$work/inner-started"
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
    id=$(xdotool search --pid "$1" --name '^projector' 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# --- The picture, the title, the keys, the screenshot key and Escape --------------------------
cd "$work" || exit 1
"$probe" picture "$work" >"$work/probe.out" 2>"$work/probe.err" &
pid=$!
wait_for_line "$work/probe.out" '^ready' || fail "the probe did not start: $(cat "$work/probe.err")"
wid=$(window_of "$pid") || fail "no window appeared"
title=$(xdotool getwindowname "$wid")
[ "$title" = "projector - PROBE.SEQ" ] || fail "window title is '$title'"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

matched=no
for _ in 1 2 3 4 5; do
  sleep 0.2
  xwd -silent -id "$wid" >"$work/window.xwd" || continue
  if python3 "$here/xwindow.py" compare "$work/window.xwd" "$work/reference.png" \
       "$work/difference.ppm" >"$work/compare.out"; then
    matched=yes
    break
  fi
done
[ "$matched" = yes ] || fail "the window does not show the page: $(cat "$work/compare.out")"

xdotool key --delay 30 KP_Add KP_Subtract shift+Tab ctrl+c alt+F1 alt+F10 ctrl+Pause a shift+a F1
xdotool key F12
sleep 0.3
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
[ -f "$work/projector-001.png" ] || fail "F12 wrote no screenshot: $(cat "$work/probe.err")"
cmp -s "$work/projector-001.png" "$work/reference.png" || fail "the F12 screenshot is not the page"

# --- The close button ends the run through the exit path, with status 0 -----------------------
"$probe" picture "$work" >"$work/probe2.out" 2>"$work/probe2.err" &
pid=$!
wait_for_line "$work/probe2.out" '^ready' || fail "the probe did not start again"
wid=$(window_of "$pid") || fail "no window appeared the second time"
python3 "$here/xwindow.py" close "$wid" || fail "could not ask the window to close"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "closing the window did not end the probe"; }
wait "$pid"
status=$?
[ "$status" -eq 0 ] && grep -q '^quit' "$work/probe2.out" || fail "close: status $status"

# --- SIGTERM is a quit at the next wait, too ---------------------------------------------------
"$probe" picture "$work" >"$work/probe3.out" 2>"$work/probe3.err" &
pid=$!
wait_for_line "$work/probe3.out" '^ready' || fail "the probe did not start a third time"
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] && grep -q '^quit interrupted' "$work/probe3.out" || fail "SIGTERM: status $status"

echo "desktop window test passed"
