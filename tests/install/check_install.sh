#!/usr/bin/env bash
# Installs the built editor (build folder $1, sources $2) into a temporary prefix and checks the
# tree: both programs, the stock palettes in share/quarn-kiv-editor/ where the installed programs
# find them (and beside the executables in the build tree), the version both programs print
# without a display against the package's changelog, the metainfo and the manual pages, the
# desktop entry (desktop-file-validate must pass), the .kiv file type (well-formed, accepted by
# update-mime-database), the icons at their pixel sizes, and the completion script in bash.
set -euo pipefail

build=${1:?usage: check_install.sh BUILD-DIR SOURCE-DIR}
source=${2:?usage: check_install.sh BUILD-DIR SOURCE-DIR}
build=$(cd "$build" && pwd)
source=$(cd "$source" && pwd)
for tool in desktop-file-validate xmllint update-mime-database appstreamcli man; do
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

no_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
work=$prefix/work  # a current folder that holds no stock palette
mkdir -p "$work"

# The executables, and the stock palettes in the package's data folder, none left in bin/.
[ -x "$prefix/bin/quarn-kiv-editor" ] || fail "bin/quarn-kiv-editor is missing or not executable"
[ -x "$prefix/bin/quarn-kiv" ] || fail "bin/quarn-kiv is missing or not executable"
for game in 1 2; do
  cmp -s "$prefix/share/quarn-kiv-editor/Quarn$game.dat" "$source/data/Quarn$game.dat" ||
    fail "share/quarn-kiv-editor/Quarn$game.dat is missing or differs from data/Quarn$game.dat"
  ! [ -e "$prefix/bin/Quarn$game.dat" ] || fail "bin/Quarn$game.dat is installed beside the programs"
done
# The command-line tool runs without a display, and says how it is used.
no_display "$prefix/bin/quarn-kiv" --help | grep -q 'quarn-kiv convert' ||
  fail "bin/quarn-kiv --help does not describe convert"
