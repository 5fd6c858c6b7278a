# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that play the real game under X with xdotool. Starts the game ($game, a
# zufta-at-root) over a fresh store with seed $seed and gives the steps a test is written in.
export QT_QPA_PLATFORM=xcb  # the suite may run the others offscreen
root=$(mktemp -d)
"$game" "$root" "$seed" 2>/dev/null &
pid=$!
trap 'xdotool keyup Return space 2>/dev/null || true; kill "$pid" 2>/dev/null || true; rm -rf "$root"' EXIT

main='Карточная игра "Зуфта"'
box='Результат'
step=start
fail() { echo "FAIL: $1 after: $step"; exit 1; }
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# Waits, a few seconds at most, for a window of that exact name to be shown or to be gone.
appears() {
  timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null || fail "no window '$1'"
}
goes() {
  for _ in $(seq 200); do
    shown "$1" || return 0
    sleep 0.1
  done
  fail "window '$1' stays"
}
key() {  # KEY WHAT
  step="$1 ($2)"
  xdotool key "$1"
  sleep 0.3
}

# After Ctrl+X: the game has closed with exit code 0.
closed() {
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the game did not close"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "exit code $status"
}

# The store against the rules as zufta-sim plays ACTIONS from the same seed: TOURS played, and
# the wins and losses of the tours decided.
stored() {  # TOURS ACTION...
  local tours=$1 trace wins losses
  shift
  trace=$("$sim" trace --seed "$seed" "$@")
  wins=$(grep -c '"outcome":"PlayerWon"' <<<"$trace" || true)
  losses=$(grep -c '"outcome":"ComputerWon"' <<<"$trace" || true)
  file="$root/Software/Tarvik Software/Zufta/Statistic.reg"
  expect ToursPlayed "$tours"
  expect YourWins "$wins"
  expect ComputerWins "$losses"
}
expect() {
  grep -qx "\"$1\"=dword:$(printf '%08x' "$2")" "$file" ||
    { echo "FAIL: $1 should be $2:"; cat "$file"; exit 1; }
}
