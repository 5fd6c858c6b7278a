#!/usr/bin/env bash
# Installs the built project into a temporary DESTDIR and checks the tree a desktop expects:
# the two programs, a valid desktop entry and AppStream file, the icon at every hicolor size
# (really that size), and the statistics folder where the build was configured to keep it.
# Usage: install_test.sh BUILD_DIR STORE_ROOT
set -euo pipefail
build=$1
store_root=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
for program in zufta zufta-sim; do
  [ -x "$dest/usr/bin/$program" ] || fail "usr/bin/$program is missing"
done
desktop=$dest/usr/share/applications/com.tarviksoftware.Zufta.desktop
metainfo=$dest/usr/share/metainfo/com.tarviksoftware.Zufta.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" >/dev/null || {
  appstreamcli validate --no-net "$metainfo"; fail "appstreamcli validate"; }
grep -qx 'Name=Zufta' "$desktop" || fail "Name"
grep -qx 'Name\[ru\]=Карточная игра "Зуфта"' "$desktop" || fail "Name[ru]"
grep -qx 'Categories=Game;CardGame;' "$desktop" || fail "Categories"
grep -qx 'Icon=zufta' "$desktop" || fail "Icon"
for size in 16 32 48 64 128 256; do
  icon=$dest/usr/share/icons/hicolor/${size}x${size}/apps/zufta.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not $size x $size"
done
[ -d "$dest$store_root" ] || fail "${store_root#/} is missing"
[ -z "$(find "$dest" -name 'zufta-at-root' -o -name '*_tests')" ] || fail "test programs installed"
echo "PASS: the installed tree"
