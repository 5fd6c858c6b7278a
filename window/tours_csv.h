// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's tours as a CSV table, one row a tour, for a spreadsheet or a script. Its columns
// are a file format: named in English, never translated, and never renamed.
//
//   time             when the tour was decided, UTC, ISO 8601 ("2026-12-14T10:31:07Z")
//   deal             the deal, "seed-draws" ("1765707000-118"): zufta-sim trace --deal deals it
//   your_cards       the player's cards in the order dealt, "10H 6S 7C"
//   computer_cards   the computer's, the same way
//   your_score       the player's points
//   computer_score   the computer's points
//   outcome          won, lost or tie, for the player
//   hint             1 when the hint was on, else 0
//   decisions        the moves made where both were open
//   better_decisions those of them that were the better move
//   wins_lost        the wins the others gave away in expectation, at most 1 a decision (a
//                    little below 0 where the better move by its edge wins less often)
//   moves            each decision as the journal keeps it, "t16P p17P": the move made (t, p) at
//                    a score, then the better move (T, P)
//
// No field holds a comma, a quote or a line break, so none is quoted.

#include <string>

#include "tour_record.h"

namespace zufta::window {

// The first line, "time,deal,...", '\n' at its end.
[[nodiscard]] std::string CsvHeader();
// One tour's line, '\n' at its end.
[[nodiscard]] std::string CsvRow(const TourRecord& tour);

}  // namespace zufta::window
