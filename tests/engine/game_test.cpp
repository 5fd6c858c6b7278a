// SPDX-License-Identifier: GPL-3.0-or-later
#include "game.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine_fixture.h"
#include "odds.h"

namespace zufta {
namespace {

using testing::RecordingView;
using testing::StackDeck;
using testing::StartedGame;
using Effects = std::vector<std::string>;

// Takes until the player holds `count` cards or the take is refused or the tour moved on.
void TakeTo(StartedGame& g, std::int32_t count) {
  // The tour is noted so the loop stops if an automatic pass and automatic next tour have already
  // moved play on.
  const std::int32_t tour = g.game.State().ToursCount;
  while (g.game.State().ToursCount == tour && g.game.State().player.count < count &&
         g.view.Enabled(UserAction::Take)) {
    const std::int32_t before = g.game.State().player.count;
    g.game.TakeCard();
    // A refused take, such as one at 21 with the automatic pass off, leaves Take enabled, so
    // without this break the loop would never end.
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
  // The loader runs once, after seeding and before the first tour; setting 6 here shows start-up
  // adding one, so the labels read tour 7.
  game.StartUp([&] {
    EXPECT_EQ(game.State().ToursCount, 0) << "the store loads into fresh counters";
    order.push_back("load");
    game.State().ToursCount = 6;  // a store holding 7 tours, after its decrement
  });
  EXPECT_EQ(view.effects, (Effects{"Enable NextTour off", "Enable Take on", "Enable Pass off",
                                   "Width 441", "Refresh", "Labels 0 0 7 0 0"}));
  EXPECT_EQ(order, (std::vector<std::string>{"load"}));
  // The expected card follows from seeding with view.clock; any change to seeding or to draws made
  // before the first tour changes it.
  EXPECT_EQ(game.DrawCard(Side::Player), 30) << "seeded from the clock before the first tour";
}

// What a store holds, and the tour the next start deals: the stored count includes the tour on
// the table, so the number goes on from where the last run stopped.
struct LoadCase {
  const char* name;
  Tally stored;
  std::int32_t first_tour;
};
[[maybe_unused]] void PrintTo(const LoadCase& row, std::ostream* os) {
  *os << row.name;
}
class LoadCountersTest : public ::testing::TestWithParam<LoadCase> {};

// The stored tour count comes back as the first tour unchanged in every row, including 0, -1 and
// INT32_MIN, so whatever start-up does between loading and dealing must wrap rather than clamp.
TEST_P(LoadCountersTest, TheFirstTourTakesTheStoredNumber) {
  const LoadCase& row = GetParam();
  RecordingView view;
  Game game(view, view);
  view.game = &game;
  game.StartUp([&] { game.LoadCounters(row.stored); });
  EXPECT_EQ(game.State().ToursCount, row.first_tour);
  EXPECT_EQ(game.State().PlayerWins, row.stored.player_wins);
  EXPECT_EQ(game.State().ComputerWinsCount, row.stored.computer_wins);
}

INSTANTIATE_TEST_SUITE_P(Rows, LoadCountersTest,
                         ::testing::Values(LoadCase{"NoTourDecided", {1, 0, 0}, 1},
                                           LoadCase{"FiveHeldFourDecided", {5, 2, 2}, 5},
                                           LoadCase{"ZeroStoredShowsZero", {0, 0, 0}, 0},
                                           LoadCase{"AllBitsSet", {-1, -1, -1}, -1},
                                           LoadCase{
                                               "WrapsAtTheLowLimit", {INT32_MIN, 0, 0}, INT32_MIN}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each decided tour adds one tour, and one win to the side that won it.
TEST(Tally, AnOutcomeFeedsOneCounter) {
  EXPECT_EQ(TallyOf(Outcome::PlayerWon), (Tally{1, 1, 0}));
  EXPECT_EQ(TallyOf(Outcome::ComputerWon), (Tally{1, 0, 1}));
  EXPECT_EQ(TallyOf(Outcome::Tie), (Tally{1, 0, 0}));
  // The sum being {3, 1, 0} means kNoTourDecided holds one tour and no wins.
  EXPECT_EQ(kNoTourDecided + TallyOf(Outcome::PlayerWon) + TallyOf(Outcome::Tie), (Tally{3, 1, 0}));
  // Adding a tour to INT32_MAX wraps to INT32_MIN instead of saturating.
  EXPECT_EQ((Tally{INT32_MAX, 0, 0}) + TallyOf(Outcome::Tie), (Tally{INT32_MIN, 0, 0}));
}

// A tour's deal: the run's seed and the outputs drawn before its first card. Seeding again and
// skipping that many deals the same cards.
TEST(Deal, SeedAndDrawsBeforeATourDealItAgain) {
  // `state` below is a reference to the live state, so it shows each change TakeCard and PassMove
  // make.
  StartedGame g(1765600000);
  for (int tour = 0; tour < 30; ++tour) {
    const GameState& state = g.game.State();
    const std::uint32_t seed = state.seed;
    const std::uint64_t before = Draws(state.dealt_from);
    // At the start of a tour nothing has been drawn since dealt_from was taken.
    EXPECT_EQ(Draws(g.game.Random()), before);
    while (state.CanTake() && Score(state.player) < 17) {
      g.game.TakeCard();
    }
    g.game.PassMove();
    RandomState again;
    // A fresh generator seeded with the run's seed and skipped past the earlier draws must stand
    // where the tour's deal began.
    SeedAndSkip(again, seed, before);
    std::vector<Card> dealt(state.player.cards.begin(),
                            state.player.cards.begin() + state.player.count);
    dealt.insert(dealt.end(), state.computer.cards.begin(),
                 state.computer.cards.begin() + state.computer.count);
    std::vector<Card> redrawn;
    std::uint64_t seen = 0;
    // Candidates already seen are skipped, as the deal skips cards already dealt; the player's
    // cards come first, then the computer's, matching the order of the dealt vector.
    while (redrawn.size() < dealt.size()) {
      const Card card = CandidateOf(NextRandom(again));
      if ((seen >> card & 1U) == 0) {
        seen |= std::uint64_t{1} << card;
        redrawn.push_back(card);
      }
    }
    EXPECT_EQ(redrawn, dealt) << "tour " << tour;
    // Equal draw counts show the deal drew nothing beyond the rejected and accepted candidates.
    EXPECT_EQ(Draws(again), Draws(g.game.Random())) << "tour " << tour;
    g.game.NewTour();
  }
}

// Plays the tour on the table at a stand of 17 and gives its cards, the player's first.
std::vector<Card> PlayOut(StartedGame& g) {
  // A reference, so after the pass it holds both finished hands.
  const GameState& state = g.game.State();
  while (state.CanTake() && Score(state.player) < 17) {
    g.game.TakeCard();
  }
  g.game.PassMove();
  std::vector<Card> cards(state.player.cards.begin(),
                          state.player.cards.begin() + state.player.count);
  cards.insert(cards.end(), state.computer.cards.begin(),
               state.computer.cards.begin() + state.computer.count);
  return cards;
}

// A practice tour deals an earlier tour's cards again and counts nowhere; the run's tours then go
// on as if it had never been played, whether it began between tours or before a first take.
TEST(Practice, DealsAnEarlierTourAgainAndTheRunResumesAsItStood) {
  // The practice starts either with a finished tour on the table or with a fresh tour before its
  // first take; both must resume the run unchanged.
  for (const bool before_first_take : {false, true}) {
    StartedGame g(1765600000);
    // Started from the same clock, the twin has the same seed and deals the same run.
    StartedGame twin(1765600000);  // the same run without the practice
    const std::uint32_t seed = g.game.State().seed;
    // The first tour's seed and prior draws are kept now, before PlayOut moves the generator.
    const std::uint64_t draws = Draws(g.game.State().dealt_from);
    const std::vector<Card> first = PlayOut(g);
    (void)PlayOut(twin);
    g.game.NewTour();
    twin.game.NewTour();
    if (!before_first_take) {
      (void)PlayOut(g);
      (void)PlayOut(twin);
    }
    // A copy, taken before the practice replaces what State() shows.
    const GameState counted = g.game.State();
    ASSERT_TRUE(g.game.StartPractice(seed, draws));
    EXPECT_TRUE(g.game.State().practice);
    // The run's own tours, as they will resume.
    EXPECT_FALSE(g.game.Run().practice);
    EXPECT_EQ(g.game.Run().phase, counted.phase);
    EXPECT_EQ(g.game.Run().ToursCount, counted.ToursCount);
    // The same stand-at-17 play on the same deal reproduces the first tour's cards exactly.
    EXPECT_EQ(PlayOut(g), first) << "the same cards, played the same way";
    EXPECT_EQ(g.game.State().ToursCount, counted.ToursCount);
    EXPECT_EQ(g.game.State().PlayerWins, counted.PlayerWins);
    EXPECT_EQ(g.game.State().ComputerWinsCount, counted.ComputerWinsCount);
    g.game.NewTour();  // ends the practice
    // Between tours both games still need NewTour; before a first take the practice interrupted a
    // tour already opened, which g gets back without the twin starting another.
    if (!before_first_take) {
      twin.game.NewTour();
    }
    EXPECT_FALSE(g.game.State().practice);
    EXPECT_EQ(g.game.State().phase, Phase::Opened);
    EXPECT_EQ(g.game.State().ToursCount, twin.game.State().ToursCount);
    // Equal cards show the practice drew nothing from the run's own generator.
    EXPECT_EQ(PlayOut(g), PlayOut(twin)) << "the run's own cards, as if no practice was played";
    EXPECT_EQ(g.game.State().PlayerWins, twin.game.State().PlayerWins);
  }
}

TEST(Practice, NotInTheMiddleOfATour) {
  StartedGame g;
  g.game.TakeCard();
  // After a take the tour is under way, so the practice is refused.
  EXPECT_FALSE(g.game.StartPractice(1, 0));
  EXPECT_FALSE(g.game.State().practice);
}

// After a reset mid-run: a tour under way takes the stored number; between tours, the next one.
TEST(CountersFrom, TheTourOnTheTableOrTheNextTakesTheStoredNumber) {
  StartedGame g;
  g.game.TakeCard();
  // During a tour the stored count becomes the tour on the table: kNoTourDecided gives tour 1.
  g.game.CountersFrom(kNoTourDecided);
  EXPECT_EQ(g.game.State().ToursCount, 1);
  g.game.PassMove();
  // Between tours the stored 5 shows as 4, so the next NewTour can add one and deal tour 5.
  g.game.CountersFrom({5, 2, 2});
  EXPECT_EQ(g.game.State().ToursCount, 4);
  EXPECT_EQ(g.game.State().PlayerWins, 2);
  g.game.NewTour();
  EXPECT_EQ(g.game.State().ToursCount, 5);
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
  // StackDeck makes the next draws 0, 1 and 5.
  StackDeck(g.game.Random(), {0, 1, 5});
  g.game.TakeCard();
  // The first take paints two cards, each after a 10 ms pause; the labels read 13.
  EXPECT_EQ(g.view.effects, (Effects{"Sleep 10", "Paint 0 0 player", "Sleep 10", "Paint 1 1 player",
                                     "Enable Pass on", "Widen player", "Labels 13 0 1 0 0"}));
  g.view.Clear();
  g.game.TakeCard();
  // One card this time; the score rising from 13 to 15 shows card 5 is worth 2.
  EXPECT_EQ(g.view.effects, (Effects{"Sleep 10", "Paint 5 2 player", "Enable Pass on",
                                     "Widen player", "Labels 15 0 1 0 0"}));
}

TEST(TakeCard, ReachingTwentyOneWithAutoPassPassesAtOnce) {
  StartedGame g;
  StackDeck(g.game.Random(), {4, 8, 13, 3, 7});
  g.game.TakeCard();
  // At 21 with the automatic pass on, the take clicks pass itself: the computer draws to 19 and
  // then 23, and the player wins.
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
  // With the automatic pass off, the take at 21 still reaches 21 but does not pass.
  g.game.TakeCard();
  EXPECT_TRUE(g.view.Enabled(UserAction::Take));
  EXPECT_TRUE(g.view.Enabled(UserAction::Pass));
  g.view.Set(Option::AMC, true);
  g.view.Clear();
  // Setting the automatic pass afterwards does not act on the hand already at 21; the take is
  // simply refused.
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
  // The computer's labels are updated after each of its cards; none follows the win count, so the
  // labels still show 0 wins.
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
    // The message option only decides whether ShowOutcome is called; the tour is counted either
    // way.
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
  // Only the last nine effects are checked: the pause and repaint, then the same effects a NewTour
  // call produces.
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

// player holds the cards the takes deal; deck holds the computer's draws, cards already dealt
// included, since those are drawn and rejected.
struct RuleCase {
  const char* name;
  std::vector<Card> player;  // dealt by takes, in order
  std::vector<Card> deck;    // what the computer draws, refusals included
  std::int32_t computer_cards;
  // Counted as "Widen computer" effects, one per drawing round of the computer.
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
  // Stops early if a take is refused or the tour has moved on.
  TakeTo(g, static_cast<std::int32_t>(c.player.size()));
  // An automatic pass may already have played the computer's hand, leaving Pass disabled.
  if (g.view.Enabled(UserAction::Pass)) {
    g.game.PassMove();
  }
  EXPECT_EQ(g.game.State().computer.count, c.computer_cards);
  EXPECT_EQ(g.view.Count("Widen computer"), c.passes);
  // Exactly one outcome is expected, so a tour decided twice, or not at all, fails here.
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
  // Recorded inside TourDecided, so it shows the state at the moment the view heard of the
  // decision.
  const GameState& decided = g.view.state_at_decision[0];
  EXPECT_EQ(decided.phase, Phase::Decided);
  EXPECT_EQ(decided.outcome, Outcome::PlayerWon);
  // The counters are bumped only after the message, so at decision time they still read 0.
  EXPECT_EQ(decided.PlayerWins, 0) << "told before the count, which follows the message";
  EXPECT_EQ(decided.computer.count, 4) << "told once the computer has drawn";
  EXPECT_EQ(g.game.State().phase, Phase::Finished);
}

TEST(PassMove, HandsOutTheWholeTourWithItsDecisions) {
  StartedGame g(1765707000);
  OddsCalculator calculator;
  // With a calculator given, each open decision is recorded with its odds.
  g.game.KeepDecisionsWith(&calculator);
  // The clock moves after start-up: the record's time comes from the clock when the tour ends, its
  // seed from the clock at start-up.
  g.view.clock = 1765707042;
  StackDeck(g.game.Random(), {4, 0, 1, 13, 0, 9, 7});  // player 10, 6, 7 = 23; computer 6, 6
  // The draws before this tour's deal, which the record must carry so the tour can be dealt again.
  const std::uint64_t draws = Draws(g.game.State().dealt_from);
  g.game.TakeCard();  // one move open: no decision
  g.game.TakeCard();  // at 16, both open
  g.game.PassMove();  // at 23 only the pass is open: no decision
  ASSERT_EQ(g.view.decided.size(), 1u);
  const TourRecord& tour = g.view.decided[0];
  EXPECT_EQ(tour.time, 1765707042);
  EXPECT_EQ(tour.seed, 1765707000u);
  EXPECT_EQ(tour.draws, draws);
  EXPECT_EQ(tour.player.count, 3);
  EXPECT_EQ(tour.computer.count, g.game.State().computer.count);
  EXPECT_EQ(tour.outcome, g.game.State().outcome);
  ASSERT_EQ(tour.decision_count, 1);
  const Decision& d = tour.decisions[0];
  EXPECT_EQ(d.move, Move::Take);
  EXPECT_EQ(d.score, 16);
  // The odds the calculator gives for the same hand, as the hint shows them.
  const std::array<Card, 2> hand = {4, 0};
  // A second calculator on the same two cards gives the odds the record must hold.
  const MoveOdds odds = OddsCalculator().ForHand(hand);
  EXPECT_DOUBLE_EQ(d.take.win, odds.take->win);
  EXPECT_DOUBLE_EQ(d.pass.loss, odds.pass->loss);
  EXPECT_EQ(d.better, *odds.advice);
  ASSERT_EQ(g.view.decisions.size(), 1u) << "the view hears each decision before it plays out";

  // The next tour's record starts empty.
  g.view.decided.clear();
  g.game.NewTour();
  g.game.TakeCard();
  g.game.PassMove();
  ASSERT_EQ(g.view.decided.size(), 1u);
  // One decision again: the second take of the new tour is its single point where both moves are
  // open.
  EXPECT_EQ(g.view.decided[0].decision_count, 1);
  EXPECT_EQ(g.view.decided[0].player.count, 2);
}

TEST(PassMove, AViewThatKeepsTheTourLaterShowsTheOutcomeOnceKept) {
  StartedGame g;
  // TourDecided returns false, so the game waits in Decided until TourKept arrives.
  g.view.keeps_at_once = false;
  g.view.Set(Option::ATC, true);
  StackDeck(g.game.Random(), {4, 13, 0, 9, 1, 7});  // player 20; computer 12, 19, 23: a win
  g.game.TakeCard();
  g.game.PassMove();
  EXPECT_EQ(g.game.State().phase, Phase::Decided);
  EXPECT_EQ(g.view.Count("Outcome"), 0) << "shown before the tour was kept";
  EXPECT_EQ(g.game.State().PlayerWins, 0);
  EXPECT_FALSE(g.view.Enabled(UserAction::Take));
  EXPECT_FALSE(g.view.Enabled(UserAction::Pass));
  EXPECT_FALSE(g.view.Enabled(UserAction::NextTour));
  // Meanwhile nothing acts, whoever asks.
  g.game.TakeCard();
  g.game.PassMove();
  g.game.NewTour();
  EXPECT_FALSE(g.game.StartPractice(1, 0));
  EXPECT_EQ(g.game.State().phase, Phase::Decided);
  EXPECT_EQ(g.view.decided.size(), 1u);

  // Only now are the outcome shown, the win counted and the automatic next tour started.
  g.game.TourKept();
  EXPECT_EQ(g.view.Count("Outcome PlayerWon"), 1);
  EXPECT_EQ(g.game.State().PlayerWins, 1);
  EXPECT_EQ(g.view.Count("Sleep 1000"), 1) << "the automatic next tour follows the outcome";
  EXPECT_EQ(g.game.State().phase, Phase::Opened);
  // The second TourKept finds no decided tour and changes nothing.
  g.game.TourKept();  // a second word for the same tour
  EXPECT_EQ(g.view.Count("Outcome"), 1);
  EXPECT_EQ(g.game.State().ToursCount, 2);
}

// Where a tour stands, how a test gets there, and what each row expects of it: the actions the
// rules allow, and those the window shows as available.
struct PhaseCase {
  const char* name;
  // Brings a fresh StartedGame with the phase deck stacked into the row's phase.
  void (*reach)(StartedGame&);
  Phase phase;
  bool can_take;
  bool can_pass;
  bool can_start;
  // The *_shown flags are the buttons as the rules left them, which can differ from what the rules
  // allow, as at TwentyOne.
  bool take_shown;  // the buttons, as the rules left them
  bool pass_shown;
  bool next_shown;
};
[[maybe_unused]] void PrintTo(const PhaseCase& row, std::ostream* os) {
  *os << row.name;
}

// The deck: player 10 + 10 = 20, then the computer 6 + 6, 19, 23; or, at TwentyOne, the ace.
const std::vector<Card> kPhaseDeck = {4, 13, 0, 9, 1, 7, 2, 3};

// Opened and PlayersTurn use the stacked deck; Finished takes once to 20 and passes, and the
// computer ends at 23.
const PhaseCase kPhases[] = {
    {"Opened", [](StartedGame&) {}, Phase::Opened, true, false, false, true, false, false},
    {"PlayersTurn", [](StartedGame& g) { g.game.TakeCard(); }, Phase::PlayersTurn, true, true,
     false, true, true, false},
    // With the automatic pass off a take is refused at 21, though its button stays as it was.
    {"TwentyOne",
     [](StartedGame& g) {
       g.view.Set(Option::AMC, false);
       // Restacks the deck, replacing kPhaseDeck, so a single take reaches 21.
       StackDeck(g.game.Random(), {4, 8});
       g.game.TakeCard();
     },
     Phase::PlayersTurn, false, true, false, true, true, false},
    {"Finished",
     [](StartedGame& g) {
       g.game.TakeCard();
       g.game.PassMove();
     },
     Phase::Finished, false, false, true, false, false, true},
};

class PhaseTest : public ::testing::TestWithParam<PhaseCase> {
 protected:
  void SetUp() override {
    // Stacked before reach so every row's first take draws from a known deck.
    StackDeck(g.game.Random(), kPhaseDeck);
    GetParam().reach(g);
    ASSERT_EQ(g.game.State().phase, GetParam().phase);
    // Start-up and reach effects are cleared, so each test sees only its own.
    g.view.Clear();
  }
  StartedGame g;
};

TEST_P(PhaseTest, TheRulesAllowWhatTheRowSays) {
  const PhaseCase& row = GetParam();
  EXPECT_EQ(g.game.State().CanTake(), row.can_take);
  EXPECT_EQ(g.game.State().CanPass(), row.can_pass);
  EXPECT_EQ(g.game.State().CanStartTour(), row.can_start);
  EXPECT_EQ(g.view.Enabled(UserAction::Take), row.take_shown);
  EXPECT_EQ(g.view.Enabled(UserAction::Pass), row.pass_shown);
  EXPECT_EQ(g.view.Enabled(UserAction::NextTour), row.next_shown);
}

// Whatever calls an action out of its phase (a second click, a repeated key, a stray handler),
// nothing happens: no effect, no card, no count.
TEST_P(PhaseTest, ActionsOutOfTheirPhaseDoNothing) {
  const PhaseCase& row = GetParam();
  const GameState before = g.game.State();
  const auto unchanged = [&](const char* action) {
    const GameState& now = g.game.State();
    // gtest evaluates the streamed message only when the check fails, that is when effects is not
    // empty, so front() has an element.
    EXPECT_TRUE(g.view.effects.empty()) << action << ": " << g.view.effects.front();
    EXPECT_EQ(now.phase, before.phase) << action;
    EXPECT_EQ(now.player.count, before.player.count) << action;
    EXPECT_EQ(now.computer.count, before.computer.count) << action;
    EXPECT_EQ(now.ToursCount, before.ToursCount) << action;
    EXPECT_EQ(now.PlayerWins, before.PlayerWins) << action;
    EXPECT_EQ(now.ComputerWinsCount, before.ComputerWinsCount) << action;
  };
  // Only actions the rules refuse in this phase are tried; each check compares against the state
  // from before any of them ran.
  if (!row.can_take) {
    g.game.TakeCard();
    unchanged("TakeCard");
  }
  if (!row.can_pass) {
    g.game.PassMove();
    unchanged("PassMove");
  }
  if (!row.can_start) {
    g.game.NewTour();
    unchanged("NewTour");
  }
}

INSTANTIATE_TEST_SUITE_P(Phases, PhaseTest, ::testing::ValuesIn(kPhases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PassMove, NothingActsWhileTheMessageIsUp) {
  StartedGame g;
  StackDeck(g.game.Random(), {4, 13, 0, 9, 1, 7, 2, 3});
  g.game.TakeCard();
  std::size_t effects_before = 0;
  GameState at_message;
  // Runs while the outcome box is up, trying every action the way a user might.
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
  // The first effect after the box is the pass's own, so none of the three calls added any.
  EXPECT_EQ(g.view.effects[effects_before], "Enable NextTour on")
      << "nothing between the message and the end of the pass";
  EXPECT_EQ(g.game.State().ToursCount, 1);
  // One tour counted once, despite the actions tried during the message.
  EXPECT_EQ(g.game.State().PlayerWins, 1);
}

TEST(Counters, WrapAtTheLimitsOfThirtyTwoBits) {
  StartedGame g;
  // State() is written directly to set up the counter at its limit with a finished tour, which
  // NewTour needs to act.
  g.game.State().ToursCount = INT32_MAX;
  g.game.State().phase = Phase::Finished;
  g.game.NewTour();
  EXPECT_EQ(g.game.State().ToursCount, INT32_MIN);
}

}  // namespace
}  // namespace zufta
