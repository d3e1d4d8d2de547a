#!/usr/bin/env bash
# The label queue that scripts/run starts on a machine without a scheduler:
# every job lands as a PDF of its own, named by its job number and title, so
# that the files sort in print order; a new session goes on numbering after
# the labels already in the folder. The queue is its starter's alone, and its
# backend writes new files in the session's folder and nowhere else.
#
# Called with the paths of two helpers (tests/scripts/print_file, swap_names)
# and of the folder tool the build made.
source "$(dirname "$0")/../../scripts/lib.sh"
export LC_COLLATE=C
print_file="$1"
swap_names="$2"
FOLDER_TOOL="$3"
out="$(mktemp -d /tmp/parumoka-queue-test.XXXXXX)"
labels="$out/labels"
# What another account needs, where it can reach it: the checkout may lie in a
# folder only its owner may enter.
pub="$(mktemp -d /tmp/parumoka-queue-pub.XXXXXX)"
trap 'stop_private_cups; rm -rf "$out" "$pub"' EXIT
chmod 755 "$pub"
# Debian's PATH for a user account: no /usr/sbin.
USER_PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)

fail() {
  echo "FAIL: $*" >&2
  [ -n "$PRIVATE_CUPS_DIR" ] && tail -20 "$PRIVATE_CUPS_DIR/log/error_log" >&2
  exit 1
}

# A one-page PDF of a 4 x 5 inch label, offsets counted by hand; with a text,
# the page shows it (pdftotext reads it back).
write_pdf() {
  local text="${2:-}" content="" page="<</Type/Page/Parent 2 0 R/MediaBox[0 0 288 360]"
  local objects=("<</Type/Catalog/Pages 2 0 R>>" "<</Type/Pages/Kids[3 0 R]/Count 1>>")
  if [ -n "$text" ]; then
    content="BT /F1 24 Tf 20 20 Td ($text) Tj ET"
    objects+=("$page/Contents 4 0 R/Resources<</Font<</F1 5 0 R>>>>>>"
      "<</Length ${#content}>>stream"$'\n'"$content"$'\n'"endstream"$'\n'
      "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>")
  else
    objects+=("$page>>")
  fi
  local body="%PDF-1.4"$'\n' offsets=() k n="${#objects[@]}"
  for ((k = 0; k < n; k++)); do
    offsets+=("${#body}")
    body+="$((k + 1)) 0 obj${objects[k]}endobj"$'\n'
  done
  local xref="${#body}"
  body+="xref"$'\n'"0 $((n + 1))"$'\n'"0000000000 65535 f "$'\n'
  for ((k = 0; k < n; k++)); do body+="$(printf '%010d 00000 n ' "${offsets[k]}")"$'\n'; done
  body+="trailer<</Size $((n + 1))/Root 1 0 R>>"$'\n'"startxref"$'\n'"$xref"$'\n'"%%EOF"$'\n'
  LC_ALL=C printf '%s' "$body" >"$1"
}

# The texts of a PDF's pages, one word each: "A B A B".
page_texts() {
  local n i texts=()
  n="$(pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p')"
  for ((i = 1; i <= ${n:-0}; i++)); do texts+=("$(pdftotext -q -f "$i" -l "$i" "$1" - | tr -d '\f\n ')"); done
  echo "${texts[*]}"
}

# Waits until the scheduler has finished every job: minutes on a loaded machine.
wait_idle() {
  local until=$((SECONDS + 180))
  while [ -n "$(lpstat -o 2>/dev/null)" ]; do
    [ "$SECONDS" -lt "$until" ] || fail "jobs left after 180 s: $(lpstat -o)"
    sleep 0.1
  done
}

# The folder's names, dot files too, one a line.
names() { ls -A "$labels"; }

# The label of the job with that title, whatever its number.
label_titled() { compgen -G "$labels/[0-9][0-9][0-9][0-9]-$1.pdf" || fail "no label titled $1: $(names)"; }

print() { lp -d PDF_Label "$@" >/dev/null || fail "lp refused $*"; }

write_pdf "$out/label.pdf"
cp "$out/label.pdf" "$ROOT/cups/parumoka-label-head.ppd" "$pub/"
cp "$print_file" "$pub/print_file"
cp "$swap_names" "$pub/swap_names"
chmod -R a+rX "$pub"

