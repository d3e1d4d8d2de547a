# Shared by scripts/run and scripts/test: install what is missing, then build.
set -euo pipefail
# (No dirname: a start on a built tree runs as few programs as it can.)
ROOT="${BASH_SOURCE[0]}"
[[ "$ROOT" == */* ]] && ROOT="${ROOT%/*}" || ROOT=.
while [[ "$ROOT" == ./* ]]; do ROOT="${ROOT#./}"; done
[ "$ROOT" = . ] && ROOT="$PWD" || { [[ "$ROOT" == /* ]] || ROOT="$PWD/$ROOT"; }
# The folder above, as cd and pwd would name it: by the name alone when it
# is plain (no ".", "..", "//"), which spares the start a subshell.
if [[ "$ROOT/" == *"/./"* || "$ROOT/" == *"/../"* || "$ROOT" == *"//"* || "$ROOT" != /?* ]]; then
  ROOT="$(cd "$ROOT/.." && pwd)"
else
  ROOT="${ROOT%/*}"
  ROOT="${ROOT:-/}"
fi
BUILD="$ROOT/build"
PACKAGES="locales g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev libicu-dev qt6-base-dev libcups2-dev libcupsimage2-dev xvfb xauth fonts-ipafont-gothic fonts-ipafont-mincho cups cups-client cups-bsd poppler-utils zbar-tools imagemagick ccache clang-format"
# The fuzz targets (scripts/fuzz-smoke) are built with clang and its libFuzzer.
PACKAGES+=" clang-14 libclang-rt-14-dev"
# Qt's own dialogs and menus speak Japanese from its qtbase_ja catalogue.
PACKAGES+=" qt6-translations-l10n"
# The start benchmark (bench/start_bench.sh) watches the display through xcb.
PACKAGES+=" libxcb1-dev"
# The printed digits under a barcode are read back by an OCR engine.
PACKAGES+=" tesseract-ocr tesseract-ocr-eng"

# One question to the package database for all of them, and none while the
# database is unchanged since it last had them all: a start on a built tree
# should cost next to nothing.
PACKAGES_STAMP="$BUILD/parumoka-packages"
install_packages() {
  local installed missing=() p saved=""
  [ "$PACKAGES_STAMP" -nt /var/lib/dpkg/status ] && { IFS= read -r -d "" saved <"$PACKAGES_STAMP" || true; }
  [ "$saved" = "$PACKAGES" ] && return 0
  installed=" $(dpkg-query -W -f='${Package}=${Status}\n' $PACKAGES 2>/dev/null |
    sed -n 's/=install ok installed$//p' | tr '\n' ' ' || true) "
  for p in $PACKAGES; do
    [[ "$installed" == *" $p "* ]] || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    remember_packages
    return 0
  fi
  # Debian gives an account no sudo unless it is installed: root must install them.
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    echo "Missing Debian packages, and no sudo to install them with. Run this as root, then start again:" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  # dpkg wants the system folders on the PATH, which a user's PATH lacks.
  local sudo=(env PATH="/usr/local/sbin:/usr/sbin:/sbin:$PATH")
  [ "$(id -u)" -eq 0 ] || sudo=(sudo "${sudo[@]}")
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  remember_packages
}

remember_packages() {
  { mkdir -p "$BUILD" && printf '%s' "$PACKAGES" >"$PACKAGES_STAMP"; } 2>/dev/null || true
}

# Extra arguments go to cmake's configure step (the sanitizer and fuzz builds'
# flags). Configured once per set of arguments: afterwards the build step
# reconfigures by itself whenever a CMake file changes.
configure_project() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # CI sets PARUMOKA_WERROR=ON: there a warning is a fault to mend, while a
  # user's newer compiler may warn where Debian 12's does not and must build.
  local args=(-S "$ROOT" -B "$BUILD" -G Ninja "${launcher[@]}" -DPARUMOKA_WERROR="${PARUMOKA_WERROR:-OFF}" "$@")
  local stamp="$BUILD/parumoka-configure-args" saved=""
  [ -f "$stamp" ] && { IFS= read -r -d "" saved <"$stamp" || true; }
  if [ ! -f "$BUILD/build.ninja" ] || [ "$saved" != "${args[*]}" ]; then
    rm -f "$stamp"
    cmake "${args[@]}" >/dev/null
    printf '%s' "${args[*]}" >"$stamp"
  fi
}

# The targets given, or everything. Ninja itself, not through cmake: a build
# with nothing to do costs only ninja's own look at the files.
build_targets() {
  ninja -C "$BUILD" "$@"
}

build_project() {
  configure_project "$@"
  # BUILD_TARGET limits the build to one target (the fuzz build needs no windows).
  build_targets ${BUILD_TARGET:+"$BUILD_TARGET"}
}

# The folder checks of the session and the private scheduler's files
# (src/app/parumoka_folder.cpp), built by build_project.
FOLDER_TOOL="$BUILD/src/app/parumoka-folder"

# Qt wants a private runtime folder (a root shell has none): one of the
# user's own, kept between runs, or a fresh one when that is not private.
ensure_runtime_dir() {
  [ -n "${XDG_RUNTIME_DIR:-}" ] && return 0
  XDG_RUNTIME_DIR="$("$FOLDER_TOOL" runtime)" || return 1
  export XDG_RUNTIME_DIR
}

# A private CUPS scheduler for this session, for a machine that has none: one
# PDF label queue whose jobs land each as its own PDF file in the folder given,
# "0007-0003.pdf" for job 7, product 0003 (cups/parumoka-files names them).
# It is the starting user's alone: it listens on one socket in a folder only
# that user may enter and serves no one else (cups/cupsd.conf.in).
PRIVATE_CUPS_PID=""
PRIVATE_CUPS_DIR=""
PRIVATE_CUPS_LABELS=""
PRIVATE_CUPS_MAKER=""

# The scheduler's tools live in /usr/sbin, which a user's PATH lacks.
CUPS_SBIN=/usr/sbin

# Says why on the terminal, in the tools' own words, and leaves no scheduler
# running when there is no queue to show for it.
start_private_cups() {
  begin_private_cups "$@" && end_private_cups "${2:-PDF_Label}"
}

# The folder is judged and the scheduler's files, its queue among them, laid
# in one step by the folder tool, which opens the folder once and tells the
# backend its device and inode (the backend takes only the folder that is
# still that pair); the scheduler starts in the background.
begin_private_cups() {
  local said
  said="$("$FOLDER_TOOL" scheduler "$1" "${2:-PDF_Label}" "$ROOT/cups")" || return 1
  run_private_cups "$said"
}

# Starts the scheduler whose files the folder tool laid, from its answer:
# their folder on the first line, the labels' folder's name after.
run_private_cups() {
  PRIVATE_CUPS_DIR="${1%%$'\n'*}"
  PRIVATE_CUPS_LABELS="${1#*$'\n'}"
  local dir="$PRIVATE_CUPS_DIR"
  "$CUPS_SBIN/cupsd" -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  PRIVATE_CUPS_PID=$!
  export CUPS_SERVER="$dir/socket/cups.sock"
}

# Waits for the scheduler of begin_private_cups and asks it for its queue:
# says why on the terminal, and leaves no scheduler running, when there is none.
end_private_cups() {
  await_private_cups && private_queue_answers "$1" && return 0
  stop_private_cups
  return 1
}

# The scheduler makes its socket once it has read its queues and listens; it
# answers from then on. Waited for between looks on a pipe no one writes to,
# not a process a look.
await_private_cups() {
  local pause i
  exec {pause}<>"$PRIVATE_CUPS_DIR/pause"
  for ((i = 0; i < 1000; i++)); do
    [ -S "$CUPS_SERVER" ] && break
    kill -0 "$PRIVATE_CUPS_PID" 2>/dev/null || break
    read -r -t 0.005 -u "$pause" || true
  done
  exec {pause}>&-
  [ -S "$CUPS_SERVER" ] && return 0
  private_cups_did_not_start
  return 1
}

# One request, so that the start never announces a queue the scheduler does
# not have.
private_queue_answers() {
  local said
  said="$(LC_ALL=C lpstat -p "$1" 2>&1)" && return 0
  if kill -0 "$PRIVATE_CUPS_PID" 2>/dev/null; then
    echo "The private printer scheduler has no queue \"$1\": $said" >&2
  else
    private_cups_did_not_start
  fi
  return 1
}

private_cups_did_not_start() {
  local said
  # Its last word is why: a line of its configuration it took amiss, a
  # socket it could not make.
  said="$(cat "$PRIVATE_CUPS_DIR/log/cupsd.out" "$PRIVATE_CUPS_DIR/log/error_log" 2>/dev/null |
    sed -n 's/^[A-Z] \[[^]]*\] //; /[^[:space:]]/p' | tail -1)"
  echo "The private printer scheduler did not start: ${said:-it said nothing}" >&2
}

stop_private_cups() {
  if [ -n "$PRIVATE_CUPS_MAKER" ]; then
    kill "$PRIVATE_CUPS_MAKER" 2>/dev/null || true
    wait "$PRIVATE_CUPS_MAKER" 2>/dev/null || true
    PRIVATE_CUPS_MAKER=""
  fi
  if [ -n "$PRIVATE_CUPS_PID" ]; then
    kill "$PRIVATE_CUPS_PID" 2>/dev/null || true
    wait "$PRIVATE_CUPS_PID" 2>/dev/null || true
    PRIVATE_CUPS_PID=""
  fi
  [ -n "$PRIVATE_CUPS_DIR" ] && rm -rf "$PRIVATE_CUPS_DIR"
  PRIVATE_CUPS_DIR=""
}
