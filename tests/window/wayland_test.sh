#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays the real game natively under Wayland, in weston nested in Xvfb, as a person would: keys
# typed into weston's window reach the game through the compositor's own seat, and weston's own
# shortcuts ask for maximise (Super+Shift+M) and full screen (Super+Shift+F). Weston's debug
# stream of its scene graph tells where each window stands, its size, its stacking and its
# app_id; the game's protocol log (WAYLAND_DEBUG) tells what it asked the compositor. Checks that
# the game lives on through every request at its own size, widens by a card and back, that its
# outcome box is transient for the window and stands over it, and what the store kept against
# the rules as zufta-sim plays them from the same seed.
# Usage: wayland_test.sh ZUFTA_AT_ROOT ZUFTA_SIM QT_PLATFORM_PLUGINS
# Exits with 77 (skipped) and the reason when weston, Xvfb, xdotool or Qt's Wayland plug-in is
# missing (scripts/install-deps --test installs them).
set -euo pipefail
game=$1
sim=$2
platforms=$3

skip() {
  echo "SKIP: $1"
  exit 77
}
for tool in weston weston-debug xvfb-run xdotool xwininfo; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
compgen -G "$platforms/libqwayland-*.so" >/dev/null || skip "Qt's Wayland plug-in is not installed (qt6-wayland)"
if [ -z "${ZUFTA_WAYLAND_INNER:-}" ]; then
  ZUFTA_WAYLAND_INNER=1 exec xvfb-run -a -s "-screen 0 800x700x24" "$0" "$@"
fi

seed=30  # five cards under 21 in four takes: the row widens the window
work=$(mktemp -d)
chmod 700 "$work"
export XDG_RUNTIME_DIR=$work
export WAYLAND_DISPLAY=zufta-test
weston_pid=
pid=
# Ends process $1: asked first, and killed when it has not ended 10 seconds later, so that a
# process that hangs cannot hold the test past its failure.
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  [ -z "$pid" ] || stop "$pid"
  [ -z "$weston_pid" ] || stop "$weston_pid"
  rm -rf "$work"
}
trap cleanup EXIT
step=start
fail() {
  echo "FAIL: $1 (after: $step)"
  echo "--- weston"; tail -20 "$work/weston.log" 2>/dev/null || true
  echo "--- the game's last protocol lines"; tail -20 "$work/protocol.log" 2>/dev/null || true
  exit 1
}

# An output a little larger than the window: weston places every new window at a random spot of
# the output, and here any spot of the outcome box lies over the main window.
weston --backend=x11-backend.so --use-pixman --width=640 --height=600 --socket="$WAYLAND_DISPLAY" \
  --no-config --idle-time=0 --debug --log="$work/weston.log" &
weston_pid=$!

