// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zufta {
namespace {

// One-letter outcomes keep the rows of StreakTest short enough to read as a sequence of tours.
constexpr Outcome W = Outcome::PlayerWon;
constexpr Outcome L = Outcome::ComputerWon;
constexpr Outcome T = Outcome::Tie;

// The tours of a row, in order, and what the totals come to after them.
struct StreakCase {
  const char* name;
  std::vector<Outcome> outcomes;
  // Signed: as the rows show, a run of wins counts up, a loss right after wins gives -1, and a tie
  // sets it back to 0.
  std::int32_t streak;
  std::int32_t longest_wins;
  std::int32_t longest_losses;
  std::int64_t wins;
  std::int64_t losses;
  std::int64_t ties;
};
[[maybe_unused]] void PrintTo(const StreakCase& row, std::ostream* os) {
  *os << row.name;
}
class StreakTest : public ::testing::TestWithParam<StreakCase> {};

TEST_P(StreakTest, CountsAndStreaks) {
  const StreakCase& row = GetParam();
  PlayerTotals totals;
  for (const Outcome outcome : row.outcomes) {
    // Each outcome goes in as a summary with time 0; counts and streaks depend only on the order
    // of outcomes.
    totals.Add({0, outcome});
  }
  EXPECT_EQ(totals.tours, static_cast<std::int64_t>(row.outcomes.size()));
  EXPECT_EQ(totals.wins, row.wins);
  EXPECT_EQ(totals.losses, row.losses);
  EXPECT_EQ(totals.ties, row.ties);
  EXPECT_EQ(totals.streak, row.streak);
  EXPECT_EQ(totals.longest_wins, row.longest_wins);
  EXPECT_EQ(totals.longest_losses, row.longest_losses);
}

// Worked row: L, W, W, W, W, L, L, W, W has a best winning run of 4 and a best losing run of 2,
// ends on two wins so the streak is 2, and totals 6 wins and 3 losses.
INSTANTIATE_TEST_SUITE_P(
    Rows, StreakTest,
    ::testing::Values(
        StreakCase{"NoTours", {}, 0, 0, 0, 0, 0, 0},
        StreakCase{"ThreeWinsThenALoss", {W, W, W, L}, -1, 3, 1, 3, 1, 0},
        StreakCase{"ATieEndsAWinningStreak", {W, W, T, W}, 1, 2, 0, 3, 0, 1},
        StreakCase{"ATieEndsALosingStreak", {L, L, L, T}, 0, 0, 3, 0, 3, 1},
        StreakCase{"TheLongestIsKeptAfterItEnds", {L, W, W, W, W, L, L, W, W}, 2, 4, 2, 6, 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds a record by appending the cards to each hand in the order given; no decisions are filled
// in.
TourRecord Dealt(std::vector<Card> player, std::vector<Card> computer, Outcome outcome) {
  TourRecord tour;
  for (const Card c : player) {
    tour.player.Append(c);
  }
  for (const Card c : computer) {
    tour.computer.Append(c);
  }
  tour.outcome = outcome;
  return tour;
}

TEST(Summarize, TwentyOneAndPairsOfAcesAreThePlayersOwn) {
  // Cards are suit * 9 + rank with ranks six to ace as 0 to 8: 4 is the ten of spades, 8 and 17
  // the aces of spades and hearts, so the player's {4, 8} is 21 on two cards and {8, 17} the pair
  // of aces.
  EXPECT_TRUE(Summarize(Dealt({4, 8}, {0, 1}, W)).twenty_one);         // ten and ace
  EXPECT_FALSE(Summarize(Dealt({0, 1}, {4, 8}, L)).twenty_one);        // the computer's 21
  EXPECT_TRUE(Summarize(Dealt({8, 17}, {0, 1}, W)).pair_of_aces);      // two aces, 22
  EXPECT_FALSE(Summarize(Dealt({5, 8, 17}, {0, 1}, L)).pair_of_aces);  // aces after a jack
  EXPECT_FALSE(Summarize(Dealt({8, 17}, {26, 35}, T)).twenty_one);
}

TEST(Summarize, TheBetterMovesAndWhatTheOthersGaveAway) {
  TourRecord tour = Dealt({4, 1, 0}, {3, 12}, L);
  // A take at 17 where the pass was better by 0.21 wins; then a pass, the better move.
  tour.decisions[0] = {Move::Take, 17, Move::Pass, {0.2, 0.75, 0.05}, {0.41, 0.59, 0}};
  tour.decisions[1] = {Move::Pass, 19, Move::Pass, {0.1, 0.85, 0.05}, {0.6, 0.4, 0}};
  tour.decision_count = 2;
  const TourSummary summary = Summarize(tour);
  EXPECT_EQ(summary.decisions, 2);
  // Only the second decision matched the better move, so one of two counts; two identical tours
  // then give an accuracy of 2 of 4 = 0.5 and 0.21 twice = 0.42 wins thrown away.
  EXPECT_EQ(summary.better, 1);
  EXPECT_NEAR(summary.wins_lost, 0.21, 1e-6);
  PlayerTotals totals;
  totals.Add(summary);
  totals.Add(summary);
  EXPECT_DOUBLE_EQ(totals.Accuracy(), 0.5);
  EXPECT_NEAR(totals.wins_lost, 0.42, 1e-6);
}

// Tour i falls at first + step * i and is a win when i is a multiple of 3, so n tours hold ceil(n
// / 3) wins: 64 of 192, 17 of the first 50.
std::vector<TourSummary> Tours(std::int64_t first, std::int64_t step, int count) {
  std::vector<TourSummary> tours;
  for (int i = 0; i < count; ++i) {
    tours.push_back({first + step * i, i % 3 == 0 ? W : L});
  }
  return tours;
}

TEST(WinRateOverTime, ByDayOnceTheToursSpanAWeek) {
  constexpr std::int64_t kDay = 86400;
  // Tours an hour apart over eight days, from 23:30 UTC: at UTC+1 the first is on the next day.
  const auto tours = Tours(20000 * kDay + 23 * 3600 + 1800, 3600, 8 * 24);
  // In UTC the 23:30 tour sits alone on day 20000, then each later day holds 24 tours, the first
  // of them tour 2 counted from 1; 1 + 7 * 24 = 169 leaves 23 tours for a ninth day.
  const RateSeries utc = WinRateOverTime(tours, 0);
  ASSERT_TRUE(utc.by_day);
  ASSERT_EQ(utc.points.size(), 9u);
  EXPECT_EQ(utc.points[0].day, 20000);
  EXPECT_EQ(utc.points[0].tours, 1);
  EXPECT_EQ(utc.points[1].tours, 24);
  EXPECT_EQ(utc.points[1].first_tour, 2);
  const RateSeries east = WinRateOverTime(tours, 3600);
  EXPECT_EQ(east.points[0].day, 20001);
  EXPECT_EQ(east.points[0].tours, 24);
  std::int64_t all = 0;
  std::int64_t wins = 0;
  for (const RatePoint& p : east.points) {
    all += p.tours;
    wins += p.wins;
  }
  EXPECT_EQ(all, 8 * 24);
  EXPECT_EQ(wins, 64);
}

TEST(WinRateOverTime, ByBlocksOfToursWhenDaysAreFew) {
  // 35 tours a minute apart fall within one day, so the series goes by blocks of at least 10:
  // 1-10, 11-20, 21-30 and 31-35.
  const RateSeries few = WinRateOverTime(Tours(0, 60, 35), 0);
  EXPECT_FALSE(few.by_day);
  ASSERT_EQ(few.points.size(), 4u);  // blocks of 10 at the least
  EXPECT_EQ(few.points[3].first_tour, 31);
  EXPECT_EQ(few.points[3].tours, 5);
  // 1000 tours make 20 blocks of 50; the first block wins at i = 0, 3, ..., 48, that is 17 times.
  const RateSeries many = WinRateOverTime(Tours(0, 1, 1000), 0);
  EXPECT_EQ(many.points.size(), 20u);
  EXPECT_EQ(many.points[0].tours, 50);
  EXPECT_DOUBLE_EQ(many.points[0].WinRate(), 17.0 / 50.0);
  EXPECT_TRUE(WinRateOverTime({}, 0).points.empty());
}

}  // namespace
}  // namespace zufta