# A queue that cannot be made is told, naming it; and a scheduler that does not have the queue it was given does not
# run on for nothing.
start_private_cups "$labels" "no/such queue" 2>"$out/said" && fail "a queue named with a slash was made"
grep -q '^"no/such queue" cannot name a printer queue' "$out/said" || fail "the name was not told: $(cat "$out/said")"
[ -z "$PRIVATE_CUPS_PID$PRIVATE_CUPS_DIR" ] || fail "a scheduler runs for a queue it cannot have"
cat >"$out/tool-without-queue" <<TOOL
#!/bin/bash
said="\$("$FOLDER_TOOL" "\$@")" || exit 1
rm "\${said%%\$'\\n'*}/conf/printers.conf"
printf '%s\\n' "\$said"
TOOL
chmod +x "$out/tool-without-queue"
FOLDER_TOOL="$out/tool-without-queue" start_private_cups "$labels" 2>"$out/said" &&
  fail "a scheduler without its queue was taken"
grep -q '^The private printer scheduler has no queue "PDF_Label": ' "$out/said" ||
  fail "the missing queue was not told: $(cat "$out/said")"
[ -z "$PRIVATE_CUPS_PID$PRIVATE_CUPS_DIR" ] || fail "a scheduler runs on without its queue"

# A scheduler that does not start is told in its own last words, and none is left.
mkdir "$out/sbin"
ln -s "$CUPS_SBIN/lpadmin" "$out/sbin/"
cat >"$out/sbin/cupsd" <<'CUPSD'
#!/bin/bash
for a; do [ "${prev:-}" = -s ] && echo ServerBin >>"$a"; prev="$a"; done
exec /usr/sbin/cupsd "$@"
CUPSD
chmod 755 "$out/sbin/cupsd"
CUPS_SBIN="$out/sbin" start_private_cups "$labels" 2>"$out/said" && fail "a scheduler that could not read its configuration was taken"
grep -q "^The private printer scheduler did not start: Missing pathname value for ServerBin" "$out/said" ||
  fail "the scheduler's failure was told: $(cat "$out/said")"
[ -z "$PRIVATE_CUPS_PID$PRIVATE_CUPS_DIR" ] || fail "a scheduler is left for a start that failed"

start_private_cups "$labels" PDF_Label || fail "no scheduler"
for title in 0003 "品名 0012/b" 0012; do
  print -t "$title" "$out/label.pdf"
