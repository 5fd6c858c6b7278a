// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player's journal of years for the statistics benchmarks, in a temporary folder: tours played
// by a fixed seed, their decisions with the exact odds as the game keeps them, about two years of
// evenings.

#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "game.h"
#include "journal.h"
#include "odds.h"

namespace zufta::bench {

// A tour as a player plays it: takes below 16 and passes from there, one move in `other_way` the
// other way; the computer draws as the rules say. Its deal number is `seed` and `draws`.
inline TourRecord PlayedTour(std::mt19937& random, OddsCalculator& odds, std::int64_t time,
                             std::uint32_t seed, std::uint64_t draws, unsigned other_way = 7) {
  std::array<Card, kCardCount> deck{};
  std::iota(deck.begin(), deck.end(), 0);
  std::shuffle(deck.begin(), deck.end(), random);
  std::size_t next = 0;
  TourRecord tour;
  tour.time = time;
  tour.seed = seed;
  tour.draws = draws;
  tour.player.Append(deck[next++]);
  tour.player.Append(deck[next++]);
  for (;;) {
    const std::span<const Card> cards(tour.player.cards.data(),
                                      static_cast<std::size_t>(tour.player.count));
    const MoveOdds moves = odds.ForHand(cards);
    if (!moves.take || !moves.pass) {
      break;
    }
    const bool take = (Score(tour.player) < 16) != (random() % other_way == 0);
    const Move move = take ? Move::Take : Move::Pass;
    if (tour.decision_count < static_cast<std::int32_t>(tour.decisions.size())) {
      tour.decisions[static_cast<std::size_t>(tour.decision_count++)] = {
          move, Score(tour.player), *moves.advice, *moves.take, *moves.pass};
    }
    if (!take) {
      break;
    }
    tour.player.Append(deck[next++]);
  }
  tour.computer.Append(deck[next++]);
  tour.computer.Append(deck[next++]);
  while (!ComputerStops(Score(tour.player), Score(tour.computer))) {
    tour.computer.Append(deck[next++]);
  }
  tour.outcome = DecideOutcome(Score(tour.player), tour.player.count, Score(tour.computer),
                               tour.computer.count);
  return tour;
}

// A journal of `tours` tours over about two years of evenings, and where its last 50 (this
// session) begin.
struct YearsOfTours {
  QTemporaryDir dir;
  store::Journal journal{dir.filePath(QStringLiteral("Journal.txt")).toStdString()};
  std::uint64_t session_start = 0;
  std::vector<std::string> lines;

  explicit YearsOfTours(std::int64_t tours) {
    if (journal.Open()) {
      return;
    }
    std::mt19937 random(2024);
    OddsCalculator odds;
    std::int64_t time = 1704100000;  // 2024-01-01
    std::string text;
    for (std::int64_t i = 0; i < tours; ++i) {
      time += i % 150 == 149 ? 86400 * 4 : 30 + static_cast<std::int64_t>(random() % 300);
      lines.push_back(store::TourLine(
          PlayedTour(random, odds, time, 1765707000, static_cast<std::uint64_t>(i) * 9)));
      if (i == tours - 50) {
        session_start = journal.End() + text.size();
      }
      text += lines.back();
    }
    if (journal.Append(text)) {
      lines.clear();
    }
  }
  [[nodiscard]] bool Ready() const { return !lines.empty(); }
};

}  // namespace zufta::bench
