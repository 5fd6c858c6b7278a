// SPDX-License-Identifier: GPL-3.0-or-later
#include "odds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine_fixture.h"

namespace zufta {
namespace {

// Cards by rank and suit: ranks six .. ace are 0 .. 8, suits spades, hearts, diamonds, clubs.
constexpr Card C(std::int32_t rank, std::int32_t suit) {
  return suit * 9 + rank;
}
constexpr std::int32_t kSix = 0, kNine = 3, kTen = 4, kJack = 5, kQueen = 6, kKing = 7, kAce = 8;
constexpr std::int32_t kS = 0, kH = 1, kD = 2, kC = 3;

constexpr double kExact = 1e-12;

void ExpectOdds(const Odds& got, const Odds& want, const char* what, double within = kExact) {
  EXPECT_NEAR(got.win, want.win, within) << what;
  EXPECT_NEAR(got.loss, want.loss, within) << what;
  EXPECT_NEAR(got.tie, want.tie, within) << what;
}

// A move that must be refused, open with any odds, or open with the odds worked out by hand.
struct Expect {
  enum Kind { Refused, Open, Exactly } kind;
  Odds odds{};
};
constexpr Expect kRefused{Expect::Refused};
constexpr Expect kOpen{Expect::Open};
constexpr Expect Exactly(double win, double loss, double tie) {
  return {Expect::Exactly, {win, loss, tie}};
}

// The computer draws both remaining aces, of 34 cards, as its two first cards.
constexpr double kOtherPair = 2.0 / 34.0 * 1.0 / 33.0;

struct HandCase {
  const char* name;
  std::vector<Card> cards;
  Expect take;
  Expect pass;
  std::optional<Move> advice;
};

[[maybe_unused]] void PrintTo(const HandCase& row, std::ostream* os) {
  *os << row.name;
}

void Check(const std::optional<Odds>& got, const Expect& want, const char* what) {
  ASSERT_EQ(got.has_value(), want.kind != Expect::Refused) << what;
  if (got) {
    EXPECT_NEAR(got->win + got->loss + got->tie, 1.0, kExact) << what;
    if (want.kind == Expect::Exactly) {
      ExpectOdds(*got, want.odds, what);
    }
  }
}

class HandOddsTest : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandOddsTest, OpenMovesTheirOddsAndTheAdvice) {
  const HandCase& row = GetParam();
  OddsCalculator odds;
  const MoveOdds got = odds.ForHand(row.cards);
  Check(got.take, row.take, "take");
  Check(got.pass, row.pass, "pass");
  EXPECT_EQ(got.advice, row.advice);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HandOddsTest,
    ::testing::Values(
        HandCase{"PairOfAcesLosesOnlyToTheOtherPair",
                 {C(kAce, kS), C(kAce, kH)},
                 kRefused,
                 Exactly(1 - kOtherPair, 0, kOtherPair),
                 std::nullopt},
        HandCase{
            "TwentyOneRefusesTheTake", {C(kTen, kH), C(kAce, kS)}, kRefused, kOpen, std::nullopt},
        // Every card is worth 2 or more: a take from 20 goes over 21 and loses whatever follows.
        HandCase{"TakeFromTwentyAlwaysLoses",
                 {C(kTen, kH), C(kTen, kS)},
                 Exactly(0, 1, 0),
                 kOpen,
                 Move::Pass},
        // Over 21 on three cards the computer stops after two cards and wins, two aces or not.
        HandCase{"OverTwentyOneOnThreeCardsLoses",
                 {C(kTen, kH), C(kTen, kS), C(kKing, kC)},
                 kRefused,
                 Exactly(0, 1, 0),
                 std::nullopt},
        HandCase{"NineCardsLose",
                 {C(kJack, kS), C(kJack, kH), C(kJack, kD), C(kJack, kC), C(kQueen, kS),
                  C(kQueen, kH), C(kQueen, kD), C(kQueen, kC), C(kKing, kS)},
                 kRefused,
                 Exactly(0, 1, 0),
                 std::nullopt},
        HandCase{"FarOverTwentyOneLoses",
                 {C(kAce, kS), C(kAce, kH), C(kAce, kD), C(kAce, kC), C(kTen, kS), C(kTen, kH)},
                 kRefused,
                 Exactly(0, 1, 0),
                 std::nullopt},
        HandCase{"OneCardHasNoPassYet", {C(kQueen, kD)}, kOpen, kRefused, std::nullopt},
        HandCase{"LowHandTakes", {C(kJack, kS), C(kQueen, kH)}, kOpen, kOpen, Move::Take},
        HandCase{"NineteenPasses", {C(kTen, kH), C(kNine, kS)}, kOpen, kOpen, Move::Pass}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandOdds, OnlyRanksMatterNotSuitsNorOrder) {
  OddsCalculator odds;
  const MoveOdds a = odds.ForHand(std::vector<Card>{C(kTen, kH), C(kJack, kS), C(kKing, kD)});
  OddsCalculator fresh;
  const MoveOdds b = fresh.ForHand(std::vector<Card>{C(kKing, kC), C(kTen, kS), C(kJack, kH)});
  ASSERT_TRUE(a.take && b.take && a.pass && b.pass);
  ExpectOdds(*a.take, *b.take, "take");
  ExpectOdds(*a.pass, *b.pass, "pass");
}

TEST(TourOdds, BestPlayBeatsEveryStandingRuleAndTheRowsAddUp) {
  OddsCalculator odds;
  const TourOdds tour = odds.ForTour();
  double best_rule = -2;
  for (std::size_t k = 0; k < kStandCount; ++k) {
    const Odds& rule = tour.stand[k];
    EXPECT_NEAR(rule.win + rule.loss + rule.tie, 1.0, kExact) << "K = " << k + kFirstStand;
    EXPECT_GE(tour.best.Edge(), rule.Edge() - kExact) << "K = " << k + kFirstStand;
    best_rule = std::max(best_rule, rule.Edge());
  }
  EXPECT_NEAR(tour.best.win + tour.best.loss + tour.best.tie, 1.0, kExact);
  EXPECT_EQ(tour.stand[static_cast<std::size_t>(tour.best_stand - kFirstStand)].Edge(), best_rule);
  // Before the first take there is no pass, and taking on at best is the tour's best play.
  const MoveOdds start = odds.ForHand({});
  EXPECT_FALSE(start.pass);
  EXPECT_FALSE(start.advice);
  ASSERT_TRUE(start.take);
  ExpectOdds(*start.take, tour.best, "the empty hand's take");
}

TEST(TourOdds, AnswersDoNotDependOnWhatWasAskedBefore) {
  OddsCalculator warm;
  const std::vector<Card> hand = {C(kJack, kS), C(kKing, kH)};
  (void)warm.ForTour();
  const MoveOdds after_tour = warm.ForHand(hand);
  OddsCalculator cold;
  const MoveOdds alone = cold.ForHand(hand);
  ExpectOdds(*after_tour.take, *alone.take, "take");
  ExpectOdds(*after_tour.pass, *alone.pass, "pass");
  ExpectOdds(cold.ForTour().best, warm.ForTour().best, "tour");
}

// The computer's turn worked out by the real rules: every order in which the computer can be
// dealt cards is stacked on the deck and played by PassMove, each order weighed by its chance.
class EnginePass final : public GameView, public Platform {
 public:
  explicit EnginePass(std::vector<Card> player) : player_(std::move(player)) {}

