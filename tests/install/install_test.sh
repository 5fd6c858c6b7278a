#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built project into a temporary DESTDIR and checks the tree a desktop expects:
# the two programs in /usr/games, a valid desktop entry and AppStream file, the manual pages,
# the icon at every hicolor size (really that size) and scalable, and the statistics folder where
# the build was configured to keep it.
# Usage: install_test.sh BUILD_DIR STORE_ROOT
set -euo pipefail
build=$1
store_root=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
# The desktop entry names the game's full path, fixed when configuring: install to that prefix.
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
DESTDIR=$dest cmake --install "$build" >/dev/null
usr=$dest$prefix

fail() { echo "FAIL: $*"; exit 1; }
for program in zufta zufta-sim; do
  [ -x "$usr/games/$program" ] || fail "games/$program is missing"
  page=$usr/share/man/man6/$program.6
  [ -f "$page" ] || fail "the manual page $program.6 is missing"
  warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$program.6: $warnings"
done
[ -z "$(ls -A "$usr/bin" 2>/dev/null)" ] || fail "programs in bin: $(ls "$usr/bin")"
desktop=$usr/share/applications/com.tarviksoftware.zufta.desktop
metainfo=$usr/share/metainfo/com.tarviksoftware.zufta.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --pedantic --no-net "$metainfo" >/dev/null || {
  appstreamcli validate --pedantic --no-net "$metainfo"; fail "appstreamcli validate"; }
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "project_license"
grep -q '<screenshot' "$metainfo" && fail "a screenshot address nobody configured"
grep -qx 'Name=Zufta' "$desktop" || fail "Name"
grep -qx 'Name\[ru\]=Карточная игра "Зуфта"' "$desktop" || fail "Name[ru]"
grep -qx 'Categories=Game;CardGame;' "$desktop" || fail "Categories"
grep -qx 'Icon=zufta' "$desktop" || fail "Icon"
grep -qx "Exec=$prefix/games/zufta" "$desktop" || fail "Exec"
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/zufta.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not $size x $size"
done
svg=$usr/share/icons/hicolor/scalable/apps/zufta.svg
file "$svg" | grep -q "SVG Scalable Vector Graphics image" || fail "$svg is not SVG"
# Qt's generator drops clipping; the outline must come back as an SVG clip path.
grep -q '<g clip-path="url(#outline)">' "$svg" || fail "$svg is not clipped to the outline"
[ -d "$dest$store_root" ] || fail "${store_root#/} is missing"
[ -z "$(find "$dest" -name 'zufta-at-root' -o -name '*_tests')" ] || fail "test programs installed"
echo "PASS: the installed tree"
