#!/usr/bin/env bash
# Installs the built editor (build folder $1, sources $2) into a temporary prefix and checks the
# tree: the executable with the stock palettes beside it, the desktop entry (desktop-file-validate
# must pass), the .kiv file type (well-formed, accepted by update-mime-database) and
# the icons at their pixel sizes.
set -euo pipefail

build=${1:?usage: check_install.sh BUILD-DIR SOURCE-DIR}
source=${2:?usage: check_install.sh BUILD-DIR SOURCE-DIR}
for tool in desktop-file-validate xmllint update-mime-database; do
  if ! command -v "$tool" >/dev/null; then
    echo "check_install: $tool is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "check_install: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null

# The executable, and the stock palettes where it looks for them: its own folder.
[ -x "$prefix/bin/quarn-kiv-editor" ] || fail "bin/quarn-kiv-editor is missing or not executable"
[ -x "$prefix/bin/quarn-kiv" ] || fail "bin/quarn-kiv is missing or not executable"
# The command-line tool runs without a display, and says how it is used.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/quarn-kiv" --help | grep -q 'quarn-kiv convert' ||
  fail "bin/quarn-kiv --help does not describe convert"
for game in 1 2; do
  cmp -s "$prefix/bin/Quarn$game.dat" "$source/data/Quarn$game.dat" ||
    fail "bin/Quarn$game.dat is missing or differs from data/Quarn$game.dat"
done

entry="$prefix/share/applications/quarn-kiv-editor.desktop"
if [ -f "$entry" ]; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the desktop entry"
  for line in 'Name=Quarn KIV Editor' 'Exec=quarn-kiv-editor %f' 'Icon=quarn-kiv-editor' \
              'Categories=Graphics;2DGraphics;RasterGraphics;'; do
    grep -qxF "$line" "$entry" || fail "the desktop entry lacks the line: $line"
  done
  grep -q '^MimeType=.*application/x-quarn-kiv;' "$entry" ||
    fail "the desktop entry does not offer to open application/x-quarn-kiv"
else
  fail "share/applications/quarn-kiv-editor.desktop is missing"
fi

mime="$prefix/share/mime/packages/quarn-kiv-editor.xml"
if [ -f "$mime" ]; then
  xmllint --noout "$mime" || fail "the MIME file is not well-formed XML"
  # The names, read by XPath so that a comment mentioning them does not count.
  type=$(xmllint --xpath 'string(//*[local-name()="mime-type"]/@type)' "$mime")
  glob=$(xmllint --xpath 'string(//*[local-name()="glob"]/@pattern)' "$mime")
  [ "$type" = application/x-quarn-kiv ] || fail "the MIME file declares '$type'"
  [ "$glob" = '*.kiv' ] || fail "the MIME file's glob is '$glob'"
  update-mime-database "$prefix/share/mime" || fail "update-mime-database refuses the MIME file"
  grep -q ':application/x-quarn-kiv:\*\.kiv$' "$prefix/share/mime/globs2" ||
    fail "update-mime-database did not take the *.kiv glob"
else
  fail "share/mime/packages/quarn-kiv-editor.xml is missing"
fi

# Each PNG icon: the PNG signature, then width and height in the IHDR chunk at bytes 16 to 23.
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/quarn-kiv-editor.png"
  if [ ! -f "$icon" ]; then
    fail "the ${size}x${size} icon is missing"
    continue
  fi
  signature=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || fail "the ${size}x${size} icon is not a PNG"
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$icon")
  [ "$width" = "$size" ] && [ "$height" = "$size" ] ||
    fail "the ${size}x${size} icon is ${width}x${height} pixels"
done
svg="$prefix/share/icons/hicolor/scalable/apps/quarn-kiv-editor.svg"
if [ -f "$svg" ]; then
  xmllint --noout "$svg" || fail "the scalable icon is not well-formed"
else
  fail "the scalable icon is missing"
fi

if [ "$failures" -ne 0 ]; then
  echo "check_install: $failures problem(s) in the installed tree:" >&2
  (cd "$prefix" && find . -type f | sort) >&2
  exit 1
fi
echo "check_install: the installed tree is complete"
