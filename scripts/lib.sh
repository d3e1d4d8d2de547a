# Shared by scripts/run and scripts/test: install what is missing, then build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
PACKAGES="g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev libicu-dev qt6-base-dev libcups2-dev libcupsimage2-dev xvfb xauth fonts-ipafont-gothic fonts-ipafont-mincho cups cups-client cups-bsd poppler-utils zbar-tools imagemagick ccache clang-format"
# The fuzz targets (scripts/fuzz-smoke) are built with clang and its libFuzzer.
PACKAGES+=" clang-14 libclang-rt-14-dev"
# Qt's own dialogs and menus speak Japanese from its qtbase_ja catalogue.
PACKAGES+=" qt6-translations-l10n"

# One question to the package database for all of them: a start on a built
# tree should cost next to nothing.
install_packages() {
  local installed missing=() p
  installed=" $(dpkg-query -W -f='${Package}=${Status}\n' $PACKAGES 2>/dev/null |
    sed -n 's/=install ok installed$//p' | tr '\n' ' ' || true) "
  for p in $PACKAGES; do
    [[ "$installed" == *" $p "* ]] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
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
}

# Extra arguments go to cmake's configure step (the sanitizer and fuzz builds'
# flags). Configured once per set of arguments: afterwards the build step
# reconfigures by itself whenever a CMake file changes.
build_project() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # CI sets PARUMOKA_WERROR=ON: there a warning is a fault to mend, while a
  # user's newer compiler may warn where Debian 12's does not and must build.
  local args=(-S "$ROOT" -B "$BUILD" -G Ninja "${launcher[@]}" -DPARUMOKA_WERROR="${PARUMOKA_WERROR:-OFF}" "$@")
  local stamp="$BUILD/parumoka-configure-args"
  if [ ! -f "$BUILD/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${args[*]}" ]; then
    rm -f "$stamp"
    cmake "${args[@]}" >/dev/null
    printf '%s' "${args[*]}" >"$stamp"
  fi
  # BUILD_TARGET limits the build to one target (the fuzz build needs no windows).
  cmake --build "$BUILD" -j "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
}

# The folder checks of the session (src/app/parumoka_folder.cpp), built by
# build_project.
FOLDER_TOOL="$BUILD/src/app/parumoka-folder"

# Qt wants a private runtime folder (a root shell has none): one of the user's
# own, kept between runs, or a fresh one when that is not private.
ensure_runtime_dir() {
  [ -n "${XDG_RUNTIME_DIR:-}" ] && return 0
  XDG_RUNTIME_DIR="${HOME:-/tmp}/.cache/parumoka-runtime"
  mkdir -p -m 700 "${XDG_RUNTIME_DIR%/*}" 2>/dev/null || true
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

# The scheduler's tools live in /usr/sbin, which a user's PATH lacks.
CUPS_SBIN=/usr/sbin

# Says why on the terminal, in the tools' own words, and leaves no scheduler
# running when there is no queue to show for it.
start_private_cups() {
  local out="$1" queue="${2:-PDF_Label}" said pair encoded opened
  # The folder is opened once, by the tool, which judges it and prints its
  # device and inode, its name encoded for the scheduler and its name; the
  # backend takes only the folder that is still that pair.
  said="$("$FOLDER_TOOL" labels "$out")" || return 1
  pair="${said%%$'\n'*}"
  said="${said#*$'\n'}"
  encoded="${said%%$'\n'*}"
  out="${said#*$'\n'}"
  # Job numbers go on from the last label in the folder, so that a new
  # session neither overwrites nor sorts before the labels of the last one.
  exec {opened}<"$out" || return 1
  if [ "$(stat -L -c %d:%i -- "/dev/fd/$opened/")" != "$pair" ]; then
    echo "$out changed while it was looked at; the labels go into no folder through it." >&2
    exec {opened}<&-
    return 1
  fi
  local next
  next=$(($(last_job_number "/dev/fd/$opened") + 1))
  exec {opened}<&-
  PRIVATE_CUPS_LABELS="$out"
  PRIVATE_CUPS_DIR="$(mktemp -d /tmp/parumoka-cups.XXXXXX)" || return 1
  local dir="$PRIVATE_CUPS_DIR"
  private_cups_folders "$dir"
  sed -e "s|@ROOT@|$dir|g" -e "s|@USER@|$(id -un)|g" "$ROOT/cups/cupsd.conf.in" >"$dir/conf/cupsd.conf"
  sed -e "s|@ROOT@|$dir|g" "$ROOT/cups/cups-files.conf.in" >"$dir/conf/cups-files.conf"
  private_server_bin "$dir/bin"
  {
    echo "ServerBin $dir/bin"
    echo "SetEnv PARUMOKA_LABELS_FOLDER $encoded"
    echo "SetEnv PARUMOKA_LABELS_ID $pair"
  } >>"$dir/conf/cups-files.conf"
  echo "NextJobId $next" >"$dir/cache/job.cache"
  "$CUPS_SBIN/cupsd" -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  PRIVATE_CUPS_PID=$!
  export CUPS_SERVER="$dir/socket/cups.sock"
  local i
  for i in $(seq 1 100); do
    cups_answers && break
    kill -0 "$PRIVATE_CUPS_PID" 2>/dev/null || break
    sleep 0.1
  done
  if ! cups_answers; then
    echo "The private printer scheduler did not answer:" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tail -20 >&2
    stop_private_cups
    return 1
  fi
  # Its warning that PPDs are deprecated would greet every start.
  if ! said="$("$CUPS_SBIN/lpadmin" -p "$queue" -E -v "parumoka-files:$encoded" \
    -P "$ROOT/cups/parumoka-label-head.ppd" -o printer-is-shared=false 2>&1)" || ! lpstat -p "$queue" >/dev/null; then
    [ -z "$said" ] || echo "$said" >&2
    stop_private_cups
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
  mkdir -p "$dir/conf" "$dir/spool" "$dir/tmp" "$dir/cache" "$dir/state" "$dir/log"
  mkdir -m 700 "$dir/socket"
  chmod 700 "$dir" "$dir/tmp"
  if [ "$(id -u)" -eq 0 ]; then
    chgrp lp "$dir" "$dir/tmp"
    chmod 710 "$dir"
    chmod 1770 "$dir/tmp"
  fi
}

# The scheduler's programs with one backend more. The scheduler runs a backend
# that only its owner may run as root, and as its own unprivileged user
# otherwise; ours writes into the user's folder, so it is the owner's alone.
private_server_bin() {
  local bin="$1" entry
  mkdir -p -m 755 "$bin/backend"
  for entry in /usr/lib/cups/*; do
    [ "$(basename "$entry")" = backend ] || ln -s "$entry" "$bin/"
  done
  for entry in /usr/lib/cups/backend/*; do
    ln -s "$entry" "$bin/backend/"
  done
  install -m 700 "$ROOT/cups/parumoka-files" "$bin/backend/parumoka-files"
}

# The highest job number among the labels of a folder, 0 when there are none.
# A number CUPS could not go on from (its job numbers are 32-bit) is passed over.
last_job_number() {
  local f n last=0
  for f in "$1"/[0-9][0-9][0-9][0-9]*-*.pdf; do
    [ -e "$f" ] || continue
    n="$(basename "$f")"
    n="${n%%-*}"
    case "$n" in *[!0-9]*) continue ;; esac
    [ "${#n}" -le 10 ] || continue
    n=$((10#$n))
    if [ "$n" -lt 2147483647 ] && [ "$n" -gt "$last" ]; then last="$n"; fi
  done
  echo "$last"
}

stop_private_cups() {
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