# Polls COMMAND for up to 30 seconds: every step waits for what it looks for, and a loaded
# machine running the sanitizer build is slow. COMMAND looks afresh each time: a function, not
# "test" over a value expanded once.
until_true() {
  local end=$((SECONDS + 30))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
until_true test -S "$work/$WAYLAND_DISPLAY" || fail "weston did not start"
until_true xwininfo -root -children >/dev/null 2>&1
weston_window=$(xwininfo -root -children | awk '/"Weston Compositor/ && !seen {print $1; seen = 1}')
[ -n "$weston_window" ] || fail "no window of weston on the X display"
xdotool windowfocus --sync "$weston_window" 2>/dev/null || true

QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$game" "$work/store" "$seed" >"$work/game.out" 2>"$work/protocol.log" &
pid=$!

scene() { weston-debug scene-graph 2>/dev/null; }
# The view of the top-level window titled $1: "LEFT TOP RIGHT BOTTOM ORDER APP_ID", ORDER counting
# the top-level windows from the top of the stack; nothing while it is not shown.
view() {
  scene | awk -v title="top-level window '$1' of " '
    /role xdg_toplevel/ {
      order++
      found = index($0, title) > 0
      if (found) { app = substr($0, index($0, title) + length(title)); sub(/,.*/, "", app) }
    }
    found && /position:/ && !seen { gsub(/[(),]|->/, " "); print $2, $3, $4, $5, order, app; seen = 1 }'
}
size() { view "$1" | awk '{print $3 - $1 "x" $4 - $2}'; }
sized_as() { [ "$(size "$1")" = "$2" ]; }
shown() { [ -n "$(view "$1")" ]; }
gone() { ! shown "$1"; }
alive() { kill -0 "$pid" 2>/dev/null || fail "the game has ended"; }
no_protocol_error() {
  if grep -q "wl_display@1.error" "$work/protocol.log"; then
    fail "the compositor ended the connection: $(grep -m1 'wl_display@1.error' "$work/protocol.log")"
  fi
}
key() {
  step="$1 ($2)"
  xdotool key "$1"
}
# Configure events of the top-level window $1 with a size: the compositor asking for one.
sized() { grep -c "xdg_toplevel@$1\.configure([1-9]" "$work/protocol.log" || true; }
# More such configures of the top-level window $1 than the $2 there were.
asked_since() { [ "$(sized "$1")" -gt "$2" ]; }
# True once the top-level window $1 has had a configure of 0 x 0 (the size is the window's own:
# the normal state) after its last configure with a size.
back_to_normal() {
  local at
  at=$(grep -n "xdg_toplevel@$1\.configure([1-9]" "$work/protocol.log" | tail -1 | cut -d: -f1)
  [ -n "$at" ] && tail -n +"$at" "$work/protocol.log" | grep -q "xdg_toplevel@$1\.configure(0, 0"
}
# Weston's shortcut KEY asks the window TITLE (top-level ID) for STATE. Weston must have asked,
# and the window be back in the normal state, alive, at SIZE.
compositor_asks() {  # KEY STATE TITLE ID SIZE
  local before
  before=$(sized "$4")
  key "$1" "$2 of $3"
  until_true asked_since "$4" "$before" || fail "weston never asked $3 for $2"
  until_true back_to_normal "$4" || fail "$3 did not come back from $2"
  until_true answered "$4" || fail "$3 never answered weston after $2"
  alive
  no_protocol_error
  until_true sized_as "$3" "$5" || fail "$3 is $(size "$3") after $2, not $5"
}
# The number of the top-level window titled $1 in the game's requests.
toplevel_of() {
  grep -o "xdg_toplevel@[0-9]*\.set_title(\"$1\")" "$work/protocol.log" | tail -1 | grep -o '@[0-9]*' | tr -d @
}
# The xdg_surface of the top-level window $1.
xdg_of() {
  grep -o "xdg_surface@[0-9]*\.get_toplevel(new id xdg_toplevel@$1)" "$work/protocol.log" |
    tail -1 | grep -o '^xdg_surface@[0-9]*'
}
# The game has taken in the compositor's last configure of the top-level window $1: it has
# acknowledged it, and what it shows from then on is its answer.
answered() {
  local xdg serial
  xdg=$(xdg_of "$1")
  serial=$(grep -o "$xdg\.configure([0-9]*)" "$work/protocol.log" | tail -1 |
    sed 's/.*(\([0-9]*\))/\1/')
  [ -n "$serial" ] && grep -q "$xdg\.ack_configure($serial)" "$work/protocol.log"
}
# The wl_surface of the top-level window $1, and whether it has the keyboard now: weston moves
# the keyboard to the window below only once a closed one has faded out.
surface_of() {
  grep -o "get_xdg_surface(new id $(xdg_of "$1"), wl_surface@[0-9]*)" "$work/protocol.log" |
    tail -1 | grep -o 'wl_surface@[0-9]*'
}
has_keyboard() {
  grep -E "wl_keyboard@[0-9]+\.(enter|leave)\(" "$work/protocol.log" | tail -1 | grep -q "enter([0-9]*, $1,"
}

main='Карточная игра "Зуфта"'
box='Результат'
until_true grep -q ready "$work/game.out" || fail "the game did not start"
until_true shown "$main" || fail "the window is not on the screen"
toplevel=$(toplevel_of "$main")
main_surface=$(surface_of "$toplevel")
# A click on the empty table, as a user gives a window the keyboard: weston does not always give
# it to a window mapped while its own X window was getting the focus.
read -r left top _ <<<"$(view "$main")"
xdotool mousemove $((left + 200)) $((top + 150)) click 1 mousemove 5 595
until_true has_keyboard "$main_surface" || fail "the window never had the keyboard"
app_id=$(view "$main" | awk '{print $6}')
# The dock finds the desktop entry, its icon and its name, by the app_id.
[ -f "$(dirname "$0")/../../packaging/$app_id.desktop.in" ] ||
  fail "app_id '$app_id' names no desktop entry in packaging/"
normal=$(size "$main")
wide="$((${normal%x*} + 71))x${normal#*x}"

key ctrl+t "take"
key ctrl+t "take"
key ctrl+t "take"
key ctrl+t "take: the fifth card"
until_true sized_as "$main" "$wide" || fail "the window is $(size "$main"), not one card wider: $wide"

compositor_asks super+shift+m maximised "$main" "$toplevel" "$wide"
compositor_asks super+shift+f "full screen" "$main" "$toplevel" "$wide"
compositor_asks super+shift+m maximised "$main" "$toplevel" "$wide"

# A size of the compositor's choosing: weston's resize grab (Super and the right button dragged
# from the window's lower right part), which sends a new size at every step of the drag.
step="a resize drag"
before=$(sized "$toplevel")
read -r left top right bottom _ <<<"$(view "$main")"
xdotool mousemove $((right - 40)) $((bottom - 40)) keydown super mousedown 3 \
  mousemove $((right + 20)) $((bottom + 10)) mousemove $((right + 60)) $((bottom + 40)) \
  mouseup 3 keyup super mousemove 5 595
until_true asked_since "$toplevel" "$before" || fail "weston never asked for a size"
until_true answered "$toplevel" || fail "the window never answered the resize drag"
alive
no_protocol_error
until_true sized_as "$main" "$wide" ||
  fail "the window is $(size "$main") after a resize drag, not $wide"

key ctrl+c "pass"
until_true shown "$box" || fail "no outcome box"
box_toplevel=$(toplevel_of "$box")
grep -q "xdg_toplevel@$box_toplevel\.set_parent(xdg_toplevel@$toplevel)" "$work/protocol.log" ||
  fail "the outcome box is not transient for the window"
read -r ml mt mr mb morder _ <<<"$(view "$main")"
read -r bl bt br bb border _ <<<"$(view "$box")"
[ "$border" -lt "$morder" ] || fail "the outcome box is below the window"
[ "$bl" -lt "$mr" ] && [ "$br" -gt "$ml" ] && [ "$bt" -lt "$mb" ] && [ "$bb" -gt "$mt" ] ||
  fail "the outcome box ($bl,$bt)-($br,$bb) is not over the window ($ml,$mt)-($mr,$mb)"
box_size=$(size "$box")
until_true has_keyboard "$(surface_of "$box_toplevel")" || fail "the outcome box never had the keyboard"
compositor_asks super+shift+m maximised "$box" "$box_toplevel" "$box_size"
key Return "OK"
until_true gone "$box" || fail "the outcome box stays"
until_true has_keyboard "$main_surface" || fail "the keyboard did not come back to the window"

key ctrl+n "next tour"
until_true sized_as "$main" "$normal" ||
  fail "the new tour left the window at $(size "$main"), not $normal"
key ctrl+x "leave"
until_true bash -c "! kill -0 $pid 2>/dev/null" || fail "the game did not close on Ctrl+X"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit code $status"
no_protocol_error

# What the decided tour leaves in the store, as the engine says.
counts=$("$sim" trace --seed "$seed" take take take take pass next --stored | tail -1)
value() { sed "s/.*\"$1\":\([0-9]*\).*/\1/" <<<"$counts"; }
wins=$(value YourWins)
losses=$(value ComputerWins)
file="$work/store/Software/Tarvik Software/Zufta/Statistic.reg"
expect() {
  grep -qx "\"$1\"=dword:$(printf '%08x' "$2")" "$file" || fail "$1 should be $2: $(cat "$file")"
}
expect ToursPlayed "$(value ToursPlayed)"
expect YourWins "$wins"
expect ComputerWins "$losses"
echo "PASS: a tour under weston by keyboard; maximised twice, full screen, a resize drag, the box" \
  "maximised: the window stayed $wide, the box $box_size over it; back to $normal; $wins won, $losses lost"