  Odds Play() {
    Odds sum;
    Extend({}, 1.0, sum);
    return sum;
  }

  void EnableAction(UserAction, bool) override {}
  void PaintCard(Card, std::int32_t, Side) override {}
  void WidenWindow(Side) override {}
  void UpdateLabels(const GameState&) override {}
  void ShowOutcome(Outcome outcome) override { outcome_ = outcome; }
  [[nodiscard]] bool Checked(Option option) const override { return option == Option::SM; }
  void SetWidth(std::int32_t) override {}
  void Refresh() override {}
  void ClickPass() override {}
  void DecisionMade(const Decision&) override {}
  bool TourDecided(const TourRecord&) override { return true; }
  [[nodiscard]] std::int64_t Time() override { return 0; }
  void Sleep(std::int32_t) override {}

 private:
  [[nodiscard]] bool Free(const std::vector<Card>& dealt, Card card) const {
    return std::find(player_.begin(), player_.end(), card) == player_.end() &&
           std::find(dealt.begin(), dealt.end(), card) == dealt.end();
  }

  // Plays the pass with `dealt` first on the deck, then distinct free cards enough for any turn;
  // returns how many cards the computer took.
  std::int32_t PlayAfter(const std::vector<Card>& dealt) {
    std::vector<Card> deck = dealt;
    for (Card card = 0; card < kCardCount && deck.size() < 24; ++card) {
      if (Free(dealt, card)) {
        deck.push_back(card);
      }
    }
    Game game(*this, *this);
    for (const Card card : player_) {
      game.State().player.Append(card);
    }
    game.State().phase = Phase::PlayersTurn;
    testing::StackDeck(game.Random(), deck);
    game.PassMove();
    return game.State().computer.count;
  }

