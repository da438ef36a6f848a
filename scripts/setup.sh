#!/usr/bin/env bash
# Installs the Debian packages needed to build, test and run the program.
# Safe to run again: packages already present are not touched.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-charts-dev qt6-multimedia-dev qt6-image-formats-plugins libqt6opengl6-dev libqt6sql6-sqlite qt6-translations-l10n qt6-qpa-plugins
  postgresql postgresql-client libqt6sql6-psql
  libsodium-dev libminizip-dev zlib1g-dev libsimpleini-dev libqrencode-dev libzint-dev libsqlite3-dev libxlsxwriter-dev sqlite3
  fonts-wqy-microhei
  xvfb xauth poppler-utils unzip zbar-tools dpkg-dev file python3-openpyxl clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