done
wait_idle
[ "$(names)" = $'0001-0003.pdf\n0002-品名_0012_b.pdf\n0003-0012.pdf' ] || fail "labels: $(names)"
for f in "$labels"/*.pdf; do
  pdfinfo "$f" >/dev/null 2>&1 || fail "$f does not open"
done
# Any account may open a label, as any other file of a shared folder.
for f in "$labels"/*.pdf; do
  [ -n "$(find "$f" -perm -444)" ] || fail "$f is not for everyone to read: $(stat -c %A -- "$f")"
done
stop_private_cups

# The next session neither overwrites these nor numbers before them.
start_private_cups "$labels" PDF_Label || fail "no scheduler"
print -t 0003 "$out/label.pdf"
wait_idle
[ "$(names | tail -1)" = "0004-0003.pdf" ] || fail "labels: $(names)"

# The scheduler listens on no TCP port: none of its sockets is a TCP one.
for inode in $(find "/proc/$PRIVATE_CUPS_PID/fd" -lname 'socket:*' -printf '%l\n' | tr -dc '0-9\n'); do
  awk -v inode="$inode" '$10 == inode { found = 1 } END { exit !found }' /proc/net/tcp /proc/net/tcp6 &&
    fail "the scheduler has a TCP socket"
done

# A start where a scheduler answers, named by CUPS_SERVER or by the
# ServerName of the account's client.conf, lays no scheduler of its own and
# makes nothing in the shop folder; a start where none answers lays one.
mkdir -p "$out/answers/shop" "$out/answers/home/.cups"
echo "ServerName $CUPS_SERVER" >"$out/answers/home/.cups/client.conf"
for how in "CUPS_SERVER=$CUPS_SERVER" "HOME=$out/answers/home"; do
  said="$(cd "$out/answers/shop" && env -u CUPS_SERVER XDG_RUNTIME_DIR="$out/answers" "$how" \
    "$FOLDER_TOOL" start labels-out PDF_Label "$ROOT/cups")" || fail "the start with $how was refused"
  [ "$said" = "$out/answers"$'\n'"system" ] || fail "the start with $how said: $said"
done
[ -z "$(ls -A "$out/answers/shop")" ] || fail "a start beside a scheduler made: $(ls -A "$out/answers/shop")"
said="$(cd "$out/answers/shop" && CUPS_SERVER="$out/answers/none.sock" XDG_RUNTIME_DIR="$out/answers" \
  "$FOLDER_TOOL" start labels-out PDF_Label "$ROOT/cups")" || fail "the start without a scheduler was refused"
said="${said#*$'\n'}"
[ -f "${said%%$'\n'*}/conf/printers.conf" ] || fail "a start without a scheduler laid none: $said"
rm -rf "${said%%$'\n'*}"
[ "${said#*$'\n'}" = "$out/answers/shop/labels-out" ] || fail "the start without a scheduler named: $said"

# Whatever sits at the names the next jobs take is left as it is, and the
# label takes a name of its own: a file, a link to a file only root may read,
# a link to a folder, and a link where the temporary used to be.
echo planted >"$labels/0005-0003.pdf"
(umask 077 && echo secret >"$out/secret")
ln -s "$out/secret" "$labels/0006-0003.pdf"
mkdir "$out/elsewhere"
ln -s "$out/elsewhere" "$labels/0007-0003.pdf"
ln -s "$out/secret" "$labels/.0005-0003.pdf.part"
for job in 5 6 7; do print -t 0003 "$out/label.pdf"; done
wait_idle
[ "$(cat "$labels/0005-0003.pdf")" = planted ] || fail "the planted file was written over"
[ "$(cat "$out/secret")" = secret ] || fail "the file behind a planted link was written over"
[ -z "$(ls -A "$out/elsewhere")" ] || fail "a label went through a link: $(ls -A "$out/elsewhere")"
[ -L "$labels/0006-0003.pdf" ] && [ -L "$labels/0007-0003.pdf" ] && [ -L "$labels/.0005-0003.pdf.part" ] ||
  fail "a planted link was replaced: $(ls -lA "$labels")"
for job in 5 6 7; do
  pdfinfo "$labels/000$job-0003-2.pdf" >/dev/null 2>&1 || fail "job $job did not land beside: $(names)"
done

# Every copy a job asks for reaches the folder, collated or not as it asks:
# as pages of the job's file, in the order a printer gives them.
write_pdf "$out/a.pdf" A
write_pdf "$out/b.pdf" B
pdfunite "$out/a.pdf" "$out/b.pdf" "$out/ab.pdf"
print -t collated -n 2 -o Collate=True "$out/ab.pdf"
print -t uncollated -n 2 -o Collate=False "$out/ab.pdf"
wait_idle
[ "$(page_texts "$(label_titled collated)")" = "A B A B" ] || fail "collated: $(page_texts "$(label_titled collated)")"
[ "$(page_texts "$(label_titled uncollated)")" = "A A B B" ] ||
  fail "uncollated: $(page_texts "$(label_titled uncollated)")"

# A job that needs no filter (lp -o raw) is handed to the backend as a file:
# its label is that file, byte for byte.
print -t raw -o raw "$out/label.pdf"
wait_idle
cmp -s "$(label_titled raw)" "$out/label.pdf" || fail "a raw job landed as $(stat -c %s "$(label_titled raw)") bytes"

# A long Japanese title is cut between characters: 33 of them, 99 bytes.
print -t "$(printf '品%.0s' $(seq 50))" "$out/label.pdf"
wait_idle
label_titled "$(printf '品%.0s' $(seq 33))" >/dev/null

# A device URI naming any other folder is refused.
"$CUPS_SBIN/lpadmin" -p Other -E -v "parumoka-files:$out/elsewhere" -P "$ROOT/cups/parumoka-label-head.ppd" 2>/dev/null ||
  fail "lpadmin refused the owner"
lp -d Other -t 0003 "$out/label.pdf" >/dev/null || fail "lp refused the other queue"
wait_idle
[ -z "$(ls -A "$out/elsewhere")" ] || fail "the backend wrote into another folder: $(ls -A "$out/elsewhere")"
grep -q "is not this session's queue" "$PRIVATE_CUPS_DIR/log/error_log" || fail "the other folder was not refused"
"$CUPS_SBIN/lpadmin" -x Other

# A job cancelled while its label is written (the scheduler sends its backend
# SIGTERM) leaves no temporary behind.
mkfifo "$out/slow"
# The backend as the scheduler runs it, by its own process (a signal reaches it).
backend_here() {
  printf '%s\n%s' "${labels_id:-$(stat -c %d:%i "$labels")}" "$labels" >"$out/session-labels.$BASHPID"
  exec env DEVICE_URI=parumoka-files:/session PARUMOKA_LABELS_FILE="$out/session-labels.$BASHPID" \
    "$ROOT/cups/parumoka-files" "$@"
}
backend_here 99 "$(id -un)" 0003 1 "" <"$out/slow" 2>/dev/null &
backend=$!
exec 7>"$out/slow"
printf '%%PDF-1.4\n' >&7
for i in $(seq 1 2400); do
  compgen -G "$labels/.0099-0003.*" >/dev/null && break
  sleep 0.05
done
compgen -G "$labels/.0099-0003.*" >/dev/null || fail "the backend made no temporary: $(names)"
kill -TERM "$backend"
status=0
wait "$backend" || status=$?
exec 7>&-
[ "$status" -eq 0 ] || fail "the backend ended with $status on SIGTERM"
[ -z "$(names | grep 0099)" ] || fail "a cancelled job left: $(names | grep 0099)"

# No other user may command the queue: only the starter enters the socket's
# folder, and with the folders opened the scheduler itself says no to requests
# that would do for its owner (a readable file, a readable PPD, a job's number).
refused_by_scheduler() {
  local what="$1" said
  shift
  said="$(LC_ALL=C timeout 180 setsid -w "${as_other[@]}" "$@" </dev/null 2>&1 >/dev/null)" &&
    fail "another user's $what was done"
  [[ "$said" == *Forbidden* ]] || fail "another user's $what was not refused by the scheduler: $said"
}
if [ "$(id -u)" -eq 0 ]; then
  lp -d PDF_Label -H indefinite -t held "$out/label.pdf" >/dev/null || fail "lp refused the owner"
  held="$(lpstat -o | awk '{ print $1; exit }')"
  before="$(lpstat -o)"
  "${as_other[@]}" test -x "$PRIVATE_CUPS_DIR" && fail "another user may enter the scheduler's folder"
  "${as_other[@]}" test -r "$pub/label.pdf" -a -r "$pub/parumoka-label-head.ppd" -a -x "$pub/print_file" ||
    fail "another user cannot reach its request's files in $pub"
  job="$("$print_file" PDF_Label "$pub/label.pdf" job-hold-until=indefinite)" || fail "print_file refused the owner"
  cancel "$job" || fail "cancel refused the owner"
  chmod o+x "$PRIVATE_CUPS_DIR" "$PRIVATE_CUPS_DIR/socket"
  refused_by_scheduler "job list" lpstat -o
  refused_by_scheduler "job" "$pub/print_file" PDF_Label "$pub/label.pdf" job-hold-until=indefinite
  refused_by_scheduler "cancel" cancel "$held"
  refused_by_scheduler "new queue" "$CUPS_SBIN/lpadmin" -p Theirs -E -v "parumoka-files:$labels" \
    -P "$pub/parumoka-label-head.ppd"
  chmod o-x "$PRIVATE_CUPS_DIR" "$PRIVATE_CUPS_DIR/socket"
  [ "$(lpstat -o)" = "$before" ] || fail "another user changed the jobs: $(lpstat -o)"
  lpstat -p Theirs >/dev/null 2>&1 && fail "another user added a queue"
  cancel -a PDF_Label || fail "cancel refused the owner"
else
  echo "not root: the checks from another user are skipped"
fi
wait_idle
[ -z "$(names | grep '^\.' | grep -v '^\.0005-0003\.pdf\.part$')" ] || fail "a temporary was left: $(names)"
stop_private_cups

# A number the scheduler could not go on from is passed over: the next job
# follows the last label it can count after.
last="$(names | grep '^[0-9]\{4\}-' | tail -1)"
touch "$labels/2147483647-x.pdf" "$labels/99999999999999999999-y.pdf"
start_private_cups "$labels" PDF_Label || fail "no scheduler"
print -t after "$out/label.pdf"
wait_idle
[ "$(label_titled after)" = "$labels/$(printf '%04d' $((10#${last%%-*} + 1)))-after.pdf" ] ||
  fail "after a number out of range: $(names)"
stop_private_cups

# A title becomes a plain name of the folder: no blanks, no hidden label, and
# a name for a job with none. A name taken by a dangling link is passed over.
ln -s "$out/nowhere" "$labels/0104-x.pdf"
# Each call has an input of its own: the job comes as a file, as the
# scheduler hands over a job that needs no filter.
while IFS='|' read -r job title name; do
  (backend_here "$job" "$(id -un)" "$(printf "$title")" 1 "" "$out/label.pdf" </dev/null 2>"$out/said") ||
    fail "job $job titled '$title' failed: $(cat "$out/said")"
  [ -f "$labels/$name" ] || fail "job $job titled '$title' did not land as $name: $(names | grep "^0$job")"
  cmp -s "$labels/$name" "$out/label.pdf" || fail "job $job titled '$title' landed as other bytes"
  rows=$((${rows:-0} + 1))
done <<'TITLES'
100|a\tb\nc|0100-a_b_c.pdf
101||0101-job.pdf
102|.hidden|0102-hidden.pdf
103|..\r.x|0103-_.x.pdf
104|x|0104-x-2.pdf
TITLES
[ "$rows" -eq 5 ] || fail "the titles table ran $rows rows of 5"
# Labels are for everyone to read and only the scheduler's owner to change.
[ -z "$(find "$labels" -name '*.pdf' -type f -perm /022)" ] ||
  fail "labels others may change: $(find "$labels" -name '*.pdf' -type f -perm /022)"

# The backend enters only the folder the session opened: another folder at
# its name, as a link or moved there, fails the job.
mv "$labels" "$out/moved"
mkdir "$labels"
(labels_id="$(stat -c %d:%i "$out/moved")" backend_here 105 "$(id -un)" x 1 "" "$out/label.pdf" 2>"$out/said") &&
  fail "the backend wrote into a folder the session did not open: $(names)"
grep -q "is not the folder it was" "$out/said" || fail "another folder was not refused: $(cat "$out/said")"
[ -z "$(names)" ] || fail "the other folder got: $(names)"
rmdir "$labels"
mv "$out/moved" "$labels"

# Once the backend has entered the folder, its name may be swapped for
# anything: the label still lands in the folder it entered, by names relative
# to it, and nothing goes to the new name. The job's file is a pipe, so the
# swap comes after the backend's check and before the label is written.
mkfifo "$out/job"
backend_here 106 "$(id -un)" swapped 1 "" "$out/job" </dev/null 2>"$out/said" &
backend=$!
for i in $(seq 1 6000); do
  [ "$(readlink "/proc/$backend/cwd")" = "$labels" ] && break
  sleep 0.02
done
[ "$(readlink "/proc/$backend/cwd")" = "$labels" ] || fail "the backend never entered $labels"
mv "$labels" "$out/moved"
touch "$labels"
cat "$out/label.pdf" >"$out/job"
status=0
wait "$backend" || status=$?
[ "$status" -eq 0 ] || fail "a job whose folder was swapped after the check failed: $(cat "$out/said")"
cmp -s "$out/moved/0106-swapped.pdf" "$out/label.pdf" ||
  fail "the label did not land in the folder entered: $(ls -A "$out/moved" | grep 0106)"
[ ! -s "$labels" ] || fail "the label went to the new name"
rm "$labels" "$out/job"
mv "$out/moved" "$labels"

# Another folder swapped in at the name over and over while jobs print: each
# job lands in the folder the session opened, or is refused by the backend's
# look at the folder it entered; none lands in the other folder.
mkdir "$out/decoy"
labels_id="$(stat -c %d:%i "$labels")"
"$swap_names" "$out" labels decoy 120 >"$out/swaps" 2>&1 &
swapper=$!
reached=0 landed=0 jobs=0
for job in $(seq 200 499); do
  jobs=$((jobs + 1))
  if (backend_here "$job" "$(id -un)" race 1 "" "$out/label.pdf" </dev/null 2>"$out/said"); then
    landed=$((landed + 1))
  elif grep -q "is not the folder it was" "$out/said"; then
    reached=$((reached + 1))
  else
    kill -TERM "$swapper"
    fail "job $job under the swapper: $(cat "$out/said")"
  fi
  [ "$reached" -ge 10 ] && [ "$landed" -ge 10 ] && break
done
kill -TERM "$swapper"
wait "$swapper" || fail "the swapper: $(cat "$out/swaps")"
unset labels_id
[ -z "$(ls -A "$out/decoy")" ] || fail "a label landed in the folder swapped in: $(ls -A "$out/decoy")"
echo "swapped while printing: $jobs jobs, $landed landed, $reached refused by the backend's look at its folder"
[ "$reached" -gt 0 ] && [ "$landed" -gt 0 ] || fail "the race was never run both ways"
rmdir "$out/decoy"
stop_private_cups

# The folder swapped after the tool opened it, before the scheduler starts:
# the queue's jobs fail rather than land in the folder swapped in.
cat >"$out/tool-then-swap" <<SWAP
#!/bin/bash
"$FOLDER_TOOL" "\$@" && mv "$labels" "$out/moved" && mkdir "$labels"
SWAP
chmod +x "$out/tool-then-swap"
FOLDER_TOOL="$out/tool-then-swap" start_private_cups "$labels" || fail "no scheduler"
print -t swapped "$out/label.pdf"
wait_idle
grep -q "is not the folder it was" "$PRIVATE_CUPS_DIR/log/error_log" || fail "the swap after the open was not refused"
stop_private_cups
[ -z "$(ls -A "$labels")" ] || fail "a label landed in the folder swapped in: $(ls -A "$labels")"
rmdir "$labels"
mv "$out/moved" "$labels"

# A link of one's own is followed once, at the start: the scheduler is told
# the folder it named, so that the link moved later takes no label with it.
ln -s "$labels" "$out/via"
start_private_cups "$out/via" PDF_Label || fail "no scheduler"
[ "$PRIVATE_CUPS_LABELS" = "$labels" ] || fail "the start took $PRIVATE_CUPS_LABELS for $labels"
print -t via "$out/label.pdf"
wait_idle
label_titled via >/dev/null
stop_private_cups
rm "$out/via"

# Any name a file system holds, at any length up to the system's limit: the
# queue starts, the terminal is told the folder's own name, and the label
# lands there; neither the scheduler's configuration nor the device URI
# carries the name, so no "#" or blank of it reaches their parsers and no
# limit of theirs cuts it. The folders are made in BASE from the names in
# BASE/names (NUL-separated); said on the terminal when it fails.
labels_land_in_every_name() {
  local base="$1" pdf="$2" name folder i
  local -a names
  mapfile -d '' names <"$base/names"
  for name in "${names[@]}"; do
    folder="$base/$name/labels-out"
    mkdir -p -- "$base/$name" || return 1
    start_private_cups "$folder" PDF_Label || { echo "no queue for $folder"; return 1; }
    if [ "$PRIVATE_CUPS_LABELS" != "$folder" ]; then
      echo "$folder was told as $PRIVATE_CUPS_LABELS"
      return 1
    fi
    if grep -rqF -- "$name" "$PRIVATE_CUPS_DIR/conf" || lpstat -v PDF_Label | grep -qF -- "$name"; then
      echo "the scheduler was told the name of $folder"
      return 1
    fi
    lp -d PDF_Label -t 0001 "$pdf" >/dev/null || return 1
    for i in $(seq 1 1800); do
      [ -z "$(lpstat -o)" ] && break
      sleep 0.1
    done
    stop_private_cups
    pdfinfo "$folder/0001-0001.pdf" >/dev/null 2>&1 || { echo "no label in $folder: $(ls -A "$folder")"; return 1; }
  done
}
# Besides the odd characters: a Japanese path of 1,200 bytes (10,800
# percent-encoded, ten times what the scheduler keeps of a device URI), and an
# ASCII path whose labels' files come within a few bytes of PATH_MAX.
folder_names() {
  local deep="" long="" room
  deep="$(printf '店舗%.0s' $(seq 40))"
  deep="$deep/$deep/$deep/$deep/$deep"
  # BASE/LONG/labels-out/0001-0001.pdf in 4,095 bytes, the most a path holds.
  room=$((4095 - ${#1} - 1 - 25))
  while [ $((${#long} + 201 + 20)) -le "$room" ]; do long+="/$(printf 'a%.0s' $(seq 200))"; done
  long="${long#/}/$(printf 'b%.0s' $(seq $((room - ${#long}))))"
  printf '%s\0' '店舗' 'my shop#2 ' $'tab\t50%41%' "it's \"q\" back\\slash\\" '-dash' "$deep" "$long" >"$1/names"
}
mkdir "$out/names"
folder_names "$out/names"
said="$(labels_land_in_every_name "$out/names" "$out/label.pdf" 2>&1)" || fail "$said"

# A name that no line can carry is refused at start, naming it: nothing is
# made and no scheduler is left.
broken="$out/line"$'\n'"break"
mkdir "$broken"
start_private_cups "$broken/labels-out" 2>"$out/said" && fail "a folder with a line break in its name was taken"
[[ "$(cat "$out/said")" == *"line break in its name"*"$broken/labels-out"* ]] || fail "the line break: $(cat "$out/said")"
[ -z "$PRIVATE_CUPS_PID$PRIVATE_CUPS_DIR" ] || fail "a scheduler runs for a name it cannot carry"
[ -z "$(ls -A "$broken")" ] || fail "something was made for a name that cannot be carried: $(ls -A "$broken")"

# A shop's own account, with the PATH and the HOME a login gives it, starts
# the queue as scripts/run does and gets its label as its own file. It runs
# lib.sh and cups/ from a folder of its own: it may not enter the checkout.
if [ "$(id -u)" -eq 0 ]; then
  chmod 711 "$out"
  account="$out/account"
  mkdir -p "$account/checkout/scripts" "$account/home" "$account/shop"
  cp "$ROOT/scripts/lib.sh" "$account/checkout/scripts/"
  cp -r "$ROOT/cups" "$account/checkout/"
  mkdir -p "$account/checkout/build/src/app" "$account/names"
  cp "$FOLDER_TOOL" "$account/checkout/build/src/app/"
  cp "$out/label.pdf" "$account/"
  folder_names "$account/names"
  chown -R nobody:nogroup "$account"
  chmod 700 "$account"
  "${as_other[@]}" test -r "$account/checkout/scripts/lib.sh" -a -r "$account/checkout/cups/parumoka-files" ||
    fail "nobody cannot read lib.sh and cups/ copied into $account"
  said="$("${as_other[@]}" env -i PATH="$USER_PATH" HOME="$account/home" bash -c '
    source "$1/checkout/scripts/lib.sh"
    cd "$1/shop"
    trap stop_private_cups EXIT
    start_private_cups "$PWD/labels-out" PDF_Label || { echo "start_private_cups failed"; exit 1; }
    lp -d PDF_Label -t 0001 "$1/label.pdf" || exit 1
    for i in $(seq 1 1800); do
      [ -z "$(lpstat -o)" ] && exit 0
      sleep 0.1
    done
    echo "jobs left: $(lpstat -o)"
    exit 1' bash "$account" </dev/null 2>&1)" || fail "the session queue of a user account: $said"
  [ "$(stat -c %U "$account/shop/labels-out/0001-0001.pdf" 2>&1)" = nobody ] ||
    fail "a user account's label: $(ls -lA "$account/shop/labels-out") ($said)"
  pdfinfo "$account/shop/labels-out/0001-0001.pdf" >/dev/null 2>&1 || fail "a user account's label does not open"
  said="$("${as_other[@]}" env -i PATH="$USER_PATH" HOME="$account/home" bash -c "
    source \"\$1/checkout/scripts/lib.sh\"
    trap stop_private_cups EXIT
    $(declare -f labels_land_in_every_name)
    labels_land_in_every_name \"\$1/names\" \"\$1/label.pdf\"" bash "$account" </dev/null 2>&1)" ||
    fail "a user account's folders of any name: $said"
fi

# Root's session takes no folder whose path another account could change:
# one it owns or may write, at any depth, unless sticky. It says which and
# why, and makes nothing, neither the folder nor a scheduler.
if [ "$(id -u)" -eq 0 ]; then
  chmod 711 "$out"
  while IFS='|' read -r owned mode labels_at why; do
    mkdir -p "$out/root/a" "$(dirname "$out/root/$labels_at")"
    chmod -R 755 "$out/root"
    chown "$owned" "$out/root/a"
    chmod "$mode" "$out/root/a"
    before="$(find "$out/root")"
    start_private_cups "$out/root/$labels_at" PDF_Label 2>"$out/said" && fail "$labels_at in a $owned $mode folder was taken"
    grep -qF "$out/root/a: $why" "$out/said" || fail "$labels_at in a $owned $mode folder: $(cat "$out/said")"
    [ -z "$PRIVATE_CUPS_PID$PRIVATE_CUPS_DIR" ] || fail "a scheduler runs for a refused folder"
    [ "$(find "$out/root")" = "$before" ] || fail "something was made for a refused folder: $(find "$out/root")"
    rm -rf "$out/root"
  done <<'FOLDERS'
nobody:nogroup|755|a/labels-out|another account owns it
nobody:nogroup|755|a/b/c/labels-out|another account owns it
root:nogroup|775|a/labels-out|other accounts may write in it
root:root|757|a/labels-out|other accounts may write in it
nobody:nogroup|755|a|another account owns it
FOLDERS
  # Sticky or not, a shop folder or a labels' folder that other accounts may
  # write takes their files in; a sticky folder above keeps their hands off
  # root's own names.
  for labels_at in sticky/labels-out sticky/shop/labels-out; do
    mkdir -p -m 1777 "$out/sticky"
    mkdir -p -m 1777 "$(dirname "$out/$labels_at")"
    start_private_cups "$out/$labels_at" PDF_Label 2>"$out/said" && fail "root took $labels_at in a sticky folder"
    grep -qF "$(dirname "$out/$labels_at"): other accounts may write in it" "$out/said" ||
      fail "$labels_at in a sticky folder: $(cat "$out/said")"
  done
  chmod 755 "$out/sticky/shop"
  start_private_cups "$out/sticky/shop/labels-out" PDF_Label || fail "a shop folder in a sticky folder was refused"
  stop_private_cups
  # The run script refuses before it builds or makes anything, naming the
  # folder, why and what to do, and says nothing after.
  mkdir -m 755 "$out/shop"
  chown nobody:nogroup "$out/shop"
  said="$(cd "$out/shop" && env -u DISPLAY -u WAYLAND_DISPLAY bash "$ROOT/scripts/run" 2>&1)" &&
    fail "scripts/run started in another account's folder"
  advice="Start the session as that account, or from a folder of root's own."
  [[ "$said" == *"Root's session does not start in $out/shop"*"$out/shop: another account owns it."*"$advice" ]] ||
    fail "scripts/run said: $said"
  [ -z "$(ls -A "$out/shop")" ] || fail "scripts/run made: $(ls -A "$out/shop")"
fi
# A label that does not fit on the disk under the folder fails its job with
# the system's words, which the program tells the shop; the labels that fit
# land, and no temporary is left. A small file system needs root.
if [ "$(id -u)" -eq 0 ] && mkdir -m 755 "$out/full" "$out/full/labels-out" &&
  mount -t tmpfs -o size=16k,mode=755 tmpfs "$out/full/labels-out" 2>/dev/null; then
  head -c 200000 /dev/zero >"$out/big.bin"
  start_private_cups "$out/full/labels-out" PDF_Label || fail "no scheduler on a small disk"
  print -t big -o raw "$out/big.bin"
  print -t small -o raw "$out/label.pdf"
  wait_idle
  status="$(LC_ALL=C lpstat -l -W completed -o PDF_Label)"
  stop_private_cups
  landed="$(ls -A "$out/full/labels-out")"
  umount "$out/full/labels-out"
  [ "$landed" = "0002-small.pdf" ] || fail "on a full disk the folder holds: $landed"
  [[ "$status" == *"-1 "*"Status: No space left on device"* ]] || fail "the lost label's job says: $status"
else
  echo "not root: the full disk is skipped"
fi
echo "session queue: $(names | tr '\n' ' ')"
