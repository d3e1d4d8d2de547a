#!/usr/bin/env bash
# An account without sudo that lacks a package is told the one line root must
# run, with the packages missing, and nothing is tried in its name.
set -u
bin="$(mktemp -d /tmp/parumoka-install-test.XXXXXX)"
trap 'rm -rf "$bin"' EXIT
for tool in dpkg-query sed tr dirname; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
# A normal account's number, whoever runs the test.
printf '#!/bin/sh\necho 1000\n' >"$bin/id"
chmod 755 "$bin/id"

said="$(PATH="$bin" "$BASH" -c '
  source "$1"
  PACKAGES="bash parumoka-no-such-package-a parumoka-no-such-package-b"
  install_packages
  echo "went on after install_packages"
' _ "$(dirname "$0")/../../scripts/lib.sh" 2>&1)"
rc=$?

fail() {
  echo "FAIL: $*" >&2
  echo "$said" >&2
  exit 1
}
[ "$rc" -ne 0 ] || fail "install_packages succeeded with packages missing"
[[ "$said" != *"went on"* ]] || fail "the script went on without the packages"
[[ "$said" == *$'\n'"  apt-get install --no-install-recommends parumoka-no-such-package-a parumoka-no-such-package-b"* ]] ||
  fail "no apt-get line naming exactly the missing packages"
[[ "$said" != *"command not found"* ]] || fail "a missing command was run"
echo "install_packages without sudo: ok"
