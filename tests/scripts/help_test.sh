#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every script of the project (scripts/, bench/, .ci/) answers -h and --help with its usage on
# standard output and status 0, and refuses an unknown argument with the same text on standard
# error and a non-zero status, in both cases before doing anything: the programs a script would
# run to install, build, fetch or make folders are stand-ins that record their call and fail,
# and the test fails when one was called.
# Usage: help_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

stubs=$work/stubs
mkdir "$stubs"
for program in sudo apt apt-get dpkg dpkg-query dpkg-buildpackage dpkg-source debootstrap \
               lintian chroot mount umount install mkdir mktemp rm cp cmake ctest make ninja \
               g++ c++ clang xvfb-run Xvfb wine wine64 wineserver wineboot makensis xdotool \
               weston openbox import git localedef; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\necho "stand-in: %s was called" >&2\nexit 97\n' \
    "$program" "$work/calls" "$program" >"$stubs/$program"
  chmod +x "$stubs/$program"
done

# Every executable file with a #! line, so that a new script is held to this too.
scripts=()
for file in "$source_dir"/scripts/* "$source_dir"/bench/* "$source_dir"/.ci/*; do
  [ -f "$file" ] && [ -x "$file" ] && [ "$(head -c2 "$file")" = '#!' ] && scripts+=("$file")
done
[ ${#scripts[@]} -ge 10 ] ||
  { echo "FAIL: only ${#scripts[@]} scripts found in $source_dir"; exit 1; }

status=0
fail() { echo "FAIL: $*"; status=1; }
run() {  # SCRIPT ARGUMENT -> $code, $work/out, $work/err; from a folder of its own
  rm -f "$work/calls"
  code=0
  (cd "$work" && PATH=$stubs:$PATH "$1" "$2" </dev/null >"$work/out" 2>"$work/err") || code=$?
  if [ -s "$work/calls" ]; then
    fail "${1#"$source_dir"/} $2 ran: $(head -3 "$work/calls" | tr '\n' ';')"
  fi
}

for script in "${scripts[@]}"; do
  name=${script#"$source_dir"/}
  run "$script" --help
  [ "$code" -eq 0 ] || fail "$name --help: status $code: $(head -3 "$work/err")"
  [ ! -s "$work/err" ] || fail "$name --help wrote to standard error: $(head -3 "$work/err")"
  head -1 "$work/out" | grep -q "^Usage: $name" || fail "$name --help: no 'Usage: $name' line"
  grep -q -- '-h, --help' "$work/out" || fail "$name --help does not name -h, --help"
  cp "$work/out" "$work/help"

  run "$script" -h
  [ "$code" -eq 0 ] || fail "$name -h: status $code"
  cmp -s "$work/out" "$work/help" || fail "$name -h and --help differ"

  run "$script" --no-such-option
  [ "$code" -ne 0 ] || fail "$name --no-such-option: status 0"
  [ ! -s "$work/out" ] || fail "$name --no-such-option wrote to standard output"
  grep -qF -- "$(head -1 "$work/help")" "$work/err" ||
    fail "$name --no-such-option: the usage is not on standard error"
  grep -q -- "--no-such-option" "$work/err" ||
    fail "$name --no-such-option: the refusal does not name the argument"
done

[ "$status" -eq 0 ] &&
  echo "PASS: ${#scripts[@]} scripts answer --help and -h, and refuse an unknown argument"
exit "$status"
