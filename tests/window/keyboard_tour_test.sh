#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays three tours in the real game under X with the keyboard alone, as a person would: Space,
# Enter and the keypad's Enter on the focused button, Tab between buttons, the menu shortcuts,
# the three keys in the message boxes, the About box from the menu bar closed by one Return,
# Ctrl+X to leave. Then checks the exit code and what the store kept against the rules as
# zufta-sim plays them from the same seed.
# Usage: keyboard_tour_test.sh ZUFTA_AT_ROOT ZUFTA_SIM   (run inside xvfb-run)
set -euo pipefail
game=$1
sim=$2
seed=41
. "$(dirname "$0")/x11_game.sh"
# A box is closed: it has gone and the window has the keyboard again.
closes() {
  goes "$1"
  appears "$main"
}
appears "$main"
key space "take: the focused button at start"
key Tab "to the pass button"
key Return "pass"
appears "$box"
key space "OK"
closes "$box"
key ctrl+n "next tour"
key ctrl+t "take"
key ctrl+c "pass"
appears "$box"
key Return "OK"
closes "$box"
key KP_Enter "next tour: the keyboard is on «Следующий тур» after a pass"
key KP_Enter "take: the keyboard is on «Взять карту» in a new tour"
key Tab "to the pass button"
key KP_Enter "pass"
appears "$box"
key KP_Enter "OK"
closes "$box"
to_about
key Return "«О программе»"
appears "$about"
key Return "OK"
closes "$about"
key ctrl+x "leave"
closed
# Three decided tours, and the number of the tour the next start deals.
stored take pass next take pass next take pass
expect "Auto Move Change" 1
expect "Auto Tour Change" 0
expect "Show Messages" 1
echo "PASS: three tours by keyboard, the About box closed by one Return, exit code 0"
