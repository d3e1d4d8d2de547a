#!/usr/bin/env bash
# The answers of the folder tool (parumoka-folder labels) that the session
# start relies on: an answer it cannot give is a failure, its refusals name
# the folder as it was given, and a folder no label could land in is refused
# before the start announces a queue for it.
set -u
tool="$1"
out="$(mktemp -d /tmp/parumoka-folder-tool.XXXXXX)"
trap 'rm -rf "$out"' EXIT
chmod 755 "$out"
status=0

fail() {
  echo "FAIL: $*" >&2
  status=1
}

# Runs the tool as an account that is not root (nobody, when the test runs as
# root: root may write anywhere), in FOLDER.
as_account() {
  local folder="$1"
  shift
  if [ "$(id -u)" -eq 0 ]; then
    (cd "$folder" && setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$tool" "$@")
  else
    (cd "$folder" && "$tool" "$@")
  fi
}

# An answer that cannot be written is no answer: the tool fails, and where it
# knows before it starts, nothing is made.
"$tool" labels "$out/closed" >&- 2>"$out/said" && fail "the tool succeeded with its output closed"
[ ! -e "$out/closed" ] || fail "the tool made the folder with its output closed"
grep -qF "$out/closed" "$out/said" || fail "the closed output was not told: $(cat "$out/said")"
"$tool" labels "$out/read-only" 1<"$out/said" 2>/dev/null && fail "the tool succeeded with its output read-only"
[ ! -e "$out/read-only" ] || fail "the tool made the folder with its output read-only"
if [ -w /dev/full ]; then
  "$tool" labels "$out/full" >/dev/full 2>"$out/said" && fail "the tool succeeded writing to a full device"
  grep -q "No space left" "$out/said" || fail "the full device was not told: $(cat "$out/said")"
fi

# Its words name the folder as given: the root folder as "/", a missing
# shop folder by the relative name it was given.
said="$("$tool" labels / 2>&1)"
[[ "$said" != *//* ]] || fail "the root folder was named: $said"
mkdir "$out/shop"
said="$(cd "$out/shop" && "$tool" labels missing/labels-out 2>&1)" && fail "a missing shop folder was taken"
[[ "$said" == "missing: No such file or directory" ]] || fail "a missing shop folder was told: $said"

# A labels' folder the account may not write in, and a shop folder deeper
# than a path can name: the backend could land no label there. Refused,
# naming it and what to do, with nothing made.
mkdir -m 755 "$out/own" "$out/own/labels-out"
chmod 555 "$out/own/labels-out"
[ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$out/own"
said="$(as_account "$out/own" labels labels-out 2>&1)" && fail "an unwritable labels' folder was taken: $said"
[[ "$said" == "labels-out: this account may not write in it (Permission denied)"*"chmod u+w"* ]] ||
  fail "an unwritable labels' folder was told: $said"
deep="$out/deep"
mkdir "$deep"
(
  cd "$deep" || exit 1
  for ((i = 0; i < 20; i++)); do
    name="$(printf 'd%.0s' $(seq 250))"
    mkdir "$name" && cd "$name" || exit 1
  done
  said="$("$tool" labels labels-out 2>&1)" && { echo "a shop folder beyond PATH_MAX was taken: $said"; exit 1; }
  [[ "$said" == "labels-out: its path is longer than the system's limit of 4095 bytes"* ]] ||
    { echo "a shop folder beyond PATH_MAX was told: $said"; exit 1; }
  [ -z "$(ls -A)" ] || { echo "something was made beyond PATH_MAX: $(ls -A)"; exit 1; }
) || fail "beyond PATH_MAX"

# A client configuration whose ServerName names nothing is as none: the
# start looks for a scheduler as libcups would, and never falls over it.
mkdir -p "$out/blank/home/.cups" "$out/blank/shop"
mkdir -m 700 "$out/blank/runtime"
printf 'ServerName   \n' >"$out/blank/home/.cups/client.conf"
said="$(cd "$out/blank/shop" && env -u CUPS_SERVER HOME="$out/blank/home" XDG_RUNTIME_DIR="$out/blank/runtime" \
  "$tool" start labels-out PDF_Label "${BASH_SOURCE[0]%/*}/../../cups" 2>"$out/said")"
code=$?
laid="$(sed -n 2p <<<"$said")"
[[ "$laid" == /tmp/parumoka-cups.* ]] && rm -rf "$laid"
[ "$code" -eq 0 ] || fail "a blank ServerName ended the start ($code): $(cat "$out/said")"
[ "$(sed -n 1p <<<"$said")" = "$out/blank/runtime" ] || fail "a blank ServerName was answered: $said"
[ "$status" -eq 0 ] && echo "folder tool: ok"
exit "$status"
