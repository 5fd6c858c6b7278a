// SPDX-License-Identifier: GPL-3.0-or-later
#include "card.h"

#include <gtest/gtest.h>

#include <vector>

namespace zufta {
namespace {

// Each row's score is the sum of its cards' ValueTable points, and the rows check one another:
// EightCourtCards totals 20, so the ninth card adds 4 in NinthCardKing (24) and 11 in NinthCardAce
// (31).
struct ScoreCase {
  const char* name;
  std::vector<Card> cards;
  std::int32_t score;
};

// Test names carry the row name; print it in place of the raw bytes.
[[maybe_unused]] void PrintTo(const ScoreCase& row, std::ostream* os) {
  *os << row.name;
}

// Builds the hand through Append alone, so the hand's running score and held mask are kept as play
// keeps them rather than filled in directly.
Hand MakeHand(const std::vector<Card>& cards) {
  Hand hand;
  for (const Card c : cards) {
    hand.Append(c);
  }
  return hand;
}

class ScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreTest, SumsThePointValues) {
  EXPECT_EQ(Score(MakeHand(GetParam().cards)), GetParam().score);
}

INSTANTIATE_TEST_SUITE_P(
    Hands, ScoreTest,
    ::testing::Values(ScoreCase{"Empty", {}, 0}, ScoreCase{"TwoAcesNeverCountOne", {8, 17}, 22},
                      ScoreCase{"TenAndAceMakeTwentyOne", {31, 26}, 21},
                      ScoreCase{"CourtCardsCountTwoThreeFour", {5, 6, 7}, 9},
                      ScoreCase{"AllSixesCountSix", {0, 9, 18, 27}, 24},
                      ScoreCase{"EightCourtCards", {5, 14, 23, 32, 6, 15, 24, 33}, 20},
                      ScoreCase{"NinthCardKing", {5, 14, 23, 32, 6, 15, 24, 33, 7}, 24},
                      ScoreCase{"NinthCardAce", {5, 14, 23, 32, 6, 15, 24, 33, 8}, 31},
                      ScoreCase{"QueenAndFourKings", {6, 7, 16, 25, 34}, 19},
                      ScoreCase{"FourJacksThreeQueensSix", {5, 14, 23, 32, 15, 24, 33, 0}, 23}),
    [](const auto& info) { return std::string(info.param.name); });

// The table is indexed by card, and each card must be worth kRankPoints at its rank, so every suit
// repeats the same nine values; card 35 is checked as rank 8 of suit 3.
TEST(ValueTable, EverySuitRepeatsTheRankValues) {
  constexpr std::int32_t kRankPoints[] = {6, 7, 8, 9, 10, 2, 3, 4, 11};
  for (Card card = 0; card < kCardCount; ++card) {
    EXPECT_EQ(ValueTable[static_cast<std::size_t>(card)], kRankPoints[RankOf(card)]) << card;
  }
  EXPECT_EQ(SuitOf(35), 3);
  EXPECT_EQ(RankOf(35), 8);
}

// Clear resets only the count: slot 0 still holds 8, but Holds and Score look at the first count
// slots alone, so appending 0 overwrites slot 0 and the hand scores 6.
TEST(Hand, ClearingKeepsOldCardsInTheSlotsButScoresZero) {
  Hand hand = MakeHand({8, 17, 26});
  hand.Clear();
  EXPECT_EQ(Score(hand), 0);
  EXPECT_FALSE(hand.Holds(8)) << "cards beyond the count are not in the hand";
  EXPECT_EQ(hand.cards[0], 8);
  hand.Append(0);
  EXPECT_EQ(hand.cards[0], 0) << "the next card overwrites slot 0";
  EXPECT_EQ(Score(hand), 6);
}

// The running score and the mask must always say what the slots say, through any mix of
// appends and clears (a clear leaves old cards in the slots that must no longer count).
TEST(Hand, RunningScoreAndMaskFollowTheSlots) {
  Hand hand;
  // A fixed seed makes every step repeat exactly, so a failure message's step number can be
  // replayed.
  std::uint32_t lcg = 12345;
  for (int step = 0; step < 2000; ++step) {
    // A linear congruential step; the unsigned arithmetic wraps modulo 2^32.
    lcg = lcg * 1664525U + 1013904223U;
    const auto card = static_cast<Card>((lcg >> 8) % 36U);
    // The top four bits are zero on about one step in sixteen, which clears; a full hand also
    // clears, so the loop never relies on the ignored eleventh append.
    if ((lcg >> 28) == 0 || hand.count == Hand::kSlots) {
      hand.Clear();
    } else if (!hand.Holds(card)) {
      hand.Append(card);
    }
    std::int32_t sum = 0;
    std::uint64_t held = 0;
    for (std::int32_t i = 0; i < hand.count; ++i) {
      sum += ValueTable[static_cast<std::size_t>(hand.cards[static_cast<std::size_t>(i)])];
      held |= std::uint64_t{1} << hand.cards[static_cast<std::size_t>(i)];
    }
    ASSERT_EQ(Score(hand), sum) << "step " << step;
    ASSERT_EQ(hand.Held(), held) << "step " << step;
    for (Card c = 0; c < kCardCount; ++c) {
      ASSERT_EQ(hand.Holds(c), ((held >> c) & 1U) != 0) << "step " << step << ", card " << c;
    }
  }
}

// Ten appends fill kSlots; the eleventh is dropped without moving the count or setting its bit.
TEST(Hand, AppendingBeyondTheTenSlotsIsIgnored) {
  Hand hand = MakeHand({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  hand.Append(10);
  EXPECT_EQ(hand.count, Hand::kSlots);
  EXPECT_FALSE(hand.Holds(10));
}

}  // namespace
}  // namespace zufta
