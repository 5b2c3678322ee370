#!/usr/bin/env bash
# The shape of src/: each folder is one library and may include only itself and the libraries
# below it (the order drawn in src/CMakeLists.txt), so no include points up and no cycle can form.
# The libraries below widgets/ include no widget header, so the command-line tool, the tests and
# the benchmarks link them without a display. Below widgets/ nothing needs Qt GUI either: no
# include of a Qt GUI header and no Qt library but Qt6::Core in their CMakeLists.txt, so
# quarn-kiv, which links only them, loads no GUI or D-Bus library (with the executable given, its
# ldd shows that). Every source file but the two main.cpp files keeps its code in namespace quarn.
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
# Qt GUI's headers: its module path and the classes a library would reach for.
gui_headers='QtGui|QImage|QImageReader|QImageWriter|QColor|QRgb|QPainter|QPixmap|QBitmap|QIcon'
gui_headers+='|QFont|QFontMetrics|QFontDatabase|QPen|QBrush|QTransform|QPolygon|QRegion|QCursor'
gui_headers+='|QKeySequence|QKeyEvent|QMouseEvent|QPaintEvent|QWindow|QScreen|QDrag|QColorSpace'
gui_headers+='|QGuiApplication|QClipboard|QPalette|QTextDocument|QOpenGLContext|QtDBus|QDBus'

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
    if [[ " $widget_free " == *" $dir "* ]] &&
       grep -qE '^#include <(QtWidgets|QWidget|QApplication|QDialog|QMainWindow|QAction|QMenu|QLabel|QPushButton|QClipboard|QGuiApplication)' "$file"; then
      echo "src/$file: $dir uses no widgets and needs no display"
      status=1
    fi
    if [[ " $widget_free " == *" $dir "* ]] &&
       grep -qE "^#include <($gui_headers)[>/.]" "$file"; then
      echo "src/$file: $dir links Qt Core only; images meet Qt GUI in widgets/"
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
  if grep -oE 'Qt6::[A-Za-z]+' "$dir/CMakeLists.txt" | grep -qv '^Qt6::Core$'; then
    echo "src/$dir/CMakeLists.txt links $(grep -oE 'Qt6::[A-Za-z]+' "$dir/CMakeLists.txt" |
      grep -v '^Qt6::Core$' | sort -u | tr '\n' ' ')- $dir may link Qt6::Core only"
    status=1
  fi
done
if [ -n "$tool" ]; then
  loaded=$(ldd "$tool" 2>&1 | grep -oE 'libQt6(Gui|DBus|Widgets|OpenGL|XcbQpa)[^ ]*' | sort -u)
  if [ -n "$loaded" ]; then
    echo "$(basename "$tool") loads $(echo "$loaded" | tr '\n' ' ')- it draws nothing"
    status=1
  fi
fi
[ $status -eq 0 ] && echo "every include points down; the widget-free libraries use no widgets and link Qt Core only"
exit $status
