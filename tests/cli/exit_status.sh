#!/usr/bin/env bash
# The real quarn-kiv executable, with no display: its exit statuses as a script sees them.
set -uo pipefail
exe=${1:?usage: exit_status.sh PATH-TO-QUARN-KIV}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

status=0
expect() {  # expected status, then the arguments
  local want=$1
  shift
  "$exe" "$@" >/dev/null 2>"$dir/err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "quarn-kiv $*: exit status $got, expected $want; it said: $(cat "$dir/err")"
    status=1
  fi
}

head -c 64000 /dev/urandom >"$dir/a.kiv"
head -c 100 /dev/urandom >"$dir/bad.kiv"
expect 0 --help
expect 2
expect 2 convert "$dir/a.kiv"
expect 0 convert "$dir/a.kiv" "$dir/a.png"
expect 1 convert "$dir/a.kiv" "$dir/a.png"
expect 1 convert --to bmp --out-dir "$dir/out" "$dir/a.kiv" "$dir/bad.kiv"
[ -f "$dir/out/a.bmp" ] || { echo "the good file of a batch was not converted"; status=1; }
[ -e "$dir/out/bad.bmp" ] && { echo "a refused file left an output"; status=1; }
grep -q "bad.kiv" "$dir/err" || { echo "the refusal does not name the file"; status=1; }
# The region commands: done, refused for a wrong argument, and a batch with one bad file.
expect 0 crop 10,10,64,32 "$dir/a.kiv" "$dir/crop.png"
expect 0 flip h "$dir/a.kiv" "$dir/flip.kiv"
expect 0 rotate 270 "$dir/a.kiv" "$dir/turn.png"
expect 0 paste "$dir/crop.png" -8,-8 "$dir/a.kiv" "$dir/paste.kiv" --leave-out 0
expect 1 flip v "$dir/a.kiv" "$dir/flip.kiv"
expect 2 crop 300,0,64,32 "$dir/a.kiv" "$dir/outside.png"
expect 2 crop 0,0,0,32 "$dir/a.kiv" "$dir/empty.png"
expect 2 rotate 45 "$dir/a.kiv" "$dir/turn45.png"
for refused in outside.png empty.png turn45.png; do
  [ -e "$dir/$refused" ] && { echo "a refused region command wrote $refused"; status=1; }
done
expect 1 flip v --out-dir "$dir/flipped" "$dir/a.kiv" "$dir/bad.kiv"
[ -f "$dir/flipped/a.kiv" ] || { echo "the good file of a region batch was not flipped"; status=1; }
[ -e "$dir/flipped/bad.kiv" ] && { echo "a refused file of a region batch left an output"; status=1; }
grep -q "bad.kiv" "$dir/err" || { echo "the region batch's refusal does not name the file"; status=1; }
# slice and join: cut into cells and built back to the same bytes; a wrong tile, a picture of
# another size.
expect 0 slice --tile 32x20 "$dir/a.kiv" --out-dir "$dir/cells" --to png
expect 1 slice --tile 32x20 "$dir/a.kiv" --out-dir "$dir/cells" --to png
expect 2 slice --tile 32x "$dir/a.kiv" --out-dir "$dir/cells2"
[ -e "$dir/cells2" ] && { echo "a slice with a wrong --tile made its folder"; status=1; }
expect 0 join --columns 10 "$dir"/cells/a-*.png "$dir/joined.kiv"
cmp -s "$dir/a.kiv" "$dir/joined.kiv" || { echo "a slice joined back is not the same picture"; status=1; }
expect 1 join --columns 2 "$dir/cells/a-0-0.png" "$dir/crop.png" "$dir/mixed.png"
[ -e "$dir/mixed.png" ] && { echo "a refused join wrote its sheet"; status=1; }
grep -q "crop.png" "$dir/err" || { echo "the join's refusal does not name the file"; status=1; }
[ $status -eq 0 ] && echo "quarn-kiv exit statuses as expected"
exit $status
