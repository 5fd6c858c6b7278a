// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player's statistics from the tours they decided: the counts, the streaks, how often each
// decision was the better move and what the others gave away, and the win rate over time.

#include <cstdint>
#include <span>
#include <vector>

#include "tour_record.h"

namespace zufta {

// A decided tour as the statistics count it: small, so that years of tours fit in memory.
struct TourSummary {
  std::int64_t time = 0;
  Outcome outcome = Outcome::Tie;
  bool twenty_one = false;    // the player's hand came to 21 exactly
  bool pair_of_aces = false;  // the player's first two cards were two aces
  std::int8_t decisions = 0;
  std::int8_t better = 0;  // decisions that were the better move
  float wins_lost = 0;     // the expected wins the others gave away
};

[[nodiscard]] TourSummary Summarize(const TourRecord& tour);

struct PlayerTotals {
  std::int64_t tours = 0;
  std::int64_t wins = 0;
  std::int64_t losses = 0;
  std::int64_t ties = 0;
  std::int64_t twenty_ones = 0;
  std::int64_t pairs_of_aces = 0;
  // Wins in a row (above 0) or losses in a row (below 0) up to the last tour; a tie ends both.
  std::int32_t streak = 0;
  std::int32_t longest_wins = 0;
  std::int32_t longest_losses = 0;
  std::int64_t decisions = 0;
  std::int64_t better = 0;
  double wins_lost = 0;

  void Add(const TourSummary& tour);
  // 0 when there is nothing to count.
  [[nodiscard]] double WinRate() const;
  [[nodiscard]] double Accuracy() const;
};

// The win rate over time: a point a day (days of the player's clock, `utc_offset` seconds east of
// UTC) once the tours span kChartDays days or more; else a point for each block of tours, at most
// kChartBlocks blocks of at least kChartBlockTours tours.
inline constexpr int kChartDays = 7;
inline constexpr int kChartBlocks = 20;
inline constexpr int kChartBlockTours = 10;

struct RatePoint {
  std::int64_t day = 0;         // days since 1970-01-01 on the player's clock; by blocks, 0
  std::int64_t first_tour = 0;  // the number of the point's first tour, from 1
  std::int64_t tours = 0;
  std::int64_t wins = 0;

  [[nodiscard]] double WinRate() const { return tours == 0 ? 0 : double(wins) / double(tours); }
};

struct RateSeries {
  bool by_day = false;
  std::vector<RatePoint> points;
};

[[nodiscard]] RateSeries WinRateOverTime(std::span<const TourSummary> tours,
                                         std::int64_t utc_offset);

}  // namespace zufta
