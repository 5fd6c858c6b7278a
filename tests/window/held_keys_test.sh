#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keys held down on the real game under X, where the X server repeats a held key as a release
# and a press of one time stamp: each hold is one action, and a held key never plays on into
# another tour. Return held on the pass button while the outcome box comes up, then on the
# next tour button; Space held on the take button; the keypad's Enter held on the pass button
# while the outcome box comes up; Return held on «О программе» in the menu while the About box
# comes up. Each box stays up through the hold and closes on one fresh press. The store then
# holds two decided tours and the third on the table.
# Usage: held_keys_test.sh ZUFTA_AT_ROOT ZUFTA_SIM   (run inside xvfb-run)
set -euo pipefail
game=$1
sim=$2
seed=41
xset r on 2>/dev/null || true  # the server's auto-repeat, as a desktop has it
. "$(dirname "$0")/x11_game.sh"

# KEY held down for SECONDS at least, then let go.
hold() {  # KEY SECONDS WHAT
  step="$1 held $2 s ($3)"
  local end=$(($(now) + $2 * 1000000))
  xdotool keydown "$1"
  while [ "$(now)" -lt "$end" ]; do sleep 0.1; done
  xdotool keyup "$1"
}
# KEY held down while the box BOX comes up, and on for SECONDS in all: the box must come up
# while the key is down, stay up through the rest of the hold and after the key is let go (its
# repeats and its release reach the box), and close on one fresh press of KEY.
hold_over_box() {  # KEY SECONDS WHAT BOX
  step="$1 held $2 s ($3)"
  local end=$(($(now) + $2 * 1000000))
  xdotool keydown "$1"
  appears "$4"
  while [ "$(now)" -lt "$end" ]; do
    shown "$4" || fail "the held key closed the box '$4'"
    sleep 0.1
  done
  xdotool keyup "$1"
  stays "$4" 2 "the held key closed the box '$4'"
  key "$1" "OK: one fresh press"
  goes "$4"
  appears "$main"
}

appears "$main"
key space "take"
key Tab "to the pass button"
hold_over_box Return 2 "pass; the outcome box comes up while the key is down" "$box"
hold Return 2 "next tour"
hold space 2 "take"
key Tab "to the pass button"
hold_over_box KP_Enter 2 "pass; the outcome box comes up while the key is down" "$box"
to_about
hold_over_box Return 2 "«О программе»; the About box comes up while the key is down" "$about"
key ctrl+x "leave"
closed
stored take pass next take pass
echo "PASS: Return, Space and the keypad's Enter held two seconds each, one action each;" \
  "the outcome and About boxes stayed up through a held key and closed on one press"
