#!/usr/bin/env bash
# How long a start takes until its first window is on the display, on a built
# tree: scripts/run to the main menu (its private scheduler included), the
# program alone, and a bare Qt window with the program's fonts on the same
# platform. The three take turns round by round, so that whatever else the
# machine does falls on all three alike; run it on an otherwise idle machine
# for the figures that count. It starts an X display of its own (Xvfb).
#   bench/start_bench.sh [ROUNDS]      (after ./scripts/test or a build of bench/)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
rounds="${1:-10}"
for tool in bench/first_window bench/bare_window src/app/parumoka src/app/parumoka-folder; do
  [ -x "$BUILD/$tool" ] || { echo "build/$tool is missing: build the tree first (./scripts/test)" >&2; exit 1; }
done
work="$(mktemp -d /tmp/parumoka-start-bench.XXXXXX)"
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
while [ ! -s "$work/display" ]; do
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
  sleep 0.05
done
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
unset WAYLAND_DISPLAY CUPS_SERVER
# The runtime folder scripts/run would make, for all three alike.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The program's window and the session's files in a shop folder of the
# bench's own; a chosen printer, so that the first window is the main menu.
mkdir "$work/shop" "$work/alone"
(cd "$work/alone" && "$BUILD/bench/first_window" "$BUILD/src/app/parumoka" >/dev/null)
LC_ALL=C sed -i '1s/^.*\r$/PDF_Label\r/' "$work/alone/user.dat"
cp "$work/alone/user.dat" "$work/shop/"

subjects=("scripts/run" "program alone" "bare Qt window")
start() {
  case "$1" in
    0) (cd "$work/shop" && "$BUILD/bench/first_window" "$ROOT/scripts/run") ;;
    1) (cd "$work/alone" && "$BUILD/bench/first_window" "$BUILD/src/app/parumoka") ;;
    2) "$BUILD/bench/first_window" "$BUILD/bench/bare_window" ;;
  esac
}
# One round each, unmeasured: the caches warm, scripts/run finds its build.
for s in 0 1 2; do start "$s" >/dev/null 2>"$work/said" || { cat "$work/said" >&2; exit 1; }; done
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds"
declare -a times=("" "" "")
for ((r = 0; r < rounds; r++)); do
  for s in 0 1 2; do
    said="$(start "$s" 2>"$work/said")" || { cat "$work/said" >&2; exit 1; }
    times[s]+="${said%% *} "
  done
done
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
declare -a medians
for s in 0 1 2; do
  medians[s]="$(median <<<"${times[s]}")"
  printf '%-15s median %6.3f s   (%s)\n' "${subjects[s]}" "${medians[s]}" "${times[s]% }"
done
awk -v run="${medians[0]}" -v alone="${medians[1]}" -v bare="${medians[2]}" 'BEGIN {
  printf "scripts/run / program alone: %.2f (at most 1.5)\n", run / alone
  printf "program alone / bare window: %.2f (at most 1.5)\n", alone / bare }'
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