# A stock palette named bare is found where each tree keeps it: the installed quarn-kiv in its
# data folder, the built one beside itself.
for tree in "$prefix/bin:$prefix/share/quarn-kiv-editor" "$build:$build"; do
  program=${tree%%:*}/quarn-kiv
  folder=${tree#*:}
  said=$(cd "$work" && no_display "$program" info Quarn1.dat 2>&1) ||
    fail "$program info Quarn1.dat failed: $said"
  [ "$said" = "$folder/Quarn1.dat: palette, plain, 256 entries, 8-bit" ] ||
    fail "$program info Quarn1.dat said: $said"
done

# One version: the project's, printed by both programs without a display, and the changelog's.
changelog=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$source/debian/changelog")
changelog=${changelog#*:}
changelog=${changelog%-*}
[ -n "$changelog" ] || fail "debian/changelog names no version"
for program in quarn-kiv quarn-kiv-editor; do
  said=$(no_display "$prefix/bin/$program" --version 2>&1) || fail "$program --version failed: $said"
  [ "$said" = "$program $changelog" ] ||
    fail "$program --version said '$said'; debian/changelog is at $changelog"
  said=$(no_display "$prefix/bin/$program" --help 2>&1) || fail "$program --help failed: $said"
  [ "$(head -n1 <<<"$said")" = "$program $changelog" ] ||
    fail "$program --help does not start with its name and version: $(head -n1 <<<"$said")"
done

# The metainfo: accepted by appstreamcli, and naming what the package really installs.
metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml' 2>/dev/null | head -n1)
if [ -n "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" >"$prefix/validate.log" 2>&1 ||
    fail "appstreamcli refuses the metainfo: $(cat "$prefix/validate.log")"
  id=$(xmllint --xpath 'string(/component/id)' "$metainfo")
  [ "$(basename "$metainfo")" = "$id.metainfo.xml" ] ||
    fail "the metainfo file $(basename "$metainfo") is not named after its id $id"
  launchable=$(xmllint --xpath 'string(//launchable[@type="desktop-id"])' "$metainfo")
  [ -f "$prefix/share/applications/$launchable" ] ||
    fail "the metainfo launches '$launchable', which is not installed"
  [ "$(xmllint --xpath 'string(//provides/mediatype)' "$metainfo")" = application/x-quarn-kiv ] ||
    fail "the metainfo does not provide application/x-quarn-kiv"
  for program in quarn-kiv-editor quarn-kiv; do
    xmllint --xpath "//provides/binary[text()='$program']" "$metainfo" >/dev/null 2>&1 ||
      fail "the metainfo does not provide the binary $program"
  done
  release=$(xmllint --xpath 'string(//releases/release[1]/@version)' "$metainfo")
  [ "$release" = "$changelog" ] ||
    fail "the metainfo's newest release is '$release', debian/changelog's $changelog"
  xmllint --xpath '//content_rating' "$metainfo" >/dev/null 2>&1 ||
    fail "the metainfo has no content rating"
  shots=$(xmllint --xpath 'count(//screenshot/image)' "$metainfo")
  [ "$shots" = "$(find "$source/docs" -name '*.png' | wc -l)" ] ||
    fail "the metainfo shows $shots screenshots, docs/ holds $(find "$source/docs" -name '*.png' | wc -l)"
else
  fail "share/metainfo/ holds no metainfo file"
fi

# The manual pages: rendered by man without a warning, each naming the version, every command and
# every option its program's --help names.
for program in quarn-kiv-editor quarn-kiv; do
  page="$prefix/share/man/man1/$program.1"
  if [ ! -f "$page" ]; then
    fail "share/man/man1/$program.1 is missing"
    continue
  fi
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $program.1 warns: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)
  grep -q "Quarn KIV Editor $changelog" <<<"$text" || fail "$program.1 is not of version $changelog"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' FILES EXAMPLES; do
    grep -qx "$section" <<<"$text" || fail "$program.1 has no $section section"
  done
done
helps=$(for command in "" info convert "palette usage" "palette swap" "palette move" \
                       "palette merge-duplicates" "palette set" crop flip rotate paste slice join; do
  # shellcheck disable=SC2086 # the command's words
  no_display "$prefix/bin/quarn-kiv" $command --help
done)
kiv_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/quarn-kiv.1" 2>/dev/null)
for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$helps" | sort -u); do
  grep -qF -- "$option" <<<"$kiv_page" || fail "quarn-kiv.1 does not describe $option"
done
for command in info convert usage swap move merge-duplicates set crop flip rotate paste slice join; do
  grep -qE "quarn-kiv( palette)? $command" <<<"$kiv_page" || fail "quarn-kiv.1 does not show $command"
done
editor_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/quarn-kiv-editor.1" 2>/dev/null)
for option in $(no_display "$prefix/bin/quarn-kiv-editor" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$option" <<<"$editor_page" || fail "quarn-kiv-editor.1 does not describe $option"
done

# The completion, sourced in a plain bash: commands, options, and file names by what each place
# takes (a palette option offers palettes and folders, a picture place pictures and folders).
completion="$prefix/share/bash-completion/completions/quarn-kiv"
if [ -f "$completion" ]; then
  mkdir -p "$work/files/sub"
  touch "$work/files/game.pal" "$work/files/title.KIV" "$work/files/shot.png" "$work/files/notes.txt"
  completed=$(cd "$work/files" && bash --norc --noprofile -c '
    source "$1" || exit 1
    complete -p quarn-kiv >/dev/null || exit 1
    reply() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _quarn_kiv; printf "%s|" "[$*]" $(printf "%s\n" "${COMPREPLY[@]}" | sort); echo; }
    reply quarn-kiv pal
    reply quarn-kiv convert --pal
    reply quarn-kiv palette m
    reply quarn-kiv convert a.kiv --palette ""
    reply quarn-kiv convert ""
    reply quarn-kiv convert --to p
    reply quarn-kiv palette swap 1 2 --k
    reply quarn-kiv r
    reply quarn-kiv rotate ""
    reply quarn-kiv paste tile.png 1,2 a.kiv --l
    reply quarn-kiv j
    reply quarn-kiv slice shot.png --s
    reply quarn-kiv join --match-palette ""
    reply quarn-kiv slice --tile ""
  ' completion "$completion" 2>&1) || fail "the completion script does not load in bash: $completed"
  expected='[quarn-kiv pal]|palette|
[quarn-kiv convert --pal]|--palette|--palette-bits|
[quarn-kiv palette m]|merge-duplicates|move|
[quarn-kiv convert a.kiv --palette ]|game.pal|sub|
[quarn-kiv convert ]|shot.png|sub|title.KIV|
[quarn-kiv convert --to p]|pcx|png|
[quarn-kiv palette swap 1 2 --k]|--keep-indices|
[quarn-kiv r]|rotate|
[quarn-kiv rotate ]|180|270|90|
[quarn-kiv paste tile.png 1,2 a.kiv --l]|--leave-out|
[quarn-kiv j]|join|
[quarn-kiv slice shot.png --s]|--skip-empty|
[quarn-kiv join --match-palette ]|shot.png|sub|title.KIV|
[quarn-kiv slice --tile ]|'
  [ "$completed" = "$expected" ] ||
    fail "the completion completes otherwise than expected:"$'\n'"$completed"$'\n'"expected:"$'\n'"$expected"
else
  fail "share/bash-completion/completions/quarn-kiv is missing"
fi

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
