// SPDX-License-Identifier: GPL-3.0-or-later
#include "game.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"

namespace zufta {
namespace {

using testing::RecordingView;
using testing::StackDeck;
using testing::StartedGame;
using Effects = std::vector<std::string>;

// Takes until the player holds `count` cards or the take is refused or the tour moved on.
void TakeTo(StartedGame& g, std::int32_t count) {
  const std::int32_t tour = g.game.State().ToursCount;
  while (g.game.State().ToursCount == tour && g.game.State().player.count < count &&
         g.view.Enabled(UserAction::Take)) {
    const std::int32_t before = g.game.State().player.count;
    g.game.TakeCard();
    if (g.game.State().player.count == before) {
      break;
    }
  }
}

TEST(StartUp, SeedsLoadsThenStartsTheFirstTour) {
  RecordingView view;
  Game game(view, view);
  view.game = &game;
  view.clock = 1000000000;
  std::vector<std::string> order;
  game.StartUp([&] {
    EXPECT_EQ(game.State().ToursCount, 0) << "the store loads into fresh counters";
    order.push_back("load");
    game.State().ToursCount = 6;  // a store holding 7 tours, after its decrement
  });
  EXPECT_EQ(view.effects, (Effects{"Enable NextTour off", "Enable Take on", "Enable Pass off",
                                   "Width 441", "Refresh", "Labels 0 0 7 0 0"}));
  EXPECT_EQ(order, (std::vector<std::string>{"load"}));
  EXPECT_EQ(game.DrawCard(Side::Player), 30) << "seeded from the clock before the first tour";
}

TEST(StartUp, WithoutAStoreTheFirstTourIsOne) {
  StartedGame g;
  EXPECT_EQ(g.game.State().ToursCount, 1);
  EXPECT_TRUE(g.view.Enabled(UserAction::Take));
  EXPECT_FALSE(g.view.Enabled(UserAction::Pass));
  EXPECT_FALSE(g.view.Enabled(UserAction::NextTour));
}

TEST(TakeCard, FirstTakeDealsTwoLaterTakesOne) {
  StartedGame g;
  StackDeck(g.game.Random(), {0, 1, 5});
  g.game.TakeCard();
  EXPECT_EQ(g.view.effects, (Effects{"Sleep 10", "Paint 0 0 player", "Sleep 10", "Paint 1 1 player",
                                     "Enable Pass on", "Widen player", "Labels 13 0 1 0 0"}));
  g.view.Clear();
  g.game.TakeCard();
  EXPECT_EQ(g.view.effects, (Effects{"Sleep 10", "Paint 5 2 player", "Enable Pass on",
                                     "Widen player", "Labels 15 0 1 0 0"}));
}

TEST(TakeCard, ReachingTwentyOneWithAutoPassPassesAtOnce) {
  StartedGame g;
  StackDeck(g.game.Random(), {4, 8, 13, 3, 7});
  g.game.TakeCard();
  EXPECT_EQ(g.view.effects,
            (Effects{"Sleep 10",           "Paint 4 0 player",    "Sleep 10",
                     "Paint 8 1 player",   "Enable Pass on",      "Widen player",
                     "Click NM",           "Enable Pass off",     "Enable Take off",
                     "Sleep 10",           "Paint 13 0 computer", "Sleep 10",
                     "Paint 3 1 computer", "Widen computer",      "Labels 21 19 1 0 0",
                     "Sleep 10",           "Paint 7 2 computer",  "Widen computer",
                     "Labels 21 23 1 0 0", "Outcome PlayerWon",   "Enable NextTour on",
                     "Labels 21 23 1 1 0"}))
      << "after an automatic pass the take's own label update shows the new win count";
}

TEST(TakeCard, WithoutAutoPassTwentyOneKeepsBothActionsButRefusesTakes) {
  StartedGame g;
  g.view.Set(Option::AMC, false);
  StackDeck(g.game.Random(), {4, 8});
  g.game.TakeCard();
  EXPECT_TRUE(g.view.Enabled(UserAction::Take));
  EXPECT_TRUE(g.view.Enabled(UserAction::Pass));
  g.view.Set(Option::AMC, true);
  g.view.Clear();
  g.game.TakeCard();
  EXPECT_TRUE(g.view.effects.empty()) << "a refused take changes nothing, AMC set late or not";
  EXPECT_EQ(g.game.State().player.count, 2);
}

TEST(PassMove, UserPassLeavesTheOldWinCountsOnTheLabels) {
  StartedGame g;
  StackDeck(g.game.Random(), {4, 13, 0, 9, 1, 7});
  g.game.TakeCard();
  g.view.Clear();
  g.game.PassMove();
  EXPECT_EQ(g.view.effects,
            (Effects{"Enable Pass off", "Enable Take off", "Sleep 10", "Paint 0 0 computer",
                     "Sleep 10", "Paint 9 1 computer", "Widen computer", "Labels 20 12 1 0 0",
                     "Sleep 10", "Paint 1 2 computer", "Widen computer", "Labels 20 19 1 0 0",
                     "Sleep 10", "Paint 7 3 computer", "Widen computer", "Labels 20 23 1 0 0",
                     "Outcome PlayerWon", "Enable NextTour on"}))
      << "the last label update comes before the count";
  EXPECT_EQ(g.game.State().PlayerWins, 1);
}

TEST(PassMove, MessageComesBeforeTheCountAndIsOptional) {
  for (const bool sm : {true, false}) {
    StartedGame g;
    g.view.Set(Option::SM, sm);
    StackDeck(g.game.Random(), {4, 13, 0, 9, 1, 7});  // player 20; computer 12, 19, 23
    g.game.TakeCard();
    g.game.PassMove();
    EXPECT_EQ(g.game.State().ComputerWinsCount, 0);
    EXPECT_EQ(g.game.State().PlayerWins, 1) << "counted whether or not it is shown";
    EXPECT_EQ(g.view.Count("Outcome"), sm ? 1 : 0);
    if (sm) {
      ASSERT_EQ(g.view.state_at_message.size(), 1u);
      EXPECT_EQ(g.view.state_at_message[0].PlayerWins, 0) << "the box is up before the count";
    }
  }
}

TEST(PassMove, AutomaticNextTourRepaintsPausesAndStartsTheNextTour) {
  StartedGame g;
  g.view.Set(Option::ATC, true);
  StackDeck(g.game.Random(), {4, 3, 13, 12});
  g.game.TakeCard();
  g.view.Clear();
  g.game.PassMove();
  const Effects tail(g.view.effects.end() - 9, g.view.effects.end());
  EXPECT_EQ(tail, (Effects{"Enable NextTour on", "Refresh", "Sleep 1000", "Enable NextTour off",
                           "Enable Take on", "Enable Pass off", "Width 441", "Refresh",
                           "Labels 0 0 2 0 0"}));
  EXPECT_EQ(g.game.State().ToursCount, 2);
  EXPECT_EQ(g.game.State().player.count, 0);
}

TEST(PassMove, FinishedTourWaitsForNextTourWithoutAutomaticStart) {
  StartedGame g;
  StackDeck(g.game.Random(), {4, 3, 13, 12});
  g.game.TakeCard();
  g.game.PassMove();
  EXPECT_FALSE(g.view.Enabled(UserAction::Take));
  EXPECT_FALSE(g.view.Enabled(UserAction::Pass));
  EXPECT_TRUE(g.view.Enabled(UserAction::NextTour));
  EXPECT_EQ(g.game.State().ToursCount, 1);
  EXPECT_EQ(g.view.Count("Sleep 1000"), 0);
}

struct RuleCase {
  const char* name;
  std::vector<Card> player;  // dealt by takes, in order
  std::vector<Card> deck;    // what the computer draws, refusals included
  std::int32_t computer_cards;
  std::int32_t passes;
  Outcome outcome;
};

// Test names carry the row name; print it in place of the raw bytes.
[[maybe_unused]] void PrintTo(const RuleCase& row, std::ostream* os) {
  *os << row.name;
}

class ComputerRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ComputerRuleTest, DrawsUntilItsRuleStopsIt) {
  const RuleCase& c = GetParam();
  StartedGame g;
  std::vector<Card> all = c.player;
  all.insert(all.end(), c.deck.begin(), c.deck.end());
  StackDeck(g.game.Random(), all);
  TakeTo(g, static_cast<std::int32_t>(c.player.size()));
  if (g.view.Enabled(UserAction::Pass)) {
    g.game.PassMove();
  }
  EXPECT_EQ(g.game.State().computer.count, c.computer_cards);
  EXPECT_EQ(g.view.Count("Widen computer"), c.passes);
  ASSERT_EQ(g.view.Count("Outcome"), 1);
  const char* const names[] = {"Outcome PlayerWon", "Outcome ComputerWon", "Outcome Tie"};
  for (const auto& e : g.view.effects) {
    if (e.rfind("Outcome", 0) == 0) {
      EXPECT_EQ(e, names[static_cast<int>(c.outcome)]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ComputerRuleTest,
    ::testing::Values(
        RuleCase{"AheadAtSixteenStops", {0, 3}, {4, 9}, 2, 1, Outcome::ComputerWon},
        RuleCase{"LevelAtSeventeenDrawsAgain", {4, 1}, {3, 2, 5}, 3, 2, Outcome::ComputerWon},
        RuleCase{"LevelAtEighteenStops", {4, 2}, {3, 12}, 2, 1, Outcome::Tie},
        RuleCase{"ThreePassesToBust", {4, 13}, {0, 9, 1, 7}, 4, 3, Outcome::PlayerWon},
        RuleCase{"TwentyOneAgainstTwentyOneTies", {4, 8}, {13, 0, 5, 6}, 4, 3, Outcome::Tie},
        RuleCase{"TwentyOneAgainstBustWins", {4, 8}, {13, 3, 7}, 3, 2, Outcome::PlayerWon},
        RuleCase{"TwoAcesBeatTwentyOne", {4, 8}, {17, 26}, 2, 1, Outcome::ComputerWon},
        RuleCase{"BustPlayerFacesExactlyTwoCards", {4, 3, 2}, {0, 1}, 2, 1, Outcome::ComputerWon},
        RuleCase{"BustPlayerLosesToTwoAces", {4, 3, 2}, {17, 26}, 2, 1, Outcome::ComputerWon},
        RuleCase{"PlayerAcesPassAtOnce", {8, 17}, {0, 1}, 2, 1, Outcome::PlayerWon},
        RuleCase{"BothPairsOfAcesTie", {8, 17}, {26, 35}, 2, 1, Outcome::Tie},
        RuleCase{
            "RedrawsCardsInEitherHand", {4, 13}, {4, 13, 0, 9, 1, 7}, 4, 3, Outcome::PlayerWon},
        RuleCase{"ThirteenCardTour",
                 {6, 7, 16, 25, 34},
                 {5, 14, 23, 32, 15, 24, 33, 0},
                 8,
                 7,
                 Outcome::PlayerWon}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NewTour, EmptiesTheHandsAndKeepsTheCounters) {
  StartedGame g;
  StackDeck(g.game.Random(), {4, 3, 13, 12});
  g.game.TakeCard();
  g.game.PassMove();
  const GameState before = g.game.State();
  g.view.Clear();
  g.game.NewTour();
  EXPECT_EQ(g.view.effects, (Effects{"Enable NextTour off", "Enable Take on", "Enable Pass off",
                                     "Width 441", "Refresh",
                                     "Labels 0 0 2 " + std::to_string(before.PlayerWins) + " " +
                                         std::to_string(before.ComputerWinsCount)}));
  EXPECT_EQ(g.game.State().player.count, 0);
  EXPECT_EQ(g.game.State().computer.count, 0);
}

TEST(PassMove, TheTourIsDecidedBeforeItsMessageAndCountedAfter) {
  StartedGame g;
  StackDeck(g.game.Random(), {4, 13, 0, 9, 1, 7});  // player 20; computer 12, 19, 23
  g.game.TakeCard();
  g.game.PassMove();
  ASSERT_EQ(g.view.state_at_decision.size(), 1u);
  const GameState& decided = g.view.state_at_decision[0];
  EXPECT_EQ(decided.phase, Phase::Decided);
  EXPECT_EQ(decided.outcome, Outcome::PlayerWon);
  EXPECT_EQ(decided.PlayerWins, 0) << "told before the count, which follows the message";
  EXPECT_EQ(decided.computer.count, 4) << "told once the computer has drawn";
  EXPECT_EQ(g.game.State().phase, Phase::Finished);
}

// Where a tour stands, and how a test gets there.
struct PhaseCase {
  const char* name;
  Phase phase;
  void (*reach)(StartedGame&);
};
[[maybe_unused]] void PrintTo(const PhaseCase& row, std::ostream* os) {
  *os << row.name;
}

const PhaseCase kPhases[] = {
    {"Opened", Phase::Opened, [](StartedGame&) {}},
    {"PlayersTurn", Phase::PlayersTurn, [](StartedGame& g) { g.game.TakeCard(); }},
    {"Finished", Phase::Finished,
     [](StartedGame& g) {
       g.game.TakeCard();
       g.game.PassMove();
     }},
};

class PhaseTest : public ::testing::TestWithParam<PhaseCase> {
 protected:
  void SetUp() override {
    StackDeck(g.game.Random(), {4, 13, 0, 9, 1, 7, 2, 3});  // player 20; computer 12, 19, 23
    GetParam().reach(g);
    ASSERT_EQ(g.game.State().phase, GetParam().phase);
    g.view.Clear();
  }
  StartedGame g;
};

// Whatever calls an action out of its phase (a second click, a repeated key, a stray handler),
// nothing happens: no effect, no card, no count.
TEST_P(PhaseTest, ActionsOutOfTheirPhaseDoNothing) {
  const GameState before = g.game.State();
  const auto unchanged = [&](const char* action) {
    const GameState& now = g.game.State();
    EXPECT_TRUE(g.view.effects.empty()) << action << ": " << g.view.effects.front();
    EXPECT_EQ(now.phase, before.phase) << action;
    EXPECT_EQ(now.player.count, before.player.count) << action;
    EXPECT_EQ(now.computer.count, before.computer.count) << action;
    EXPECT_EQ(now.ToursCount, before.ToursCount) << action;
    EXPECT_EQ(now.PlayerWins, before.PlayerWins) << action;
    EXPECT_EQ(now.ComputerWinsCount, before.ComputerWinsCount) << action;
  };
  if (!before.CanTake()) {
    g.game.TakeCard();
    unchanged("TakeCard");
  }
  if (!before.CanPass()) {
    g.game.PassMove();
    unchanged("PassMove");
  }
  if (!before.CanStartTour()) {
    g.game.NewTour();
    unchanged("NewTour");
  }
}

// The actions the window offers are the engine's own answers at every change.
TEST_P(PhaseTest, EveryChangeOfTheActionsAgreesWithThePhase) {
  const GameState& state = g.game.State();
  const auto can = [&state](UserAction action) {
    return action == UserAction::Take   ? state.CanTake()
           : action == UserAction::Pass ? state.CanPass()
                                        : state.CanStartTour();
  };
  EXPECT_EQ(g.view.Enabled(UserAction::Take), can(UserAction::Take));
  EXPECT_EQ(g.view.Enabled(UserAction::Pass), can(UserAction::Pass));
  EXPECT_EQ(g.view.Enabled(UserAction::NextTour), can(UserAction::NextTour));
}

INSTANTIATE_TEST_SUITE_P(Phases, PhaseTest, ::testing::ValuesIn(kPhases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PassMove, NothingActsWhileTheMessageIsUp) {
  StartedGame g;
  StackDeck(g.game.Random(), {4, 13, 0, 9, 1, 7, 2, 3});
  g.game.TakeCard();
  std::size_t effects_before = 0;
  GameState at_message;
  g.view.at_message = [&] {
    effects_before = g.view.effects.size();
    at_message = g.game.State();
    g.game.TakeCard();
    g.game.PassMove();
    g.game.NewTour();
  };
  g.game.PassMove();
  EXPECT_EQ(at_message.phase, Phase::Decided);
  ASSERT_GT(effects_before, 0u);
  EXPECT_EQ(g.view.effects[effects_before], "Enable NextTour on")
      << "nothing between the message and the end of the pass";
  EXPECT_EQ(g.game.State().ToursCount, 1);
  EXPECT_EQ(g.game.State().PlayerWins, 1);
}

TEST(Counters, WrapAtTheLimitsOfThirtyTwoBits) {
  StartedGame g;
  g.game.State().ToursCount = INT32_MAX;
  g.game.State().phase = Phase::Finished;
  g.game.NewTour();
  EXPECT_EQ(g.game.State().ToursCount, INT32_MIN);
}

}  // namespace
}  // namespace zufta
