// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game.h"

namespace zufta::testing {

// Arranges the generator so that its next outputs are exactly `cards`, at most 24 of them: for
// the first 24 outputs X[n] = X[n-24] - X[n-55] reads two disjoint groups of seeded entries, so
// zeroing one group and writing the cards into the other stacks the deck.
inline void StackDeck(RandomState& random, const std::vector<Card>& cards) {
  random.table.fill(0);
  random.j = 0;
  random.k = 31;
  int n = 1;
  for (const Card card : cards) {
    const int m = n - 24;
    random.table[static_cast<std::size_t>(((32 - m) % 55 + 55) % 55)] =
        static_cast<std::uint32_t>(card);
    ++n;
  }
}

// Records every effect as a short line and plays the window's part: enabled states, check
// marks, the click of the pass button, and a message box that a scripted user dismisses.
class RecordingView final : public GameView, public Platform {
 public:
  std::vector<std::string> effects;
  bool enabled[3] = {true, false, false};
  bool checked[3] = {true, false, true};
  std::int64_t clock = 0;
  Game* game = nullptr;
  // Counters as they stood while each message box was up, and when each tour was decided.
  std::vector<GameState> state_at_message;
  std::vector<GameState> state_at_decision;
  // Runs while a message box is up, as a user's input would.
  std::function<void()> at_message;

  void Clear() { effects.clear(); }
  [[nodiscard]] bool Enabled(UserAction a) const { return enabled[static_cast<int>(a)]; }
  void Set(Option o, bool on) { checked[static_cast<int>(o)] = on; }
  [[nodiscard]] int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : effects) {
      n += e.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
  }

  void EnableAction(UserAction action, bool on) override {
    enabled[static_cast<int>(action)] = on;
    static const char* const kNames[] = {"Take", "Pass", "NextTour"};
    effects.push_back(std::string("Enable ") + kNames[static_cast<int>(action)] +
                      (on ? " on" : " off"));
  }
  void PaintCard(Card card, std::int32_t slot, Side side) override {
    effects.push_back("Paint " + std::to_string(card) + " " + std::to_string(slot) +
                      (side == Side::Player ? " player" : " computer"));
  }
  void WidenWindow(Side side) override {
    effects.push_back(side == Side::Player ? "Widen player" : "Widen computer");
  }
  void UpdateLabels(const GameState& s) override {
    effects.push_back("Labels " + std::to_string(Score(s.player)) + " " +
                      std::to_string(Score(s.computer)) + " " + std::to_string(s.ToursCount) + " " +
                      std::to_string(s.PlayerWins) + " " + std::to_string(s.ComputerWinsCount));
  }
  // The records the rules handed out, and the decisions they told of.
  std::vector<TourRecord> decided;
  std::vector<Decision> decisions;
  // False: the view keeps each decided tour later, as the window does, and says so by TourKept.
  bool keeps_at_once = true;

  // Not effects on screen: kept apart, so that the effects read as the window shows them.
  void DecisionMade(const Decision& decision) override { decisions.push_back(decision); }
  bool TourDecided(const TourRecord& tour) override {
    state_at_decision.push_back(game->State());
    decided.push_back(tour);
    return keeps_at_once;
  }
  void ShowOutcome(Outcome outcome) override {
    static const char* const kNames[] = {"PlayerWon", "ComputerWon", "Tie"};
    effects.push_back(std::string("Outcome ") + kNames[static_cast<int>(outcome)]);
    state_at_message.push_back(game->State());
    if (at_message) {
      at_message();
    }
  }
  [[nodiscard]] bool Checked(Option option) const override {
    return checked[static_cast<int>(option)];
  }
  void SetWidth(std::int32_t width) override {
    effects.push_back("Width " + std::to_string(width));
  }
  void Refresh() override { effects.push_back("Refresh"); }
  void ClickPass() override {
    effects.push_back("Click NM");
    if (Enabled(UserAction::Pass)) {
      game->PassMove();
    }
  }
  [[nodiscard]] std::int64_t Time() override { return clock; }
  void Sleep(std::int32_t ms) override { effects.push_back("Sleep " + std::to_string(ms)); }
};

// A game started up without a store, with the effects of start-up cleared.
struct StartedGame {
  RecordingView view;
  Game game{view, view};

  explicit StartedGame(std::int64_t clock = 0) {
    view.clock = clock;
    view.game = &game;
    game.StartUp([] {});
    view.Clear();
  }
};

}  // namespace zufta::testing
