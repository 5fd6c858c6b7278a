// SPDX-License-Identifier: GPL-3.0-or-later
#include "random_source.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine_fixture.h"

namespace zufta {
namespace {

using testing::StartedGame;

// Reads an entry as a signed 32-bit value so the expected table entries can be written as the
// signed numbers below.
std::int32_t Entry(const RandomState& state, std::size_t i) {
  return static_cast<std::int32_t>(state.table[i]);
}

// Seeding replaces the whole state: a j left at 7 comes back as 0, and k is set to 31.
TEST(SeedRandom, SeedZeroFillsTheTable) {
  RandomState state;
  state.j = 7;
  SeedRandom(state, 0);
  const std::array<std::int32_t, 5> head = {-417543858, -1918048688, -756516877, -920930016,
                                            705058332};
  const std::array<std::int32_t, 5> tail = {-924026064, -831800984, 2099794050, 298875648, -75024};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Entry(state, i), head[i]) << "entry " << i;
    EXPECT_EQ(Entry(state, 50 + i), tail[i]) << "entry " << 50 + i;
  }
  EXPECT_EQ(state.j, 0);
  EXPECT_EQ(state.k, 31);
}

struct SequenceCase {
  const char* name;
  std::uint32_t seed;
  std::array<std::int32_t, 5> outputs;
  // CandidateOf of each output; for seed 1000000000 these are also the first cards DrawCard
  // returns in the DrawCard test.
  std::array<std::int32_t, 5> candidates;
};

// Test names carry the row name; print it in place of the raw bytes.
[[maybe_unused]] void PrintTo(const SequenceCase& row, std::ostream* os) {
  *os << row.name;
}

class SequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceTest, FirstOutputsAndCandidates) {
  RandomState state;
  SeedRandom(state, GetParam().seed);
  for (std::size_t i = 0; i < 5; ++i) {
    const std::int32_t output = NextRandom(state);
    EXPECT_EQ(output, GetParam().outputs[i]) << "output " << i + 1;
    EXPECT_EQ(CandidateOf(output), GetParam().candidates[i]) << "candidate " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, SequenceTest,
    ::testing::Values(SequenceCase{"SeedZero",
                                   0,
                                   {1366368750, 1385561307, 497368351, 1539907896, -1016876479},
                                   {18, 3, 19, 12, 9}},
                      SequenceCase{"SeedOneBillion",
                                   1000000000,
                                   {-292340242, 717581531, -508754145, 376068408, 1471051329},
                                   {30, 11, 19, 24, 33}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NextRandom, NegativeOutputReducesAsUnsigned) {
  // The same output as the fifth SeedZero row, which gives candidate 9 there too.
  EXPECT_EQ(CandidateOf(-1016876479), 9);
}

// The table wraps after 55 outputs; the recurrence X[n] = X[n-24] - X[n-55] must hold across it.
TEST(NextRandom, FollowsTheLaggedRecurrenceAcrossTheWrap) {
  RandomState state;
  SeedRandom(state, 123456789);
  std::vector<std::uint32_t> x(55);
  // Lays the 55 entries out as the past of the sequence: x[0] is table[31] and x[54] is table[32],
  // so each new term is x[n-24] - x[n-55] in unsigned arithmetic, wrapping modulo 2^32.
  for (int m = -54; m <= 0; ++m) {
    x[static_cast<std::size_t>(m + 54)] = state.table[static_cast<std::size_t>((32 - m) % 55)];
  }
  for (int n = 1; n <= 300; ++n) {
    const std::uint32_t expected = x[x.size() - 24] - x[x.size() - 55];
    x.push_back(expected);
    ASSERT_EQ(static_cast<std::uint32_t>(NextRandom(state)), expected) << "output " << n;
    // This ties k to j: the sum equals (j + 31) % 55 only with k = 31 while j is under 24 and k =
    // -24 from then on.
    ASSERT_EQ(state.j + state.k, ((state.j + 31) % 55)) << "after output " << n;
  }
}

TEST(DrawCard, RefusesCardsInEitherHandAndPausesOnEveryAttempt) {
  // With seed 1000000000 the candidates run 30, 11, 19, 24, 33, 21, 12, then 21, 12, 14; draws
  // alternate between the hands, and each of the first seven is free at its first attempt, costing
  // one Sleep 10.
  StartedGame g(1000000000);
  g.game.SeedRandom();
  const Side sides[] = {Side::Player, Side::Computer};
  const std::array<Card, 7> first = {30, 11, 19, 24, 33, 21, 12};
  for (std::size_t i = 0; i < first.size(); ++i) {
    g.view.Clear();
    EXPECT_EQ(g.game.DrawCard(sides[i % 2]), first[i]);
    EXPECT_EQ(g.view.Count("Sleep 10"), 1);
  }
  g.view.Clear();
  EXPECT_EQ(g.game.DrawCard(Side::Player), 14) << "21 and 12 are refused as already dealt";
  EXPECT_EQ(g.view.effects, (std::vector<std::string>{"Sleep 10", "Sleep 10", "Sleep 10"}));
  // Four draws went to the player before the eighth and three to the computer.
  EXPECT_EQ(g.game.State().player.count, 5);
  EXPECT_EQ(g.game.State().computer.count, 3);
}

TEST(DrawCard, CardsOfAnEarlierTourCanComeAgainAtOnce) {
  StartedGame g;
  testing::StackDeck(g.game.Random(), {8, 17, 8});
  EXPECT_EQ(g.game.DrawCard(Side::Player), 8);
  EXPECT_EQ(g.game.DrawCard(Side::Computer), 17);
  g.game.State().phase = Phase::Finished;  // as once the tour has been counted
  // NewTour leaves both hands empty, so the second 8 is taken at its first attempt with a single
  // Sleep.
  g.game.NewTour();
  g.view.Clear();
  EXPECT_EQ(g.game.DrawCard(Side::Player), 8);
  EXPECT_EQ(g.view.Count("Sleep"), 1);
}

TEST(SeedRandom, SameClockSecondGivesTheSameCards) {
  // Both games start from the same clock second; clearing the player's hand after each draw keeps
  // earlier cards from being refused, so the two runs must match draw for draw.
  StartedGame a(1765600000);
  StartedGame b(1765600000);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(a.game.DrawCard(Side::Player), b.game.DrawCard(Side::Player));
    a.game.State().player.Clear();
    b.game.State().player.Clear();
  }
}

}  // namespace
}  // namespace zufta
