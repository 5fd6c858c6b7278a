#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages say what the programs' help says: every option that `zufta --help` prints is
# documented in zufta(6), every command that `zufta-sim --help` prints and every option of each
# command's help in zufta-sim(6), and the reverse: nothing is documented that the help leaves out.
# An option is documented by a .TP tag of its section (OPTIONS for the program's own options, the
# command's .SS under DESCRIPTION for a command's) and stands in the command's SYNOPSIS lines.
# Usage: man_pages_test.sh ZUFTA ZUFTA_SIM ZUFTA_6 ZUFTA_SIM_6
set -euo pipefail
zufta=$1
zufta_sim=$2
zufta_page=$3
sim_page=$4
status=0
fail() { echo "FAIL: $*"; status=1; }

# The options of a help text, one a line: "  -h,--help   Print" (CLI11) and "  -h, --help  Show"
# (Qt), what stands before the description.
help_options() {
  sed -n 's/^ \{1,\}\(-[^ ].*\)$/\1/p' | sed 's/   *.*//' | tr ', ' '\n\n' |
    grep -E '^--?[A-Za-z]' | sort -u
}
# The commands of a CLI11 help text, from its "Subcommands:" list.
help_commands() {
  awk '/^[A-Za-z].*:$/ { on = ($0 == "Subcommands:"); next }
       on && /^  [a-z]/ { print $1 }' | sort -u
}
# The option words of roff lines (`\-\-seed`, `\-h`), one a line, as plain text.
roff_options() {
  tr ' "' '\n\n' | sed -n 's/^[[(]*\(\\-[^],)]*\).*/\1/p' | sed 's/\\-/-/g' |
    grep -E '^--?[A-Za-z]' | sort -u
}
# The .TP tags of one section of a page: "SH OPTIONS" or "SS trace".
section_tags() {  # PAGE SECTION
  awk -v want=".$2" '
    /^\.S[HS] / { on = ($0 == want || $0 == want " "); next }
    on && /^\.TP/ { tag = 1; next }
    on && tag { print; tag = 0 }' "$1"
}
# The SYNOPSIS lines of one command, from ".B NAME COMMAND" to the next .br; "" for the program.
synopsis() {  # PAGE PROGRAM COMMAND
  # Through the environment: awk -v would take the page's backslashes for escapes.
  HEAD=".B $2${3:+ $3}" awk '
    /^\.SH / { in_synopsis = ($0 == ".SH SYNOPSIS"); next }
    !in_synopsis { next }
    /^\.br/ { on = 0; next }
    $0 == ENVIRON["HEAD"] { on = 1; next }
    on' "$1"
}
# Both ways: what one side lists and the other lacks.
same() {  # WHAT LEFT-NAME LEFT RIGHT-NAME RIGHT
  local missing
  [ -n "$3" ] || fail "$1: $2 lists nothing; is the help's layout read right?"
  missing=$(comm -23 <(echo "$3") <(echo "$5"))
  [ -z "$missing" ] || fail "$1: in $2, not in $4: $(echo $missing)"
  missing=$(comm -13 <(echo "$3") <(echo "$5"))
  [ -z "$missing" ] || fail "$1: in $4, not in $2: $(echo $missing)"
}

# The game's help needs no display; its options are spelt alike in every language.
help=$(LC_ALL=C "$zufta" --help | help_options)
same "zufta" "zufta --help" "$help" "zufta(6) OPTIONS" \
  "$(section_tags "$zufta_page" "SH OPTIONS" | roff_options)"
same "zufta" "zufta --help" "$help" "zufta(6) SYNOPSIS" \
  "$(synopsis "$zufta_page" zufta "" | roff_options)"

sim_help=$("$zufta_sim" --help)
help=$(help_options <<<"$sim_help")
same "zufta-sim" "zufta-sim --help" "$help" "zufta-sim(6) OPTIONS" \
  "$(section_tags "$sim_page" "SH OPTIONS" | roff_options)"
same "zufta-sim" "zufta-sim --help" "$help" "zufta-sim(6) SYNOPSIS" \
  "$(synopsis "$sim_page" 'zufta\-sim' "" | roff_options)"
commands=$(help_commands <<<"$sim_help")
same "zufta-sim commands" "zufta-sim --help" "$commands" "zufta-sim(6) DESCRIPTION" \
  "$(awk '/^\.SH / { on = ($0 == ".SH DESCRIPTION") } on && /^\.SS / { print $2 }' "$sim_page" |
     sort -u)"
for command in $commands; do
  # Every command takes -h and --help; OPTIONS documents them once for all.
  help=$("$zufta_sim" "$command" --help | help_options | grep -vxE -- '-h|--help' || true)
  same "zufta-sim $command" "zufta-sim $command --help" "$help" "zufta-sim(6) .SS $command" \
    "$(section_tags "$sim_page" "SS $command" | roff_options)"
  same "zufta-sim $command" "zufta-sim $command --help" "$help" "zufta-sim(6) SYNOPSIS" \
    "$(synopsis "$sim_page" 'zufta\-sim' "$command" | roff_options)"
done

[ "$status" -eq 0 ] && echo "PASS: the manual pages and the help agree"
exit "$status"
