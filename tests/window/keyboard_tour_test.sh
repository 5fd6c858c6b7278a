#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays two tours in the real game under X with the keyboard alone, as a person would: Space and
# Enter on the focused button, Tab between buttons, the menu shortcuts, Enter and Space in the
# message boxes, Ctrl+X to leave. Then checks the exit code and what the store kept against the
# rules as zufta-sim plays them from the same seed.
# Usage: keyboard_tour_test.sh ZUFTA_AT_ROOT ZUFTA_SIM   (run inside xvfb-run)
set -euo pipefail
game=$1
sim=$2
seed=41
root=$(mktemp -d)
export QT_QPA_PLATFORM=xcb  # the suite may run the others offscreen

"$game" "$root" "$seed" 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$root"' EXIT

# Waits, a few seconds at most, for a window of that exact name to be shown or to be gone.
appears() {
  timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null ||
    { echo "FAIL: no window '$1' after: $step"; exit 1; }
}
goes() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "FAIL: window '$1' stays after: $step"
  exit 1
}
step=start
key() {
  step="$1 ($2)"
  xdotool key "$1"
  sleep 0.3
}
main='Карточная игра "Зуфта"'
box='Результат'
appears "$main"
sleep 0.5
key space "take: the focused button at start"
key Tab "to the pass button"
key Return "pass"
appears "$box"
key space "OK"
goes "$box"
key ctrl+n "next tour"
key ctrl+t "take"
key ctrl+c "pass"
appears "$box"
key Return "OK"
goes "$box"
key ctrl+x "leave"

for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the game did not close on Ctrl+X"
  kill "$pid"
  exit 1
fi
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: exit code $status"; exit 1; }

trace=$("$sim" trace --seed "$seed" take pass next take pass)
wins=$(grep -c '"outcome":"PlayerWon"' <<<"$trace" || true)
losses=$(grep -c '"outcome":"ComputerWon"' <<<"$trace" || true)
file="$root/Software/Tarvik Software/Zufta/Statistic.reg"
expect() {
  grep -qx "\"$1\"=dword:$(printf '%08x' "$2")" "$file" ||
    { echo "FAIL: $1 should be $2:"; cat "$file"; exit 1; }
}
# Two decided tours, and the number of the tour the next start deals.
expect ToursPlayed 3
expect YourWins "$wins"
expect ComputerWins "$losses"
expect "Auto Move Change" 1
expect "Auto Tour Change" 0
expect "Show Messages" 1
echo "PASS: two tours by keyboard, $wins won, $losses lost, exit code 0"
