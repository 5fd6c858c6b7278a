// SPDX-License-Identifier: GPL-3.0-or-later
// The exact odds: the whole table of `zufta-sim odds`, and the odds of one hand as the hint asks
// for them, from a fresh calculator and from one that has worked out the tour before.
#include <benchmark/benchmark.h>

#include <vector>

#include "odds.h"

namespace {

using namespace zufta;

// The standing rules and the best play from a tour's start, from nothing.
void BM_OddsTable(benchmark::State& state) {
  for (auto _ : state) {
    OddsCalculator odds;
    benchmark::DoNotOptimize(odds.ForTour());
  }
}
BENCHMARK(BM_OddsTable)->Unit(benchmark::kMillisecond);

// Cards by rank (six .. ace: 0 .. 8) in spades and hearts.
const std::vector<std::vector<Card>> kHands = {
    {4, 9},       // ten and six: 16
    {5, 14},      // two jacks: 4, the hand with the most to work out behind it
    {8, 13},      // ace and ten: 21, the pass alone
    {5, 15, 16},  // jack, queen, king: 9 on three cards
};

void BM_OddsOneHand(benchmark::State& state) {
  const auto& hand = kHands[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) {
    OddsCalculator odds;
    benchmark::DoNotOptimize(odds.ForHand(hand));
  }
}
BENCHMARK(BM_OddsOneHand)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The window keeps its calculator: after the first hint every hand is already worked out.
void BM_OddsOneHandKnown(benchmark::State& state) {
  OddsCalculator odds;
  (void)odds.ForTour();
  const auto& hand = kHands[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) {
    benchmark::DoNotOptimize(odds.ForHand(hand));
  }
}
BENCHMARK(BM_OddsOneHandKnown)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();
