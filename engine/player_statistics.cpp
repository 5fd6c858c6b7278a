// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_statistics.h"

#include <algorithm>

namespace zufta {
namespace {

// Rounds the local time down to whole days, so a moment before the epoch falls on the day before:
// a local time of -1 gives (-1 - 86399) / 86400 = -1, not 0.
std::int64_t DayOf(std::int64_t time, std::int64_t utc_offset) {
  const std::int64_t local = time + utc_offset;
  return local >= 0 ? local / 86400 : (local - 86399) / 86400;  // whole days, down
}

}  // namespace

TourSummary Summarize(const TourRecord& tour) {
  TourSummary summary;
  summary.time = tour.time;
  summary.outcome = tour.outcome;
  summary.twenty_one = Score(tour.player) == 21;
  // Counts only a hand of exactly two cards, both of them aces.
  summary.pair_of_aces = tour.player.count == 2 && RankOf(tour.player.cards[0]) == kAce &&
                         RankOf(tour.player.cards[1]) == kAce;
  for (const Decision& d : tour.Decisions()) {
    ++summary.decisions;
    // A decision that matched the better move gives nothing away. Only the others add their
    // WinsLost.
    if (d.move == d.better) {
      ++summary.better;
    } else {
      summary.wins_lost += static_cast<float>(d.WinsLost());
    }
  }
  return summary;
}

void PlayerTotals::Add(const TourSummary& tour) {
  ++tours;
  switch (tour.outcome) {
    case Outcome::PlayerWon:
      ++wins;
      streak = streak > 0 ? streak + 1 : 1;
      longest_wins = std::max(longest_wins, streak);
      break;
    case Outcome::ComputerWon:
      ++losses;
      streak = streak < 0 ? streak - 1 : -1;
      longest_losses = std::max(longest_losses, -streak);
      break;
    case Outcome::Tie:
      ++ties;
      streak = 0;
      break;
  }
  twenty_ones += tour.twenty_one ? 1 : 0;
  pairs_of_aces += tour.pair_of_aces ? 1 : 0;
  decisions += tour.decisions;
  better += tour.better;
  wins_lost += tour.wins_lost;
}

double PlayerTotals::WinRate() const {
  return tours == 0 ? 0 : double(wins) / double(tours);
}

double PlayerTotals::Accuracy() const {
  return decisions == 0 ? 0 : double(better) / double(decisions);
}

RateSeries WinRateOverTime(std::span<const TourSummary> tours, std::int64_t utc_offset) {
  RateSeries series;
  if (tours.empty()) {
    return series;
  }
  // Only the first and last tours set the span. Seven days counted inclusively switch the series
  // to one point a day.
  series.by_day =
      DayOf(tours.back().time, utc_offset) - DayOf(tours.front().time, utc_offset) + 1 >=
      kChartDays;
  const auto size = static_cast<std::int64_t>(tours.size());
  // The block size is at least kChartBlockTours and at least ceil(size / kChartBlocks). For
  // example, 450 tours give 23 a block, so 20 points, the last one short, while 100 tours give 10
  // blocks of 10.
  const std::int64_t block =
      std::max<std::int64_t>(kChartBlockTours, (size + kChartBlocks - 1) / kChartBlocks);
  for (std::int64_t i = 0; i < size; ++i) {
    const TourSummary& tour = tours[static_cast<std::size_t>(i)];
    const std::int64_t day = series.by_day ? DayOf(tour.time, utc_offset) : 0;
    // A new point opens on a change of day, or once the current block is full.
    if (series.points.empty() ||
        (series.by_day ? series.points.back().day != day : series.points.back().tours == block)) {
      series.points.push_back({day, i + 1, 0, 0});
    }
    ++series.points.back().tours;
    series.points.back().wins += tour.outcome == Outcome::PlayerWon ? 1 : 0;
  }
  return series;
}

}  // namespace zufta
