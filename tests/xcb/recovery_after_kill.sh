#!/usr/bin/env bash
# Killed for real: the built editor ($1) runs in a virtual X server with a 512 x 256 raw picture of
# the size table (131072 pixel bytes and 812 trailing bytes) named on its command line; a brush
# stroke is drawn with xdotool; once its recovery copy is on disk the editor is killed with
# SIGKILL. The next start offers the copy ("Recover the unsaved changes to picture.kiv ..."),
# Enter takes it over unchanged (the copy is the stroke on the picture), and a normal end that gives
# the changes up leaves nothing in the recovery folder. Copies go to the folder QUARN_RECOVERY_DIR
# names.
set -euo pipefail

exe=${1:?usage: recovery_after_kill.sh PATH-TO-EDITOR}
for tool in xvfb-run xdotool python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "recovery_after_kill: $tool is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
done

inner='
  set -u
  exe=$1
  work=$(mktemp -d)
  pids=()
  cleanup() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    rm -rf "$work"
  }
  trap cleanup EXIT
  fail() {
    echo "recovery_after_kill: $*" >&2
    ls -la "$work" "$work/recovery" >&2 || true
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      echo "window: $(xdotool getwindowname "$w")" >&2
    done
    cat "$work"/*.err >&2 2>/dev/null || true
    exit 1
  }
  export QUARN_RECOVERY_DIR=$work/recovery
  python3 -c "
import random, sys
random.seed(30)
sys.stdout.buffer.write(bytes(random.randrange(1, 200) for _ in range(131884)))
" >"$work/picture.kiv"

  # wait_for SECONDS COMMAND...: runs COMMAND every quarter second until it succeeds.
  wait_for() {
    local tries=$(($1 * 4))
    shift
    for _ in $(seq 1 "$tries"); do
      "$@" && return 0
      sleep 0.25
    done
    return 1
  }
  window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
  have_window() { [ -n "$(window_named "$1")" ]; }
  copies() { ls "$work"/recovery/*.qkr 2>/dev/null; }
  have_copy() { [ -n "$(copies)" ]; }

  # The first run: a stroke, its copy, then SIGKILL.
  "$exe" --no-settings "$work/picture.kiv" 2>"$work/first.err" &
  pid=$!
  pids+=("$pid")
  wait_for 30 have_window "picture.kiv" || fail "the first editor showed no picture"
  main=$(window_named "picture.kiv")
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  xdotool key --window "$main" b
  xdotool mousemove --window "$main" 60 80 mousedown 1 mousemove --window "$main" 120 100 \
    mousemove --window "$main" 160 140 mouseup 1
  wait_for 30 have_copy || fail "no recovery copy appeared after the stroke"
  sleep 0.5  # a copy under way is renamed into place whole: what is there is a whole copy
  first_copy=$(copies)
  cp "$first_copy" "$work/at-kill.qkr"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  [ -f "$first_copy" ] || fail "the copy went with the killed editor"

  # The second run: the copy is offered and taken.
  "$exe" --no-settings 2>"$work/second.err" &
  pid=$!
  pids+=("$pid")
  wait_for 30 have_window "Recover unsaved changes" || fail "the copy was not offered"
  box=$(window_named "Recover unsaved changes")
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --window "$box" Return
  wait_for 30 have_window "picture.kiv" || fail "the recovered picture was not shown"
  [ ! -f "$first_copy" ] || fail "the offered copy was left where it was"
  wait_for 10 have_copy || fail "the recovered picture has no copy of its own"
  cmp -s "$(copies)" "$work/at-kill.qkr" || fail "the copy changed while it was taken over"

  # The copy holds the stroke on the picture: its pixels differ from the file only where it went.
  python3 - "$work/at-kill.qkr" "$work/picture.kiv" <<PY || fail "the copy is not the stroke on the picture"
import sys
copy, original = (open(p, "rb").read() for p in sys.argv[1:])
pixels = copy[-4 - 131072:-4]
changed = sum(a != b for a, b in zip(pixels, original[:131072]))
assert 0 < changed < 20000, changed
print("recovery_after_kill: %d pixels of the stroke came back" % changed)
PY
  # A normal end, giving the changes up: the copy and the lock go.
  main=$(window_named "picture.kiv")
  xdotool mousemove --window "$main" 300 300
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  xdotool key ctrl+q
  wait_for 30 have_window "Are you sure" || fail "no closing question"
  question=$(window_named "Are you sure")
  xdotool mousemove --window "$question" 5 5
  xdotool windowfocus --sync "$question" 2>/dev/null || true
  xdotool key alt+n
  wait_for 30 bash -c "! kill -0 $pid 2>/dev/null" || fail "the editor did not end"
  [ -z "$(ls "$work/recovery")" ] || fail "a normal end left files in the recovery folder"
  exit 0
'
exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
  xvfb-run -a --server-args="-screen 0 1280x1024x24 -noreset" \
  bash -c "$inner" recovery_after_kill "$exe"
