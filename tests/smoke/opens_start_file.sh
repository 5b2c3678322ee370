#!/usr/bin/env bash
# Starts the built editor ($1) in a virtual X server with a file named on its command line, three
# times, and looks at the screen with screen_probe ($2), leaving the screenshots in $3:
#   picture.kiv   640 x 480 bytes of index 0: the view shows it in colour 0 of the start palette
#                 (black), at least 640 x 480 black pixels inside the editor's window;
#   teal.png      a 320 x 200 picture of one colour (2a9d8f), named after Qt's own option
#                 -platform xcb: at least 320 x 200 pixels of it;
#   missing.kiv   not there: a second window (the message box) appears beside the editor's, and
#                 the editor shows no picture (far fewer black pixels than the picture would give).
# The picture files are read ahead on a thread of their own while Qt starts: Qt must still take the
# program's first thread as its main one, and says so on standard error when it does not.
set -euo pipefail

exe=${1:?usage: opens_start_file.sh PATH-TO-EDITOR PATH-TO-SCREEN-PROBE SHOT-DIR}
probe=${2:?usage: opens_start_file.sh PATH-TO-EDITOR PATH-TO-SCREEN-PROBE SHOT-DIR}
shots=${3:?usage: opens_start_file.sh PATH-TO-EDITOR PATH-TO-SCREEN-PROBE SHOT-DIR}
for tool in xvfb-run xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "opens_start_file: $tool is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
done
mkdir -p "$shots"

# Everything below runs inside the virtual server; the editor must use it, not a headless platform.
inner='
  set -u
  exe=$1 probe=$2 shots=$3
  work=$(mktemp -d)
  trap "rm -rf \"$work\"" EXIT
  head -c 307200 /dev/zero >"$work/picture.kiv"
  "$probe" picture "$work/teal.png" 320 200 2a9d8f
  # The title ends with the editor name: "picture.kiv — Quarn KIV Editor" once a picture is open.
  title="Quarn KIV Editor\""

  # The ids of the mapped top-level windows whose title ends with "Quarn KIV Editor".
  shown_windows() {
    xwininfo -root -children 2>/dev/null | grep -F "$title" | awk "{print \$1}" |
      while read -r id; do
        xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" && echo "$id"
      done
  }
  # Colour count inside window $1 for colour $2; the screenshot goes to $3.
  count_in_window() {
    local info x y w h
    info=$(xwininfo -id "$1")
    x=$(awk "/Absolute upper-left X:/ {print \$4}" <<<"$info")
    y=$(awk "/Absolute upper-left Y:/ {print \$4}" <<<"$info")
    w=$(awk "/Width:/ {print \$2}" <<<"$info")
    h=$(awk "/Height:/ {print \$2}" <<<"$info")
    "$probe" grab "$3" "$x" "$y" "$w" "$h" "$2"
  }

  status=0
  # run NAME COLOUR MIN-COUNT MAX-COUNT WINDOWS ARGUMENTS...: starts the editor with ARGUMENTS and
  # waits up to about 30 seconds for WINDOWS mapped windows and a count of COLOUR within bounds.
  run() {
    local name=$1 colour=$2 least=$3 most=$4 windows=$5 pid count=-1 ids="" main
    shift 5
    # A clean start: a palette remembered from another run would colour the picture.
    "$exe" --no-settings "$@" 2>"$work/$name.err" &
    pid=$!
    local ok=0
    for _ in $(seq 1 60); do
      sleep 0.5
      if ! kill -0 "$pid" 2>/dev/null; then
        echo "opens_start_file: $name: the editor ended early" >&2
        break
      fi
      ids=$(shown_windows)
      [ "$(wc -w <<<"$ids")" -ge "$windows" ] || continue
      # The main window is the largest of them.
      main=$(for id in $ids; do
               echo "$(xwininfo -id "$id" | awk "/Width:/ {w=\$2} /Height:/ {h=\$2} END {print w*h}") $id"
             done | sort -n | tail -1 | cut -d" " -f2)
      count=$(count_in_window "$main" "$colour" "$shots/$name.png")
      if [ "$count" -ge "$least" ] && [ "$count" -le "$most" ]; then
        ok=1
        break
      fi
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if grep -F "main() thread" "$work/$name.err" >&2; then
      echo "opens_start_file: $name: Qt took another thread for the main one" >&2
      ok=0
    fi
    if [ "$ok" = 1 ]; then
      echo "opens_start_file: $name: $(wc -w <<<"$ids") window(s), $count pixels of $colour"
    else
      echo "opens_start_file: $name: wanted $windows window(s) and $least..$most pixels of" \
           "$colour; last seen $count; windows:" >&2
      xwininfo -root -children 2>/dev/null | grep -v "has no name" | head -10 >&2 || true
      status=1
    fi
  }

  run raw_picture 000000 307200 100000000 1 "$work/picture.kiv"
  # Qt takes its own options out first: the file is still the one argument.
  run png_picture 2a9d8f 64000 100000000 1 -platform xcb "$work/teal.png"
  run missing_file 000000 0 50000 2 "$work/missing.kiv"
  exit $status
'
exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
  xvfb-run -a --server-args="-screen 0 1280x1024x24 -noreset" \
  bash -c "$inner" opens_start_file "$exe" "$probe" "$shots"
