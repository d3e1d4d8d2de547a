#!/usr/bin/env bash
# Usage: windowless_libraries_test.sh QT_WIDGETS_LIBRARY STATIC_LIBRARY...
# Fails, naming the symbols, when a library that draws no window refers to
# anything Qt's widgets library defines: whatever links it then needs no widgets.
set -euo pipefail
widgets="$1"
shift
if [ "$#" -lt 1 ]; then
  echo "no library to read" >&2
  exit 1
fi
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
nm -D --defined-only "$widgets" | awk 'NF == 3 && $2 != "A" { sub(/@.*/, "", $3); print $3 }' | sort -u >"$dir/widgets"
if [ "$(wc -l <"$dir/widgets")" -lt 1000 ]; then
  echo "read too few symbols from $widgets" >&2
  exit 1
fi
status=0
for lib in "$@"; do
  nm "$lib" | awk 'NF >= 2 { print $NF }' | sort -u >"$dir/lib"
  used="$(comm -12 "$dir/widgets" "$dir/lib")"
  if [ -n "$used" ]; then
    echo "$(basename "$lib") refers to Qt Widgets:" >&2
    # sed reads it all: head would leave c++filt a closed pipe, and pipefail end the run there.
    c++filt <<<"$used" | sed -n 1,20p >&2
    status=1
  fi
done
exit "$status"
