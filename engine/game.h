// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

#include "card.h"
#include "game_view.h"
#include "odds.h"
#include "random_source.h"
#include "tour_record.h"

namespace zufta {

// Counters are signed 32-bit words that wrap, as a value loaded from a store may sit at a limit.
[[nodiscard]] constexpr std::int32_t AddWrapping(std::int32_t value, std::int32_t delta) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) +
                                   static_cast<std::uint32_t>(delta));
}
[[nodiscard]] constexpr std::int32_t SubtractWrapping(std::int32_t value, std::int32_t delta) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) -
                                   static_cast<std::uint32_t>(delta));
}

// Where a tour stands. The rules alone move it on; the window shows it as the actions it offers.
enum class Phase : std::uint8_t {
  NoTour,         // before the first tour of the run
  Opened,         // dealt, no card yet: take
  PlayersTurn,    // take (refused at 21 or more) and pass
  ComputersTurn,  // the computer draws; nothing to do
  Decided,        // the outcome is known and counts, though its message may still be up
  Finished,       // counted: the next tour
};

// What the counters keep of tours. A decided tour is one tour, and one win to the side that won
// it; all arithmetic wraps at 32 bits, as a value loaded from a store may sit at a limit.
struct Tally {
  std::int32_t tours = 0;
  std::int32_t player_wins = 0;
  std::int32_t computer_wins = 0;

  friend constexpr Tally operator+(const Tally& a, const Tally& b) {
    return {AddWrapping(a.tours, b.tours), AddWrapping(a.player_wins, b.player_wins),
            AddWrapping(a.computer_wins, b.computer_wins)};
  }
  friend constexpr Tally operator-(const Tally& a, const Tally& b) {
    return {SubtractWrapping(a.tours, b.tours), SubtractWrapping(a.player_wins, b.player_wins),
            SubtractWrapping(a.computer_wins, b.computer_wins)};
  }
  friend constexpr bool operator==(const Tally&, const Tally&) = default;
};

[[nodiscard]] constexpr Tally TallyOf(Outcome outcome) {
  return {1, outcome == Outcome::PlayerWon ? 1 : 0, outcome == Outcome::ComputerWon ? 1 : 0};
}

// A store's tours count includes the tour on the table, whose number the next start takes over:
// the load takes it away and the first NewTour counts it again, so the number on screen goes on
// from where it stopped. A store that has seen no tour decided holds this.
inline constexpr Tally kNoTourDecided{1, 0, 0};

struct GameState {
  Hand player;
  Hand computer;
  std::int32_t ToursCount = 0;
  std::int32_t PlayerWins = 0;
  std::int32_t ComputerWinsCount = 0;
  Phase phase = Phase::NoTour;
  // The tour's outcome, from the moment it is decided to the next tour.
  Outcome outcome = Outcome::Tie;

  // Where the tour began in the run's card source: the run's seed and the generator's position
  // before its first card (Draws tells how many outputs that is).
  std::uint32_t seed = 0;
  RandomPosition dealt_from;
  // An earlier tour's deal played again: counted nowhere.
  bool practice = false;

  // A take is refused at 21 or more, whoever asks.
  [[nodiscard]] bool CanTake() const {
    return phase == Phase::Opened || (phase == Phase::PlayersTurn && Score(player) < 21);
  }
  [[nodiscard]] bool CanPass() const { return phase == Phase::PlayersTurn; }
  [[nodiscard]] bool CanStartTour() const {
    return phase == Phase::NoTour || phase == Phase::Finished;
  }

  [[nodiscard]] Hand& HandOf(Side side) { return side == Side::Player ? player : computer; }
  [[nodiscard]] const Hand& HandOf(Side side) const {
    return side == Side::Player ? player : computer;
  }
};

inline constexpr std::int32_t kDrawPauseMs = 10;
inline constexpr std::int32_t kNextTourPauseMs = 1000;
inline constexpr std::int32_t kTourWidth = 441;

// The tests run in order and the first that holds decides; a score of 22 on two cards is a pair
// of aces, which beats everything but the other side's pair of aces.
[[nodiscard]] constexpr Outcome DecideOutcome(std::int32_t player_score, std::int32_t player_cards,
                                              std::int32_t computer_score,
                                              std::int32_t computer_cards) {
  const bool computer_two_aces = computer_cards == 2 && computer_score == 22;
  if (player_score <= 21 && computer_score < player_score) {
    return Outcome::PlayerWon;
  }
  if (player_score <= 21 && computer_score > 21 && !computer_two_aces) {
    return Outcome::PlayerWon;
  }
  if (player_score == 22 && player_cards == 2 && !(computer_cards == 2 && computer_score >= 22)) {
    return Outcome::PlayerWon;
  }
  if (computer_score <= 21 && player_score < computer_score) {
    return Outcome::ComputerWon;
  }
  if (computer_score <= 21 && player_score > 21) {
    return Outcome::ComputerWon;
  }
  if (computer_two_aces && !(player_cards == 2 && player_score >= 22)) {
    return Outcome::ComputerWon;
  }
  return Outcome::Tie;
}

