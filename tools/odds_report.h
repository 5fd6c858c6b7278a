// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// `zufta-sim odds`: the exact odds as a table or a JSON document, and the hand it is asked about.

#include <string>
#include <vector>

#include "odds.h"

namespace zufta::tools {

// A hand as written on the command line: cards rank then suit (ranks 6 7 8 9 10 J Q K A, suits
// S H D C, either case), 1 to 9 distinct cards separated by commas.
struct ParsedHand {
  std::vector<Card> cards;
  std::string error;  // empty when the hand is good, else one line naming the fault
};
[[nodiscard]] ParsedHand ParseHand(const std::string& text);

// "10H", "AS": the form ParseHand reads.
[[nodiscard]] std::string CardName(Card card);

// The standing rules and the best play from a tour's start.
[[nodiscard]] std::string TourTable(const TourOdds& tour);
[[nodiscard]] std::string TourJson(const TourOdds& tour);

// Take against pass for one hand, and the advice.
[[nodiscard]] std::string HandTable(const std::vector<Card>& cards, const MoveOdds& odds);
[[nodiscard]] std::string HandJson(const std::vector<Card>& cards, const MoveOdds& odds);

}  // namespace zufta::tools
