#!/usr/bin/env bash
# Installs the program into a temporary root, checks the installed files,
# starts the installed program and checks that it keeps its data in the
# per-user data folder; then builds the Debian package and checks it.
set -euo pipefail
build="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT

DESTDIR="$root/dest" cmake --install "$build" --prefix /usr >/dev/null
for f in usr/bin/repairshop usr/share/applications/repairshop.desktop \
         usr/share/repairshop/installed; do
  [ -e "$root/dest/$f" ] || { echo "missing $f"; exit 1; }
done
for size in 16 24 32 48 64 128 256; do
  icon="$root/dest/usr/share/icons/hicolor/${size}x${size}/apps/repairshop.png"
  [ -s "$icon" ] || { echo "missing icon $size"; exit 1; }
  file "$icon" | grep -q "${size} x ${size}" || { echo "icon $size has the wrong size"; exit 1; }
done
grep -qx 'Name=禾川维修工具箱' "$root/dest/usr/share/applications/repairshop.desktop"
grep -qx 'Categories=Office;' "$root/dest/usr/share/applications/repairshop.desktop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/dest/usr/share/applications/repairshop.desktop"
fi

# The installed program creates its data in the per-user folder, not beside
# the executable.
export HOME="$root/home" XDG_DATA_HOME="$root/home/.local/share" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
timeout -s TERM 10 "$root/dest/usr/bin/repairshop" >/dev/null 2>&1 || true
[ -f "$XDG_DATA_HOME/repairshop/repairshop/data/db.cdb" ] || { echo "no per-user data"; exit 1; }
[ ! -e "$root/dest/usr/bin/data" ] || { echo "data beside the installed program"; exit 1; }

# The package carries the same files and names its runtime dependencies.
(cd "$build" && cpack -G DEB -B "$root/pkg" >/dev/null)
deb="$(ls "$root"/pkg/repairshop_*.deb)"
contents="$(dpkg-deb -c "$deb")"
depends="$(dpkg-deb -f "$deb" Depends)"
grep -q './usr/bin/repairshop' <<<"$contents"
grep -q './usr/share/applications/repairshop.desktop' <<<"$contents"
grep -q 'libqt6widgets6' <<<"$depends"
grep -q 'fonts-wqy-microhei' <<<"$depends"
grep -q 'libxlsxwriter4' <<<"$depends"
echo "installed and packaged: $(basename "$deb")"