// The test that ends a pass of the computer's drawing, once it holds two cards or more: it is
// ahead, level at 18 or more, at 21 or more, or the player is above 21 already.
[[nodiscard]] constexpr bool ComputerStops(std::int32_t player_score, std::int32_t computer_score) {
  return computer_score >= 21 || player_score < computer_score ||
         (player_score == computer_score && computer_score > 17) || player_score > 21;
}

// The rules of a tour. View and Clock are GameView and Platform for the window; the simulator
// instantiates it with its own final classes so that the effects cost nothing in its hot loop.
template <class View, class Clock>
class BasicGame {
 public:
  BasicGame(View& view, Clock& platform) : view_(view), platform_(platform) {}

  // Start-up order: seed, fresh hands, the store's load, the first tour. `load` runs while the
  // counters are still 0 and may replace them (LoadCounters).
  template <class Load>
  void StartUp(Load&& load) {
    SeedRandom();
    state_.player = Hand{};
    state_.computer = Hand{};
    load();
    NewTour();
  }

  void SeedRandom() {
    state_.seed = static_cast<std::uint32_t>(platform_.Time());
    zufta::SeedRandom(random_, state_.seed);
  }

  // Redraws while the candidate is in either hand; every attempt pauses, the first one too.
  Card DrawCard(Side side) {
    // No card is dealt while the candidates are tried, so one mask of both hands serves them all.
    const std::uint64_t dealt = state_.player.Held() | state_.computer.Held();
    Card candidate = CandidateOf(NextRandom(random_));
    for (;;) {
      const bool refused = ((dealt >> static_cast<std::uint32_t>(candidate)) & 1U) != 0;
      platform_.Sleep(kDrawPauseMs);
      if (!refused) {
        break;
      }
      candidate = CandidateOf(NextRandom(random_));
    }
    state_.HandOf(side).Append(candidate);
    return candidate;
  }

  // Each action does nothing at all out of its phase, whoever calls it: a second click, a key
  // that repeats, a handler run twice.
  void NewTour() {
    if (!state_.CanStartTour()) {
      return;
    }
    if (state_.practice) {
      // The run's tours resume as they stood: a tour dealt but not yet taken from stays so.
      state_ = resume_.state;
      random_ = resume_.random;
      if (!state_.CanStartTour()) {
        Deal();
        return;
      }
    }
    state_.phase = Phase::Opened;
    state_.ToursCount = AddWrapping(state_.ToursCount, 1);
    Deal();
  }

  // Deals an earlier tour again from its seed and the draws before it: a practice tour, counted
  // nowhere, after which the run's tours resume as they stood (their card source, counters and
  // where the tour stood). Between tours, or before a tour's first card; false otherwise.
  bool StartPractice(std::uint32_t seed, std::uint64_t draws) {
    if (!state_.CanStartTour() && state_.phase != Phase::Opened) {
      return false;
    }
    if (!state_.practice) {
      resume_ = {state_, random_};
    }
    SeedAndSkip(random_, seed, draws);
    state_.seed = seed;
    state_.practice = true;
    state_.phase = Phase::Opened;
    Deal();
    return true;
  }

  // The run's own tours: during a practice, where they stand to resume after it.
  [[nodiscard]] const GameState& Run() const { return state_.practice ? resume_.state : state_; }

  void TakeCard() {
    if (!state_.CanTake()) {
      return;
    }
    RecordDecision(Move::Take);
    do {
      const Card card = DrawCard(Side::Player);
      view_.PaintCard(card, state_.player.count - 1, Side::Player);
    } while (state_.player.count < 2);
    state_.phase = Phase::PlayersTurn;
    view_.EnableAction(UserAction::Pass, true);
    view_.WidenWindow(Side::Player);
    if (Score(state_.player) >= 21 && view_.Checked(Option::AMC)) {
      view_.ClickPass();
    }
    view_.UpdateLabels(state_);
  }

  void PassMove() {
    if (!state_.CanPass()) {
      return;
    }
    RecordDecision(Move::Pass);
    state_.phase = Phase::ComputersTurn;
    view_.EnableAction(UserAction::Pass, false);
    view_.EnableAction(UserAction::Take, false);
    ComputerTurn();
    const Outcome outcome = DecideOutcome(Score(state_.player), state_.player.count,
                                          Score(state_.computer), state_.computer.count);
    state_.phase = Phase::Decided;
    state_.outcome = outcome;
    if constexpr (View::kKeepsTours) {
      record_.time = platform_.Time();
      record_.player = state_.player;
      record_.computer = state_.computer;
      record_.outcome = outcome;
      if (!view_.TourDecided(record_)) {
        return;  // the view keeps the tour first, then calls TourKept
      }
    }
    ShowAndCount();
  }

