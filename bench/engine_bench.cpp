// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include "game.h"
#include "simulate.h"

namespace {

using namespace zufta;

// A fixed seed makes every run draw the same sequence; DoNotOptimize keeps the otherwise unused
// result from being dropped.
void BM_NextRandom(benchmark::State& state) {
  RandomState random;
  SeedRandom(random, 12345);
  for (auto _ : state) {
    benchmark::DoNotOptimize(NextRandom(random));
  }
}
BENCHMARK(BM_NextRandom);

// The window's own instantiation: effects through the virtual interfaces, pauses not waited.
class NullView final : public GameView, public Platform {
 public:
  // Set only after the Game exists, since Game takes this view by reference; ClickPass
  // dereferences it.
  Game* game = nullptr;
  void EnableAction(UserAction, bool) override {}
  void PaintCard(Card, std::int32_t, Side) override {}
  void WidenWindow(Side) override {}
  void UpdateLabels(const GameState&) override {}
  void DecisionMade(const Decision&) override {}
  bool TourDecided(const TourRecord&) override { return true; }
  void ShowOutcome(Outcome) override {}
  // Only Option::AMC reads as on, so the game passes the move itself where that option applies.
  [[nodiscard]] bool Checked(Option option) const override { return option == Option::AMC; }
  void SetWidth(std::int32_t) override {}
  void Refresh() override {}
  void ClickPass() override { game->PassMove(); }
  // A constant clock and an empty Sleep make every pause return at once.
  [[nodiscard]] std::int64_t Time() override { return 1; }
  void Sleep(std::int32_t) override {}
};

void BM_DrawCard(benchmark::State& state) {
  NullView view;
  Game game(view, view);
  view.game = &game;
  game.StartUp([] {});
  for (auto _ : state) {
    // Six cards a tour on average: empty the hands now and then so refusals stay realistic.
    if (game.State().player.count == 6) {
      game.State().player.Clear();
    }
    benchmark::DoNotOptimize(game.DrawCard(Side::Player));
  }
}
BENCHMARK(BM_DrawCard);

void BM_WholeTourThroughTheInterfaces(benchmark::State& state) {
  NullView view;
  Game game(view, view);
  view.game = &game;
  game.StartUp([] {});
  for (auto _ : state) {
    // The player takes until the hand scores at least 17.
    while (Score(game.State().player) < 17) {
      game.TakeCard();
    }
    // With no computer card dealt yet, the pass is made by hand before the next tour.
    if (game.State().computer.count == 0) {
      game.PassMove();
    }
    game.NewTour();
  }
}
BENCHMARK(BM_WholeTourThroughTheInterfaces);

void BM_SimulatorTours(benchmark::State& state) {
  for (auto _ : state) {
    // Seed 7, stand 17, as in simulate_bench.
    benchmark::DoNotOptimize(zufta::tools::PlayTours(state.range(0), 7, 17, false));
  }
  // Each iteration plays 1 << 20 (1,048,576) tours, so items per second are tours per second.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SimulatorTours)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
