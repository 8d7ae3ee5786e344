#!/usr/bin/env bash
# Installs every Debian package that building, testing and trying Tolvane need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin
  qt6-l10n-tools qt6-translations-l10n
  libssl-dev openssl libarchive-dev libarchive-tools libsimpleini-dev
  libgl-dev libxkbcommon-dev libx11-dev
  zip unzip p7zip-full python3 strace
  xvfb xauth xdotool imagemagick fonts-dejavu-core
  dpkg-dev desktop-file-utils shared-mime-info
)

exec bash "$(dirname "$0")/install-packages.sh" install-deps "${PACKAGES[@]}"
