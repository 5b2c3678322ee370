#!/usr/bin/env bash
# Runs a test program ($1, further arguments passed on) in a virtual X server on Qt's xcb
# platform, so that its windows are really mapped, exposed and painted.
set -euo pipefail

exe=${1:?usage: run_under_xvfb.sh PATH-TO-TEST-PROGRAM [ARGUMENTS...]}
shift
if ! command -v xvfb-run >/dev/null; then
  echo "run_under_xvfb: xvfb-run is missing (scripts/install-deps installs it)" >&2
  exit 1
fi
if [ ! -x "$exe" ]; then
  echo "run_under_xvfb: $exe is not an executable" >&2
  exit 1
fi

# Inside the virtual server the program must use it, not a headless platform or a Wayland one.
exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
  xvfb-run -a --server-args="-screen 0 1280x1024x24" \
  env QT_QPA_PLATFORM=xcb "$exe" "$@"
