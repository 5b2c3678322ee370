#!/usr/bin/env bash
# The shape of src/: each folder is one library and may include only itself and the libraries
# below it (the order drawn in src/CMakeLists.txt), so no include points up and no cycle can form.
# The libraries below widgets/ are plain C++: no Qt header and no Qt library in their
# CMakeLists.txt, so the command-line tool, the library tests and the benchmarks link them without
# a display, and quarn-kiv, which links only them, loads no Qt library at all, nor the ones Qt
# brings (ICU, glib, pcre2): with the executable given, its ldd shows that. Every source file but
# the two main.cpp files keeps its code in namespace quarn.
set -uo pipefail
src=${1:?usage: check_layers.sh SRC-DIR [QUARN-KIV]}
tool=${2:+$(realpath "$2")}
cd "$src" || exit 2

declare -A may=(
  [core]="core"
  [io]="io core"
  [raster]="raster core"
  [formats]="formats raster io core"
  [document]="document formats raster io core"
  [operations]="operations document formats raster io core"
  [screen]="screen document formats raster io core"
  [tools]="tools screen operations document formats raster io core"
  [widgets]="widgets formats raster io core"
  [dialogs]="dialogs widgets operations document formats raster io core"
  [ui]="ui dialogs widgets tools screen operations document formats raster io core"
  [cli]="cli operations document formats raster io core"
  [app]="app ui dialogs widgets tools screen operations document formats raster io core"
)
widget_free="core io raster formats document operations screen tools cli"

status=0
for dir in */; do
  dir=${dir%/}
  if [ -z "${may[$dir]+x}" ]; then
    echo "src/$dir: a folder that is no known library; add it to this check and src/CMakeLists.txt"
    status=1
    continue
  fi
  while IFS= read -r -d '' file; do
    while IFS= read -r include; do
      target=${include%%/*}
      case " ${may[$dir]} " in
        *" $target "*) ;;
        *) echo "src/$file includes \"$include\": $dir may include only ${may[$dir]}"; status=1 ;;
      esac
    done < <(sed -n 's/^#include "\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
    if [[ " $widget_free " == *" $dir "* ]] && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q|qt)' "$file"; then
      echo "src/$file: $dir is plain C++; Qt starts at widgets/"
      status=1
    fi
    if [ "$file" != app/main.cpp ] && [ "$file" != cli/main.cpp ] && ! grep -q '^namespace quarn' "$file"; then
      echo "src/$file: code outside namespace quarn"
      status=1
    fi
  done < <(find "$dir" -name '*.h' -print0 -o -name '*.cpp' -print0)
done
for dir in $widget_free; do
  [ -f "$dir/CMakeLists.txt" ] || continue
  if grep -qE 'Qt6::' "$dir/CMakeLists.txt"; then
    echo "src/$dir/CMakeLists.txt links $(grep -oE 'Qt6::[A-Za-z]+' "$dir/CMakeLists.txt" |
      sort -u | tr '\n' ' ')- $dir is plain C++ and links no Qt"
    status=1
  fi
done
if [ -n "$tool" ]; then
  loaded=$(ldd "$tool" 2>&1 | grep -oE '(libQt6|libicu|libglib|libpcre2)[^ ]*' | sort -u)
  if [ -n "$loaded" ]; then
    echo "$(basename "$tool") loads $(echo "$loaded" | tr '\n' ' ')- it needs no Qt"
    status=1
  fi
fi
[ $status -eq 0 ] && echo "every include points down; the libraries below widgets/ and quarn-kiv use no Qt"
exit $status
