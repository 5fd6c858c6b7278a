// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "game.h"

namespace zufta {
namespace {

// One row of the table: each side's score and number of cards, and the outcome DecideOutcome must
// return for exactly those four numbers.
struct OutcomeCase {
  const char* name;
  std::int32_t player_score, player_cards, computer_score, computer_cards;
  Outcome outcome;
};

// Test names carry the row name; print it in place of the raw bytes.
[[maybe_unused]] void PrintTo(const OutcomeCase& row, std::ostream* os) {
  *os << row.name;
}

class DecideOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// Each row goes straight through DecideOutcome; the suffix T1 to T6 in a row name marks the rule
// the row is meant to reach, and the rows without a suffix are all ties.
TEST_P(DecideOutcomeTest, FirstHoldingTestDecides) {
  const auto& c = GetParam();
  EXPECT_EQ(DecideOutcome(c.player_score, c.player_cards, c.computer_score, c.computer_cards),
            c.outcome);
}

// The rows fix how 22 counts: on two cards it beats 21 and a bust (PlayerAcesBeatTwentyOneT3), but
// on three cards it is a bust like any score over 21, so 22 on three against 23 on three is a tie
// of two busts.
INSTANTIATE_TEST_SUITE_P(
    Rows, DecideOutcomeTest,
    ::testing::Values(
        OutcomeCase{"PlayerAheadT1", 20, 3, 19, 3, Outcome::PlayerWon},
        OutcomeCase{"ComputerBustT2", 19, 2, 23, 3, Outcome::PlayerWon},
        OutcomeCase{"PlayerAcesBeatTwentyOneT3", 22, 2, 21, 2, Outcome::PlayerWon},
        OutcomeCase{"PlayerAcesBeatBustT3", 22, 2, 24, 3, Outcome::PlayerWon},
        OutcomeCase{"BothAcesTie", 22, 2, 22, 2, Outcome::Tie},
        OutcomeCase{"ComputerAheadT4", 17, 3, 19, 2, Outcome::ComputerWon},
        OutcomeCase{"PlayerBustT5", 24, 3, 18, 2, Outcome::ComputerWon},
        OutcomeCase{"ComputerAcesBeatTwentyOneT6", 21, 3, 22, 2, Outcome::ComputerWon},
        OutcomeCase{"ComputerAcesBeatThreeCardTwentyTwoT6", 22, 3, 22, 2, Outcome::ComputerWon},
        OutcomeCase{"ComputerAcesBeatBustT6", 25, 3, 22, 2, Outcome::ComputerWon},
        OutcomeCase{"EqualNineteenTie", 19, 3, 19, 3, Outcome::Tie},
        OutcomeCase{"EqualTwentyOneTie", 21, 3, 21, 2, Outcome::Tie},
        OutcomeCase{"BothBustTie", 25, 3, 23, 3, Outcome::Tie},
        OutcomeCase{"BothBustTwentyTwoOnThreeTie", 22, 3, 23, 3, Outcome::Tie},
        OutcomeCase{"ComputerTwentyTwoOnThreeIsBustT2", 20, 3, 22, 3, Outcome::PlayerWon},
        OutcomeCase{"PlayerAcesAgainstComputerBustOnTwoT3", 22, 2, 23, 2, Outcome::Tie}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zufta
