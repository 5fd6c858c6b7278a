// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

namespace zufta::tools {

struct Tally {
  std::int64_t tours = 0;
  std::int64_t wins = 0;
  std::int64_t losses = 0;
  std::int64_t ties = 0;

  Tally& operator+=(const Tally& other) {
    tours += other.tours;
    wins += other.wins;
    losses += other.losses;
    ties += other.ties;
    return *this;
  }
};

struct SimulateOptions {
  std::int64_t tours = 0;
  std::uint32_t seed = 0;
  std::int32_t stand = 17;  // the player takes while the score is below this
  bool atc = false;
  int threads = 1;
};

// Plays `options.tours` tours without pauses. Thread i plays its share from its own generator,
// seeded with seed + i, so a seed and a thread count give the same tally on every run.
// `progress` is called from worker threads with the number of tours just finished.
[[nodiscard]] Tally Simulate(const SimulateOptions& options,
                             const std::function<void(std::int64_t)>& progress = {});

// One thread's share, the hot loop; exposed for the benchmark.
[[nodiscard]] Tally PlayTours(std::int64_t tours, std::uint32_t seed, std::int32_t stand, bool atc,
                              const std::function<void(std::int64_t)>& progress = {});

struct Interval {
  double low = 0;
  double high = 0;
};

// Wilson score interval at 95% for `hits` out of `n`.
[[nodiscard]] Interval Wilson95(std::int64_t hits, std::int64_t n);

}  // namespace zufta::tools
