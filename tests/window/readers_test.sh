#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A tour of the real game as a screen reader follows it: under Xvfb, in a private D-Bus session
# with the AT-SPI registry, records the events that make Orca speak and the accessibility tree,
# and checks them (readers.py), the status bar's notice of a damaged journal line among them; then
# that a practice dealt from the statistics window by keys is heard; then that the language
# follows the environment. Skipped, with the
# reason, where the AT-SPI packages are missing. Each step waits, up to 30 seconds, for what it
# looks for: the window with the keyboard, the events the last key makes heard, the game ended.
# Usage: readers_test.sh ZUFTA_AT_ROOT ZUFTA_SIM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=${PYTHON:-/usr/bin/python3}
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher=$candidate && break
done
missing=()
"$python" -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
[ -n "$launcher" ] || missing+=(at-spi2-core)
command -v dbus-run-session >/dev/null || missing+=(dbus)
command -v xvfb-run >/dev/null || missing+=(xvfb)
command -v xdotool >/dev/null || missing+=(xdotool)
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: the screen reader test needs ${missing[*]} (scripts/install-deps --test)"
  exit 77
fi

if [ -z "${ZUFTA_READERS_INNER:-}" ]; then
  export ZUFTA_READERS_INNER=1 PYTHON="$python"
  exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- "$0" "$@"
fi

game=$1
sim=$2
seed=41
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
"$launcher" --launch-immediately >/dev/null 2>&1 &
pids+=($!)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb

# Without message boxes the outcome is announced; the pass is the player's own.
folder="$work/root/Software/Tarvik Software/Zufta"
mkdir -p "$folder"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tarvik Software\\Zufta\\Statistic]\n%s\n%s\n' \
  '"ToursPlayed"=dword:00000005' '"Show Messages"=dword:00000000' \
  >"$folder/Statistic.reg"
# The player's journal with a line that cannot be read: the status bar says so, and readers hear it.
mkdir -p "$work/root/own/zufta"
printf 'Zufta journal 1 0123456789abcdef\ntour cut off\n' >"$work/root/own/zufta/Journal.txt"

# Runs COMMAND until it succeeds, for 30 seconds at most.
within() {
  local end=$((SECONDS + 30))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
# The game's window (of process PID) is shown and has the keyboard: a key typed now reaches it.
has_keyboard() {  # PID
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) &&
    xdotool search --all --onlyvisible --pid "$1" --classname zufta-at-root 2>/dev/null |
    grep -qx "$focus"
}
ended() { ! kill -0 "$1" 2>/dev/null; }
readers() { "$python" "$here/readers.py" "$@"; }

"$python" "$here/readers.py" listen "$work/events.jsonl" 2>"$work/listen.err" &
listener=$!
pids+=($listener)
within test -f "$work/events.jsonl.ready" ||
  { echo "FAIL: no AT-SPI listener"; cat "$work/listen.err"; exit 1; }

# The game in Russian, whatever the suite's locale.
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=ru_RU.UTF-8 "$game" "$work/root" "$seed" 2>/dev/null &
pid=$!
pids+=($pid)
within has_keyboard "$pid" || { echo "FAIL: the window never had the keyboard"; exit 1; }
readers heard "$work/events.jsonl" active
"$sim" trace --seed "$seed" take >"$work/take.jsonl"
"$sim" trace --seed "$seed" take pass >"$work/trace.jsonl"
xdotool key ctrl+t
readers heard "$work/events.jsonl" said "$work/take.jsonl"
readers tree "$work/tree.json"
xdotool key ctrl+c
readers heard "$work/events.jsonl" said "$work/trace.jsonl"
xdotool key ctrl+n
# The keyboard moved to the next tour after the pass, and to taking in the new tour.
readers heard "$work/events.jsonl" focus "Следующий тур" "Взять карту"
xdotool key ctrl+q
within ended "$pid" || { echo "FAIL: Ctrl+Q did not end the game"; exit 1; }
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: Ctrl+Q left with exit code $status"; exit 1; }
# The fifth tour went on from the store, the pass lost it, Ctrl+N started the sixth.
grep -q '"ToursPlayed"=dword:00000006' "$folder/Statistic.reg" ||
  { echo "FAIL: Ctrl+Q did not save the statistics"; cat "$folder/Statistic.reg"; exit 1; }
kill "$listener"
wait "$listener" || true
readers check "$work/events.jsonl" "$work/tree.json" "$work/trace.jsonl"

# The tour just played, dealt again from the statistics window by keys: Ctrl+S opens it on the
# newest tour, Tab reaches «Сыграть эту раздачу ещё раз», Enter deals it; the practice is heard.
"$python" "$here/readers.py" listen "$work/practice.jsonl" 2>"$work/listen.err" &
listener=$!
pids+=($listener)
within test -f "$work/practice.jsonl.ready" ||
  { echo "FAIL: no AT-SPI listener"; cat "$work/listen.err"; exit 1; }
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=ru_RU.UTF-8 "$game" "$work/root" "$seed" 2>/dev/null &
pid=$!
pids+=($pid)
within has_keyboard "$pid" || { echo "FAIL: the window never had the keyboard"; exit 1; }
xdotool key ctrl+s
readers heard "$work/practice.jsonl" active "Статистика"
xdotool key Tab
readers heard "$work/practice.jsonl" focus "Сыграть эту раздачу ещё раз"
xdotool key Return
readers heard "$work/practice.jsonl" notice "Повтор раздачи $seed-"
xdotool key ctrl+q
within ended "$pid" || { echo "FAIL: Ctrl+Q did not end the game"; exit 1; }
kill "$listener"
wait "$listener" || true
echo "PASS: the practice dealt from the statistics window is heard"

# The language follows the environment: English only where it asks for English.
language() {  # EXPECTED_TITLE EXPECTED_BUTTON ENV...
  local title=$1 button=$2
  shift 2
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "$@" "$game" "$work/root" "$seed" 2>/dev/null &
  local p=$!
  pids+=($p)
  within has_keyboard "$p" || { echo "FAIL: under $* the window never had the keyboard"; exit 1; }
  readers names "$title" "$button" >"$work/names.txt" ||
    { echo "FAIL: under $* the window is not '$title' with '$button':"; cat "$work/names.txt"; exit 1; }
  xdotool key ctrl+q
  wait "$p" || true
}
language 'Card game "Zufta"' 'Take a card' LANG=en_US.UTF-8
language 'Card game "Zufta"' 'Take a card' LANG=de_DE.UTF-8 LANGUAGE=de:en
language 'Карточная игра "Зуфта"' 'Взять карту' LANG=ru_RU.UTF-8
language 'Карточная игра "Зуфта"' 'Взять карту' LANG=C.UTF-8 LANGUAGE=en
language 'Карточная игра "Зуфта"' 'Взять карту' LC_ALL=POSIX LANG=en_US.UTF-8
echo "PASS: English under en_US and de:en, Russian under ru_RU, C with LANGUAGE=en and POSIX"

