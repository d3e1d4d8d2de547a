#!/usr/bin/env bash
# The label queue that scripts/run starts on a machine without a scheduler:
# every job lands as a PDF of its own, named by its job number and title, so
# that the files sort in print order; a new session goes on numbering after
# the labels already in the folder.
source "$(dirname "$0")/../../scripts/lib.sh"
export LC_COLLATE=C
out="$(mktemp -d /tmp/parumoka-queue-test.XXXXXX)"
trap 'stop_private_cups; rm -rf "$out"' EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -n "$PRIVATE_CUPS_DIR" ] && tail -20 "$PRIVATE_CUPS_DIR/log/error_log" >&2
  exit 1
}

# A one-page PDF of a 4 x 5 inch label, offsets counted by hand.
write_pdf() {
  local objects=("<</Type/Catalog/Pages 2 0 R>>" "<</Type/Pages/Kids[3 0 R]/Count 1>>"
    "<</Type/Page/Parent 2 0 R/MediaBox[0 0 288 360]>>")
  local body="%PDF-1.4"$'\n' offsets=() k
  for k in 0 1 2; do
    offsets+=("${#body}")
    body+="$((k + 1)) 0 obj${objects[k]}endobj"$'\n'
  done
  local xref="${#body}"
  body+="xref"$'\n'"0 4"$'\n'"0000000000 65535 f "$'\n'
  for k in 0 1 2; do body+="$(printf '%010d 00000 n ' "${offsets[k]}")"$'\n'; done
  body+="trailer<</Size 4/Root 1 0 R>>"$'\n'"startxref"$'\n'"$xref"$'\n'"%%EOF"$'\n'
  printf '%s' "$body" >"$1"
}

# Waits until the folder holds that many labels.
wait_for_labels() {
  local i
  for i in $(seq 1 200); do
    [ "$(find "$out/labels" -maxdepth 1 -name '*.pdf' | wc -l)" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "expected $1 labels, found: $(ls -A "$out/labels")"
}

write_pdf "$out/label.pdf"
start_private_cups "$out/labels" PDF_Label || fail "no scheduler"
for title in 0003 "品名 0012/b" 0012; do
  lp -d PDF_Label -t "$title" "$out/label.pdf" >/dev/null || fail "lp refused $title"
done
wait_for_labels 3
expected=$'0001-0003.pdf\n0002-品名_0012_b.pdf\n0003-0012.pdf'
[ "$(ls "$out/labels")" = "$expected" ] || fail "labels: $(ls -A "$out/labels")"
for f in "$out"/labels/*.pdf; do
  pdfinfo "$f" >/dev/null 2>&1 || fail "$f does not open"
done
stop_private_cups

# The next session neither overwrites these nor numbers before them.
start_private_cups "$out/labels" PDF_Label || fail "no scheduler"
lp -d PDF_Label -t 0003 "$out/label.pdf" >/dev/null || fail "lp refused the fourth job"
wait_for_labels 4
[ "$(ls "$out/labels" | tail -1)" = "0004-0003.pdf" ] || fail "labels: $(ls -A "$out/labels")"
[ -z "$(ls -A "$out/labels" | grep '^\.')" ] || fail "a part file was left: $(ls -A "$out/labels")"
echo "session queue: $(ls "$out/labels" | tr '\n' ' ')"
