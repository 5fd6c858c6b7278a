# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that play the real game under X with xdotool. Starts the game ($game, a
# zufta-at-root) over a fresh store with seed $seed and gives the steps a test is written in.
# Every step waits for what it looks for, up to $patience seconds: a loaded machine running the
# sanitizer build is slow, and slow must not read as wrong.
export QT_QPA_PLATFORM=xcb  # the suite may run the others offscreen
patience=30
root=$(mktemp -d)
"$game" "$root" "$seed" 2>/dev/null &
pid=$!
trap 'xdotool keyup Return KP_Enter space 2>/dev/null || true; kill "$pid" 2>/dev/null || true
      rm -rf "$root"' EXIT

main='Карточная игра "Зуфта"'
box='Результат'
about='О программе'
step=start
fail() { echo "FAIL: $1 after: $step"; exit 1; }

# Runs COMMAND until it succeeds, for $patience seconds at most.
within() {
  local end=$((SECONDS + patience))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
# Microseconds since the epoch, for spans of a few seconds that whole seconds would cut short.
now() { echo "${EPOCHREALTIME//[.,]/}"; }
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
shown() { [ -n "$(window_of "$1")" ]; }
gone() { ! shown "$1"; }
# The window of that exact name is shown and has the keyboard: a key typed now reaches it.
has_keyboard() {
  local window
  window=$(window_of "$1")
  [ -n "$window" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]
}
appears() { within has_keyboard "$1" || fail "no window '$1' with the keyboard"; }
goes() { within gone "$1" || fail "window '$1' stays"; }
# The window stays shown for SECONDS. What would close it has been sent already, but nothing
# tells when the game has taken it in: an absence can only be watched for a while.
stays() {  # NAME SECONDS WHY
  local end=$(($(now) + $2 * 1000000))
  while [ "$(now)" -lt "$end" ]; do
    shown "$1" || fail "$3"
    sleep 0.1
  done
}
key() {  # KEY WHAT
  step="$1 ($2)"
  xdotool key "$1"
}
# The keyboard's way to «Помощь» → «О программе»: Alt to the menu bar, across, and down into it.
to_about() {
  key alt "the menu bar"
  key Right "«Опции»"
  key Right "«Помощь»"
  key Down "«О программе»"
}

# After Ctrl+X: the game has closed with exit code 0.
ended() { ! kill -0 "$pid" 2>/dev/null; }
closed() {
  within ended || fail "the game did not close"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "exit code $status"
}

# The store against the rules as zufta-sim plays ACTIONS from the same seed: the engine says what
# the decided tours leave in it (the tours count with the tour on the table, the wins).
stored() {  # ACTION...
  local counts
  counts=$("$sim" trace --seed "$seed" "$@" --stored | tail -1)
  file="$root/Software/Tarvik Software/Zufta/Statistic.reg"
  expect ToursPlayed "$(sed 's/.*"ToursPlayed":\([0-9]*\).*/\1/' <<<"$counts")"
  expect YourWins "$(sed 's/.*"YourWins":\([0-9]*\).*/\1/' <<<"$counts")"
  expect ComputerWins "$(sed 's/.*"ComputerWins":\([0-9]*\).*/\1/' <<<"$counts")"
}
expect() {
  grep -qx "\"$1\"=dword:$(printf '%08x' "$2")" "$file" ||
    { echo "FAIL: $1 should be $2:"; cat "$file"; exit 1; }
}
