#!/usr/bin/env bash
# The recovery soak (recovery_soak.py): the built editor ($1) edited at random and killed with
# SIGKILL again and again in a virtual X server; every copy it leaves is read with the editor's own
# reader ($2) and must hold a state the picture passed through. A seed as $3 or in QUARN_SOAK_SEED
# replays a run.
set -euo pipefail

exe=${1:?usage: recovery_soak.sh PATH-TO-EDITOR PATH-TO-RECOVERY-COPY-READER [SEED]}
reader=${2:?usage: recovery_soak.sh PATH-TO-EDITOR PATH-TO-RECOVERY-COPY-READER [SEED]}
for tool in xvfb-run xdotool python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "recovery_soak: $tool is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
done
exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
  xvfb-run -a --server-args="-screen 0 1280x1024x24 -noreset" \
  python3 "$(dirname "$0")/recovery_soak.py" "$exe" "$reader" "${3:-}"
