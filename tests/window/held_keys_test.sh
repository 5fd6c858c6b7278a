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
root=$(mktemp -d)
export QT_QPA_PLATFORM=xcb

xset r on 2>/dev/null || true  # the server's auto-repeat, as a desktop has it
"$game" "$root" "$seed" 2>/dev/null &
pid=$!
trap 'xdotool keyup Return space 2>/dev/null || true; kill "$pid" 2>/dev/null || true; rm -rf "$root"' EXIT

step=start
fail() { echo "FAIL: $1 after: $step"; exit 1; }
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
appears() {
  timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null || fail "no window '$1'"
}
hold() {  # KEY SECONDS WHAT
  step="$1 held $2 s ($3)"
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
  sleep 0.5
}
key() {
  step="$1 ($2)"
  xdotool key "$1"
  sleep 0.4
}
main='Карточная игра "Зуфта"'
box='Результат'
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

for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the game did not close"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit code $status"

trace=$("$sim" trace --seed "$seed" take pass next take)
wins=$(grep -c '"outcome":"PlayerWon"' <<<"$trace" || true)
losses=$(grep -c '"outcome":"ComputerWon"' <<<"$trace" || true)
file="$root/Software/Tarvik Software/Zufta/Statistic.reg"
expect() {
  grep -qx "\"$1\"=dword:$(printf '%08x' "$2")" "$file" ||
    { echo "FAIL: $1 should be $2:"; cat "$file"; exit 1; }
}
expect ToursPlayed 2
expect YourWins "$wins"
expect ComputerWins "$losses"
echo "PASS: three keys held two seconds each, three actions"
