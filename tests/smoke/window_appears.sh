#!/usr/bin/env bash
# Starts the built editor ($1) in a virtual X server and waits, up to about 30 seconds, for a
# window titled "Quarn KIV Editor"; then ends the editor. Fails when no such window appears.
set -euo pipefail

exe=${1:?usage: window_appears.sh PATH-TO-EDITOR}
for tool in xvfb-run xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "window_appears: $tool is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
done
if [ ! -x "$exe" ]; then
  echo "window_appears: $exe is not an executable" >&2
  exit 1
fi

# Everything below runs inside the virtual server; the editor must use it, not a headless platform.
inner='
  exe=$1
  "$exe" --no-settings &
  pid=$!
  found=0
  for _ in $(seq 1 60); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"Quarn KIV Editor\""; then
      found=1
      break
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "window_appears: the editor ended before its window appeared" >&2
      break
    fi
    sleep 0.5
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ "$found" = 1 ]; then
    echo "window_appears: a window titled \"Quarn KIV Editor\" appeared"
    exit 0
  fi
  echo "window_appears: no window titled \"Quarn KIV Editor\" appeared; windows seen:" >&2
  xwininfo -root -tree 2>/dev/null | grep -v "has no name" | head -20 >&2 || true
  exit 1
'
exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
  xvfb-run -a --server-args="-screen 0 1280x1024x24" bash -c "$inner" window_appears "$exe"
