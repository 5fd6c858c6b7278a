#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The libraries keep to their layers: the build's own target graph, and the includes.
# Usage: layering_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cmake --graphviz="$out/g.dot" "$build" >/dev/null

fail=0
# What TARGET links, directly or not: the labels of its own dependency graph.
links() {
  [ -f "$out/g.dot.$1" ] || return 0  # a target that links nothing has no graph of its own
  # Qt's code generators (a cross build names its moc) run on the build machine and link nothing.
  grep -o 'label = "[^"]*"' "$out/g.dot.$1" | sed 's/label = "\(.*\)"/\1/' |
    grep -vE '^Qt6::(moc|rcc|uic)$' | sort -u
}
forbid() {  # TARGET PATTERN WHY
  if links "$1" | grep -qE "$2"; then
    echo "$1 links $(links "$1" | grep -E "$2" | tr '\n' ' '): $3"
    fail=1
  fi
}
forbid zufta_engine 'Qt6|zufta_' "the engine is standard C++ alone"
forbid zufta-sim 'Qt6' "the simulator runs without Qt"
forbid zufta_store 'Qt6::(Gui|Widgets)|zufta_(window|toolkit|pictures)' "the store knows no window"
forbid zufta_pictures 'Qt6::Widgets|zufta_(window|toolkit|store)' \
  "the pictures need Qt Gui and the engine's card numbers alone"
forbid zufta-pictures 'zufta_(window|toolkit|store)' "zufta-pictures draws through the pictures alone"
forbid zufta_toolkit 'zufta_(window|store|engine)' "the toolkit knows nothing of the game"

# Includes across the layers, which a link line alone would not show.
game_headers=$(cd "$src" && ls engine/*.h store/*.h window/*.h | xargs -n1 basename | paste -sd'|')
if grep -nE "#include \"($game_headers)\"" "$src"/toolkit/*; then
  echo "the toolkit includes the game"
  fail=1
fi
rules_headers=$(cd "$src" && ls engine/*.h store/*.h window/*.h | xargs -n1 basename |
                grep -vx card.h | paste -sd'|')
if grep -nE "#include \"($rules_headers)\"" "$src"/pictures/*; then
  echo "the pictures include more of the game than its card numbers"
  fail=1
fi
if grep -n '#include "card.h"' "$src"/pictures/*.h | grep -v card_art.h; then
  echo "the card numbers reach past the pictures' own drawing, into what the toolkit sees"
  fail=1
fi
drawing=$(grep -lE 'QPainterPath|QLinearGradient|QRadialGradient|card_art\.h' "$src"/window/* || true)
if [ -n "$drawing" ]; then
  echo "picture drawing left in window/: $drawing"
  fail=1
fi
exit $fail
