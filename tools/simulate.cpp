// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

#include "game.h"

namespace zufta::tools {
namespace {

struct NoPause;

// The player at the table of the simulator: no pictures, no pauses, no messages. Final classes
// given to the rules as template arguments, so every effect inlines away.
class SimView final {
 public:
  using SimGame = BasicGame<SimView, NoPause>;
  // The simulator counts outcomes alone: the rules build it no record of a tour.
  static constexpr bool kKeepsTours = false;

  explicit SimView(bool atc) : atc_(atc) {}
  void Attach(SimGame* game) { game_ = game; }

  void EnableAction(UserAction, bool) {}
  void PaintCard(Card, std::int32_t, Side) {}
  void WidenWindow(Side) {}
  void UpdateLabels(const GameState&) {}
  void ShowOutcome(Outcome) {}
  // The automatic pass stays off: the player passes at its stand, 21 or more included, which
  // plays the same tours without the rules calling back into themselves through the view.
  [[nodiscard]] bool Checked(Option option) const { return option == Option::ATC && atc_; }
  void SetWidth(std::int32_t) {}
  void Refresh() {}
  inline void ClickPass();

 private:
  bool atc_;
  SimGame* game_ = nullptr;
};

struct NoPause {
  std::uint32_t seed = 0;
  [[nodiscard]] std::int64_t Time() const { return seed; }
  void Sleep(std::int32_t) {}
};

void SimView::ClickPass() {
  game_->PassMove();
}

constexpr std::int64_t kProgressStep = 1 << 16;

}  // namespace

Tally PlayTours(std::int64_t tours, std::uint32_t seed, std::int32_t stand, bool atc,
                const std::function<void(std::int64_t)>& progress) {
  SimView view(atc);
  NoPause platform{seed};
  SimView::SimGame game(view, platform);
  view.Attach(&game);
  game.StartUp([] {});

  const GameState& state = game.State();
  // The rules refuse a take at 21 or more whatever the stand.
  const std::int32_t take_below = std::min(stand, 21);
  // Counted in locals, which stay in registers, by outcome: wins, losses, ties.
  std::array<std::int64_t, 3> by_outcome{};
  std::int64_t unreported = 0;
  for (std::int64_t i = 0; i < tours; ++i) {
    const std::int32_t tour = state.ToursCount;
    // With ATC set an automatic pass runs the next tour's start inside TakeCard: the tour count
    // tells that this tour is over.
    while (Score(state.player) < take_below && state.ToursCount == tour) {
      game.TakeCard();
    }
    if (state.ToursCount == tour) {
      game.PassMove();  // refused before the first take, as at a stand of 0
    }
    const bool decided = state.ToursCount != tour || state.phase == Phase::Finished;
    ++by_outcome[static_cast<std::size_t>(decided ? state.outcome : Outcome::Tie)];
    if (state.ToursCount == tour) {
      game.NewTour();
    }
    if (progress && ++unreported == kProgressStep) {
      progress(unreported);
      unreported = 0;
    }
  }
  if (progress && unreported > 0) {
    progress(unreported);
  }
  const auto [wins, losses, ties] = by_outcome;
  return {tours, wins, losses, ties};
}

Tally Simulate(const SimulateOptions& options, const std::function<void(std::int64_t)>& progress) {
  const int threads = options.threads < 1 ? 1 : options.threads;
  std::vector<Tally> parts(static_cast<std::size_t>(threads));
  std::vector<std::thread> workers;
  const std::int64_t share = options.tours / threads;
  const std::int64_t rest = options.tours % threads;
  for (int t = 0; t < threads; ++t) {
    const std::int64_t tours = share + (t < rest ? 1 : 0);
    const std::uint32_t seed = options.seed + static_cast<std::uint32_t>(t);
    workers.emplace_back([&, t, tours, seed] {
      parts[static_cast<std::size_t>(t)] =
          PlayTours(tours, seed, options.stand, options.atc, progress);
    });
  }
  Tally total;
  for (int t = 0; t < threads; ++t) {
    workers[static_cast<std::size_t>(t)].join();
    total += parts[static_cast<std::size_t>(t)];
  }
  return total;
}

Interval Wilson95(std::int64_t hits, std::int64_t n) {
  if (n <= 0) {
    return {0.0, 0.0};
  }
  constexpr double z = 1.959963984540054;
  const double nn = static_cast<double>(n);
  const double p = static_cast<double>(hits) / nn;
  const double denominator = 1.0 + z * z / nn;
  const double centre = (p + z * z / (2.0 * nn)) / denominator;
  const double half = z * std::sqrt(p * (1.0 - p) / nn + z * z / (4.0 * nn * nn)) / denominator;
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

}  // namespace zufta::tools
