// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace.h"

#include <array>

#include <nlohmann/json.hpp>

#include "game.h"

namespace zufta::tools {
namespace {

const char* ActionName(UserAction action) {
  switch (action) {
    case UserAction::Take:
      return "Take";
    case UserAction::Pass:
      return "Pass";
    case UserAction::NextTour:
      return "NextTour";
  }
  return "";
}

const char* SideName(Side side) {
  return side == Side::Player ? "player" : "computer";
}

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::PlayerWon:
      return "PlayerWon";
    case Outcome::ComputerWon:
      return "ComputerWon";
    case Outcome::Tie:
      return "Tie";
  }
  return "";
}

// Stands in for the window: prints each effect and keeps the check marks. The rules refuse an
// action out of its phase themselves, so an unavailable action does nothing here as in the
// window.
class TraceView final : public GameView, public Platform {
 public:
  TraceView(std::ostream& out, std::uint32_t seed, const TraceOptions& options)
      : out_(out), seed_(seed), checked_{options.amc, options.atc, options.sm} {}

  void Attach(Game* game) { game_ = game; }

  void Toggle(Option option) { checked_[Index(option)] = !checked_[Index(option)]; }

  void EnableAction(UserAction action, bool on) override {
    Print({{"effect", "EnableAction"}, {"action", ActionName(action)}, {"on", on}});
  }
  void PaintCard(Card card, std::int32_t slot, Side side) override {
    Print({{"effect", "PaintCard"}, {"card", card}, {"slot", slot}, {"side", SideName(side)}});
  }
  void WidenWindow(Side side) override {
    Print({{"effect", "WidenWindow"}, {"side", SideName(side)}});
  }
  void UpdateLabels(const GameState& state) override {
    Print({{"effect", "UpdateLabels"},
           {"YS", Score(state.player)},
           {"CS", Score(state.computer)},
           {"TP", state.ToursCount},
           {"YW", state.PlayerWins},
           {"CW", state.ComputerWinsCount}});
  }
  // Nothing changes on screen, so the trace has no line; what the store takes is kept.
  void DecisionMade(const Decision&) override {}
  bool TourDecided(const TourRecord& tour) override {
    decided_ = decided_ + TallyOf(tour.outcome);
    return true;
  }
  [[nodiscard]] const zufta::Tally& Decided() const { return decided_; }
  void ShowOutcome(Outcome outcome) override {
    Print({{"effect", "ShowOutcome"}, {"outcome", OutcomeName(outcome)}});
  }
  [[nodiscard]] bool Checked(Option option) const override { return checked_[Index(option)]; }
  void SetWidth(std::int32_t width) override { Print({{"effect", "SetWidth"}, {"width", width}}); }
  void Refresh() override { Print({{"effect", "Refresh"}}); }
  void ClickPass() override { game_->PassMove(); }

  [[nodiscard]] std::int64_t Time() override { return seed_; }
  void Sleep(std::int32_t milliseconds) override {
    Print({{"effect", "Sleep"}, {"ms", milliseconds}});
  }

 private:
  // One effect a line, its keys in the order written here.
  void Print(const nlohmann::ordered_json& effect) { out_ << effect.dump() << '\n'; }

  template <class E>
  static std::size_t Index(E e) {
    return static_cast<std::size_t>(e);
  }

  std::ostream& out_;
  std::uint32_t seed_;
  Game* game_ = nullptr;
  std::array<bool, 3> checked_;
  zufta::Tally decided_;
};

}  // namespace

void RunTrace(const TraceOptions& options, std::ostream& out) {
  TraceView view(out, options.seed, options);
  Game game(view, view);
  view.Attach(&game);

  game.StartUp([&] {
    if (!options.load) {
      return;
    }
    // A store that could be opened: its counters replace the zeros, the options it holds are
    // the check marks given on the command line, and the tour about to start takes its number.
    game.LoadCounters(*options.load);
    view.UpdateLabels(game.State());
  });

  if (options.deal) {
    (void)game.StartPractice(options.seed, *options.deal);
  }
  for (const TraceAction action : options.actions) {
    switch (action) {
      case TraceAction::Take:
        game.TakeCard();
        break;
      case TraceAction::Pass:
        game.PassMove();
        break;
      case TraceAction::Next:
        game.NewTour();
        break;
      case TraceAction::ToggleAMC:
        view.Toggle(Option::AMC);
        break;
      case TraceAction::ToggleATC:
        view.Toggle(Option::ATC);
        break;
      case TraceAction::ToggleSM:
        view.Toggle(Option::SM);
        break;
    }
  }
  if (options.stored) {
    const zufta::Tally stored = options.load.value_or(kNoTourDecided) + view.Decided();
    out << nlohmann::ordered_json{{"stored",
                                   {{"ToursPlayed", stored.tours},
                                    {"YourWins", stored.player_wins},
                                    {"ComputerWins", stored.computer_wins}}}}
               .dump()
        << '\n';
  }
}

}  // namespace zufta::tools
