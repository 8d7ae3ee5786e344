#!/usr/bin/env bash
# Installs the Debian packages that cross-building Tolvane for Windows and testing it under Wine need:
# the MinGW-w64 toolchain (posix threads, for std::thread), Wine, and the MSI tools with what
# package.sh checks the packages with (zip, unzip, python3, openssl).
# Safe to run again: only missing packages are installed.
#
#   --sources   also enable the deb-src entries of the configured Debian sources and fetch the
#               tools that build-deps.sh needs to build the dependencies from Debian's source
#               packages (apt-get source, the host's Qt tools)
set -euo pipefail

with_sources=0
for arg in "$@"; do
  case "$arg" in
    --sources) with_sources=1 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) echo "install-deps: unknown option $arg" >&2; exit 2 ;;
  esac
done

PACKAGES=(
  cmake ninja-build make perl ccache zstd file binutils
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  libz-mingw-w64-dev
  wine64 wine
  wixl msitools zip unzip python3 openssl
  libsimpleini-dev
)
if [ "$with_sources" -eq 1 ]; then
  # qtbase for Windows is built with the host's Qt tools (moc, rcc, uic) of the same version.
  PACKAGES+=(dpkg-dev qt6-base-dev qt6-base-dev-tools pkg-config python3 autoconf automake libtool autopoint)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

# Source packages come from the same Debian sources as the binaries: every .sources entry that
# lists only "deb" gets "deb-src" too (a one-line sources.list gets a deb-src twin).
if [ "$with_sources" -eq 1 ]; then
  changed=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    if grep -Eq '^Types:[[:space:]]*deb[[:space:]]*$' "$f"; then
      $SUDO sed -i -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb deb-src/' "$f"
      changed=1
    fi
  done
  if [ -f /etc/apt/sources.list ] && grep -Eq '^deb[[:space:]]' /etc/apt/sources.list \
      && ! grep -Eq '^deb-src[[:space:]]' /etc/apt/sources.list; then
    grep -E '^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?https?://[^[:space:]]*debian' /etc/apt/sources.list \
      | sed -E 's/^deb([[:space:]])/deb-src\1/' | $SUDO tee -a /etc/apt/sources.list >/dev/null || true
    changed=1
  fi
  if [ "$changed" -eq 1 ]; then
    echo "install-deps (windows): enabled deb-src"
    $SUDO apt-get update -q
  fi
fi

exec bash "$(dirname "$0")/../install-packages.sh" "install-deps (windows)" "${PACKAGES[@]}"
