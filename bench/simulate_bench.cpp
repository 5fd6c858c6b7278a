// SPDX-License-Identifier: GPL-3.0-or-later
// zufta-sim's simulate against its yardstick: the same rules written as one tight plain loop, with
// no hand, no game state and no view, only the generator, the point values and the outcome rule.
// Both play the same tours from the same seed (the run stops if their tallies differ), so the
// ratio of their times is what the game's classes cost. Compare BM_Simulate/threads:1 with
// BM_TightLoop, and threads:2 with threads:1 (real time). Interleave the repetitions at random
// (--benchmark_enable_random_interleaving=true): one after the other, the two meet the machine at
// different clock speeds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game.h"
#include "simulate.h"

namespace {

using zufta::tools::Tally;

constexpr std::int64_t kTours = 1 << 20;
constexpr std::uint32_t kSeed = 7;
constexpr std::int32_t kStand = 17;

// A tour as the simulator plays it with automatic pass on and automatic next tour off: the player
// takes while below the stand (and below 21), then the computer draws by its rule.
Tally TightLoop(std::int64_t tours, std::uint32_t seed, std::int32_t stand) {
  zufta::RandomState random;
  zufta::SeedRandom(random, seed);
  Tally tally;
  for (std::int64_t t = 0; t < tours; ++t) {
    std::uint64_t dealt = 0;
    const auto draw = [&]() {
      std::uint32_t card = 0;
      do {
        card = static_cast<std::uint32_t>(zufta::CandidateOf(zufta::NextRandom(random)));
      } while (((dealt >> card) & 1U) != 0);
      dealt |= std::uint64_t{1} << card;
      return zufta::ValueTable[card];
    };
    std::int32_t player = 0;
    std::int32_t player_cards = 0;
    while (player < stand && player < 21) {
      do {
        player += draw();
        ++player_cards;
      } while (player_cards < 2);
    }
    std::int32_t computer = 0;
    std::int32_t computer_cards = 0;
    for (;;) {
      do {
        computer += draw();
        ++computer_cards;
      } while (computer_cards < 2);
      if (computer >= 21 || player < computer || (player == computer && computer > 17) ||
          player > 21) {
        break;
      }
    }
    ++tally.tours;
    switch (zufta::DecideOutcome(player, player_cards, computer, computer_cards)) {
      case zufta::Outcome::PlayerWon:
        ++tally.wins;
        break;
      case zufta::Outcome::ComputerWon:
        ++tally.losses;
        break;
      case zufta::Outcome::Tie:
        ++tally.ties;
        break;
    }
  }
  return tally;
}

void BM_TightLoop(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(TightLoop(kTours, kSeed, kStand));
  }
  state.SetItemsProcessed(state.iterations() * kTours);
}
BENCHMARK(BM_TightLoop)->Unit(benchmark::kMillisecond);

// One thread's share on the benchmark's own thread: its CPU time is comparable with the loop's
// when other work shares the machine.
void BM_PlayTours(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(zufta::tools::PlayTours(kTours, kSeed, kStand, false));
  }
  state.SetItemsProcessed(state.iterations() * kTours);
}
BENCHMARK(BM_PlayTours)->Unit(benchmark::kMillisecond);

void BM_Simulate(benchmark::State& state) {
  zufta::tools::SimulateOptions options;
  options.tours = kTours;
  options.seed = kSeed;
  options.stand = kStand;
  options.threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(zufta::tools::Simulate(options));
  }
  state.SetItemsProcessed(state.iterations() * kTours);
}
BENCHMARK(BM_Simulate)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A yardstick that plays other tours measures nothing: check it first.
  const Tally loop = TightLoop(kTours, kSeed, kStand);
  const Tally game = zufta::tools::PlayTours(kTours, kSeed, kStand, false);
  if (loop.wins != game.wins || loop.losses != game.losses || loop.ties != game.ties) {
    std::fprintf(stderr, "the tight loop plays other tours than simulate\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