  void Extend(std::vector<Card> dealt, double chance, Odds& sum) {
    if (dealt.size() >= 2 && PlayAfter(dealt) == static_cast<std::int32_t>(dealt.size())) {
      sum.win += outcome_ == Outcome::PlayerWon ? chance : 0;
      sum.loss += outcome_ == Outcome::ComputerWon ? chance : 0;
      sum.tie += outcome_ == Outcome::Tie ? chance : 0;
      return;
    }
    const double left = static_cast<double>(kCardCount - player_.size() - dealt.size());
    for (Card card = 0; card < kCardCount; ++card) {
      if (Free(dealt, card)) {
        dealt.push_back(card);
        Extend(dealt, chance / left, sum);
        dealt.pop_back();
      }
    }
  }

  std::vector<Card> player_;
  Outcome outcome_ = Outcome::Tie;
};

struct PassCase {
  const char* name;
  std::vector<Card> cards;
};

[[maybe_unused]] void PrintTo(const PassCase& row, std::ostream* os) {
  *os << row.name;
}

class PassAgainstTheEngineTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassAgainstTheEngineTest, SameOddsAsEveryDealPlayedOut) {
  OddsCalculator odds;
  const MoveOdds got = odds.ForHand(GetParam().cards);
  ASSERT_TRUE(got.pass);
  // The played-out sum adds up to a hundred thousand chances: allow for its rounding.
  ExpectOdds(*got.pass, EnginePass(GetParam().cards).Play(), "pass", 1e-10);
}

// Hands whose passes end within a few cards, so that every deal can be played out.
INSTANTIATE_TEST_SUITE_P(
    Rows, PassAgainstTheEngineTest,
    ::testing::Values(PassCase{"PairOfAces", {C(kAce, kS), C(kAce, kD)}},
                      PassCase{"OverTwentyOneOnThree", {C(kTen, kS), C(kAce, kD), C(kJack, kC)}},
                      PassCase{"JackAndQueen", {C(kJack, kS), C(kQueen, kD)}},
                      PassCase{"SixAndJack", {C(kSix, kH), C(kJack, kD)}},
                      PassCase{"AllFourJacksLeaveNoneToDraw",
                               {C(kJack, kS), C(kJack, kH), C(kJack, kD), C(kJack, kC)}},
                      PassCase{"TwoJacksAndAQueen", {C(kJack, kS), C(kJack, kH), C(kQueen, kC)}},
                      PassCase{"TenAndJack", {C(kTen, kC), C(kJack, kH)}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zufta
