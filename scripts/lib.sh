# Shared by scripts/run and scripts/test: install what is missing, then build.
set -euo pipefail
# (No dirname: a start on a built tree runs as few programs as it can.)
ROOT="${BASH_SOURCE[0]}"
[[ "$ROOT" == */* ]] && ROOT="${ROOT%/*}" || ROOT=.
ROOT="$(cd "$ROOT/.." && pwd)"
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

# The folder checks of the session (src/app/parumoka_folder.cpp), built by
# build_project.
FOLDER_TOOL="$BUILD/src/app/parumoka-folder"

# Qt wants a private runtime folder (a root shell has none): one of the user's
# own, kept between runs, or a fresh one when that is not private.
ensure_runtime_dir() {
  [ -n "${XDG_RUNTIME_DIR:-}" ] && return 0
  XDG_RUNTIME_DIR="${HOME:-/tmp}/.cache/parumoka-runtime"
  [ -d "${XDG_RUNTIME_DIR%/*}" ] || mkdir -p -m 700 "${XDG_RUNTIME_DIR%/*}" 2>/dev/null || true
  "$FOLDER_TOOL" private "$XDG_RUNTIME_DIR" || XDG_RUNTIME_DIR="$(mktemp -d /tmp/parumoka-runtime.XXXXXX)"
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
  begin_private_cups "$@" && end_private_cups
}

# The folder is judged and the scheduler's files laid before it returns;
# the scheduler starts and its queue is made in the background.
begin_private_cups() {
  local out="$1" queue="${2:-PDF_Label}" said pair last
  # The folder is opened once, by the tool, which judges it and prints its
  # device and inode, the highest job number among its labels and its name;
  # the backend takes only the folder that is still that pair.
  said="$("$FOLDER_TOOL" labels "$out")" || return 1
  pair="${said%%$'\n'*}"
  said="${said#*$'\n'}"
  last="${said%%$'\n'*}"
  out="${said#*$'\n'}"
  PRIVATE_CUPS_LABELS="$out"
  PRIVATE_CUPS_DIR="$(mktemp -d /tmp/parumoka-cups.XXXXXX)" || return 1
  local dir="$PRIVATE_CUPS_DIR" conf
  private_cups_folders "$dir"
  private_server_bin "$dir/bin"
  IFS= read -r -d '' conf <"$ROOT/cups/cupsd.conf.in" || true
  # (Quoted, so that bash puts in no "&" of what was matched.)
  local user
  user="$(id -un)"
  conf="${conf//@ROOT@/"$dir"}"
  printf '%s' "${conf//@USER@/"$user"}" >"$dir/conf/cupsd.conf"
  IFS= read -r -d '' conf <"$ROOT/cups/cups-files.conf.in" || true
  printf '%sServerBin %s\nSetEnv PARUMOKA_LABELS_FILE %s\n' "${conf//@ROOT@/"$dir"}" "$dir/bin" "$dir/labels" \
    >"$dir/conf/cups-files.conf"
  # The folder's name goes to the backend in a file, as long as the system
  # gives it: a device URI or a line of the configuration would cut it.
  printf '%s\n%s' "$pair" "$out" >"$dir/labels"
  # Job numbers go on from the last label in the folder, so that a new
  # session neither overwrites nor sorts before the labels of the last one.
  echo "NextJobId $((last + 1))" >"$dir/cache/job.cache"
  "$CUPS_SBIN/cupsd" -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  PRIVATE_CUPS_PID=$!
  export CUPS_SERVER="$dir/socket/cups.sock"
  # The queue is made while the caller goes on (scripts/run checks its build
  # meanwhile); end_private_cups waits for it.
  make_private_queue "$queue" >"$dir/log/queue.out" 2>&1 &
  PRIVATE_CUPS_MAKER=$!
}

# Waits for the queue of begin_private_cups: says why on the terminal, and
# leaves no scheduler running, when there is none.
end_private_cups() {
  local made=0
  wait "$PRIVATE_CUPS_MAKER" || made=$?
  PRIVATE_CUPS_MAKER=""
  [ "$made" -eq 0 ] && return 0
  cat "$PRIVATE_CUPS_DIR/log/queue.out" >&2
  stop_private_cups
  return 1
}

make_private_queue() {
  local queue="$1" i said
  # The scheduler makes its socket once it listens; it answers from then on.
  for ((i = 0; i < 500; i++)); do
    [ -S "$CUPS_SERVER" ] && break
    kill -0 "$PRIVATE_CUPS_PID" 2>/dev/null || break
    sleep 0.01
  done
  if ! cups_answers; then
    # Its last word is why: a line of its configuration it took amiss, a
    # socket it could not make.
    said="$(cat "$PRIVATE_CUPS_DIR/log/cupsd.out" "$PRIVATE_CUPS_DIR/log/error_log" 2>/dev/null |
      sed -n 's/^[A-Z] \[[^]]*\] //; /[^[:space:]]/p' | tail -1)"
    echo "The private printer scheduler did not start: ${said:-it said nothing}"
    return 1
  fi
  # Its warning that PPDs are deprecated would greet every start.
  if ! said="$("$CUPS_SBIN/lpadmin" -p "$queue" -E -v parumoka-files:/session \
    -P "$ROOT/cups/parumoka-label-head.ppd" -o printer-is-shared=false 2>&1)" || ! lpstat -p "$queue" >/dev/null; then
    [ -z "$said" ] || echo "$said"
    return 1
  fi
}

# The scheduler's folder. Run by root, the scheduler hands jobs to filters
# running as its unprivileged group (lp), which must read the queues' drivers
# and the spooled jobs and keep temporary files; the scheduler itself gives the
# folders inside their modes. Nobody else may enter, and the socket's folder is
# the starting user's alone. Run by anyone else, the scheduler runs its filters
# as that user.
private_cups_folders() {
  local dir="$1"
  mkdir "$dir/conf" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log"
  if [ "$EUID" -eq 0 ]; then
    mkdir -m 700 "$dir/socket"
    mkdir -m 1770 "$dir/tmp"
    chgrp lp "$dir" "$dir/tmp"
    chmod 710 "$dir"
  else
    mkdir -m 700 "$dir/socket" "$dir/tmp"
  fi
}

# The scheduler's programs with one backend more. The scheduler runs a backend
# that only its owner may run as root, and as its own unprivileged user
# otherwise; ours writes into the user's folder, so it is the owner's alone.
private_server_bin() {
  local bin="$1"
  # One step: a tree of links to the system's own, then ours among them.
  cp -rs /usr/lib/cups "$bin"
  install -m 700 "$ROOT/cups/parumoka-files" "$bin/backend/parumoka-files"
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

cups_answers() {
  # lpstat says so in words and exits 0 either way.
  LC_ALL=C lpstat -r 2>/dev/null | grep -q "scheduler is running"
}
