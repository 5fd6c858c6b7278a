// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulate.h"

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

  explicit SimView(bool atc) : atc_(atc) {}
  void Attach(SimGame* game) { game_ = game; }

  void EnableAction(UserAction, bool) {}
  void PaintCard(Card, std::int32_t, Side) {}
  void WidenWindow(Side) {}
  void UpdateLabels(const GameState&) {}
  void TourDecided(Outcome) {}
  void ShowOutcome(Outcome) {}
  [[nodiscard]] bool Checked(Option option) const {
    return option == Option::AMC || (option == Option::ATC && atc_);
  }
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
  Tally tally;
  std::int64_t unreported = 0;
  for (std::int64_t i = 0; i < tours; ++i) {
    const std::int32_t tour = state.ToursCount;
    const std::int32_t wins = state.PlayerWins;
    const std::int32_t losses = state.ComputerWinsCount;
    // With ATC set an automatic pass runs the next tour's start inside TakeCard: the tour count
    // tells that this tour is over.
    while (state.ToursCount == tour && state.CanTake() && Score(state.player) < stand) {
      game.TakeCard();
    }
    if (state.ToursCount == tour) {
      game.PassMove();  // refused before the first take, as at a stand of 0
    }
    ++tally.tours;
    if (state.PlayerWins != wins) {
      ++tally.wins;
    } else if (state.ComputerWinsCount != losses) {
      ++tally.losses;
    } else {
      ++tally.ties;
    }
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
  return tally;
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