  // The decided tour is kept: its outcome shows and counts, and the next tour opens. Once a tour;
  // nothing out of the decided phase.
  void TourKept() {
    if (state_.phase == Phase::Decided) {
      ShowAndCount();
    }
  }

  // Plays against the player's final score, which it sees; it always draws at least once.
  void ComputerTurn() {
    for (;;) {
      do {
        const Card card = DrawCard(Side::Computer);
        view_.PaintCard(card, state_.computer.count - 1, Side::Computer);
      } while (state_.computer.count < 2);
      view_.WidenWindow(Side::Computer);
      view_.UpdateLabels(state_);
      if (ComputerStops(Score(state_.player), Score(state_.computer))) {
        return;
      }
    }
  }

  // The counters from what a store holds (kNoTourDecided when it has seen no tour decided).
  void LoadCounters(const Tally& stored) {
    for (GameState* state : {&state_, &resume_.state}) {
      state->ToursCount = SubtractWrapping(stored.tours, kNoTourDecided.tours);
      state->PlayerWins = stored.player_wins;
      state->ComputerWinsCount = stored.computer_wins;
    }
  }
  // The same in the middle of a run (after a reset): a tour under way takes the stored tours'
  // number, as at a start; between tours the next one does.
  void CountersFrom(const Tally& stored) {
    LoadCounters(stored);
    for (GameState* state : {&state_, &resume_.state}) {
      if (!state->CanStartTour()) {
        state->ToursCount = AddWrapping(state->ToursCount, 1);
      }
    }
    view_.UpdateLabels(state_);
  }

  // Decisions are kept with the odds of both moves from this calculator, which the caller owns
  // (and may share with a hint: what it has worked out holds for every later hand). Without one
  // no decision is kept.
  void KeepDecisionsWith(OddsCalculator* odds) { odds_ = odds; }

  [[nodiscard]] GameState& State() { return state_; }
  [[nodiscard]] const GameState& State() const { return state_; }
  [[nodiscard]] RandomState& Random() { return random_; }

 private:
  // The outcome's message, the win counted, the next tour: what follows a decided tour once it is
  // kept.
  void ShowAndCount() {
    const Outcome outcome = state_.outcome;
    if (view_.Checked(Option::SM)) {
      view_.ShowOutcome(outcome);
    }
    // The tour itself was counted when it was dealt.
    const Tally counted = state_.practice ? Tally{} : TallyOf(outcome);
    state_.PlayerWins = AddWrapping(state_.PlayerWins, counted.player_wins);
    state_.ComputerWinsCount = AddWrapping(state_.ComputerWinsCount, counted.computer_wins);
    state_.phase = Phase::Finished;
    view_.EnableAction(UserAction::NextTour, true);
    if (view_.Checked(Option::ATC)) {
      view_.Refresh();
      platform_.Sleep(kNextTourPauseMs);
      NewTour();
    }
  }

  // A take or a pass where both were open is a decision: kept, with the exact odds of both, for
  // the tour's record, and told to the view before the move plays out.
  void RecordDecision(Move move) {
    if constexpr (View::kKeepsTours) {
      if (odds_ == nullptr || !state_.CanTake() || !state_.CanPass()) {
        return;
      }
      const std::span<const Card> cards(state_.player.cards.data(),
                                        static_cast<std::size_t>(state_.player.count));
      const MoveOdds odds = odds_->ForHand(cards);
      const Decision decision{move, Score(state_.player), odds.advice.value_or(Move::Pass),
                              odds.take.value_or(Odds{}), odds.pass.value_or(Odds{})};
      record_.AddDecision(decision);
      view_.DecisionMade(decision);
    }
  }

  // A tour dealt from the card source as it stands, its counters as they are.
  void Deal() {
    state_.dealt_from = PositionOf(random_);
    if constexpr (View::kKeepsTours) {
      record_ = TourRecord{};
      record_.seed = state_.seed;
      record_.draws = Draws(state_.dealt_from);
    }
    view_.EnableAction(UserAction::NextTour, false);
    view_.EnableAction(UserAction::Take, true);
    view_.EnableAction(UserAction::Pass, false);
    state_.player.Clear();
    state_.computer.Clear();
    view_.SetWidth(kTourWidth);
    view_.Refresh();
    view_.UpdateLabels(state_);
  }

  View& view_;
  Clock& platform_;
  GameState state_;
  RandomState random_;
  // Where the run's tours stood when a practice tour began.
  struct {
    GameState state;
    RandomState random;
  } resume_;
  // The tour on the table as it will be kept: its deal, decisions, cards and outcome.
  TourRecord record_;
  OddsCalculator* odds_ = nullptr;
};

using Game = BasicGame<GameView, Platform>;
extern template class BasicGame<GameView, Platform>;

}  // namespace zufta
