#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keys held down on the real game under X, where the X server repeats a held key as a release
# and a press of one time stamp: each hold is one action, and a held key never plays on into
# another tour. Return held on the pass button while the outcome box comes up, then on the
# next tour button; Space held on the take button. The store then holds one decided tour and
# the second tour on the table.
# Usage: held_keys_test.sh ZUFTA_AT_ROOT ZUFTA_SIM   (run inside xvfb-run)
set -euo pipefail
game=$1
sim=$2
seed=41
xset r on 2>/dev/null || true  # the server's auto-repeat, as a desktop has it
. "$(dirname "$0")/x11_game.sh"
hold() {  # KEY SECONDS WHAT
  step="$1 held $2 s ($3)"
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
  sleep 0.5
}
appears "$main"
sleep 0.5
key space "take"
key Tab "to the pass button"
hold Return 2 "pass; the box comes up while the key is down"
shown "$box" || fail "the held key closed the outcome box"
key Return "OK"
shown "$box" && fail "the box stays"
hold Return 2 "next tour"
hold space 2 "take"
key ctrl+x "leave"
closed
stored 2 take pass next take
echo "PASS: three keys held two seconds each, three actions"
