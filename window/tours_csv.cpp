// SPDX-License-Identifier: GPL-3.0-or-later
#include "tours_csv.h"

#include <charconv>

#include "journal.h"
#include "player_statistics.h"

namespace zufta::window {

std::string CsvHeader() {
  // The column order here must match the order in which CsvRow joins its fields.
  return "time,deal,your_cards,computer_cards,your_score,computer_score,outcome,hint,decisions,"
         "better_decisions,wins_lost,moves\n";
}

std::string CsvRow(const TourRecord& tour) {
  const TourSummary summary = Summarize(tour);
  std::string moves;
  for (const Decision& d : tour.Decisions()) {
    // A space goes only between tokens: a pass at 15 where taking was better, then a take at 17
    // where passing was, gives "p15T t17P".
    moves.append(moves.empty() ? "" : " ")
        .append(d.move == Move::Take ? "t" : "p")
        .append(std::to_string(d.score))
        .append(d.better == Move::Take ? "T" : "P");
  }
  // to_chars, not printf: a point whatever the locale, which the application sets from the
  // system's (a Russian one writes a comma).
  char wins_lost[32];
  // Fixed with four decimals, 0.5 becomes "0.5000"; to_chars writes no terminating null, so the
  // text is taken up to written.ptr.
  const auto written =
      std::to_chars(wins_lost, wins_lost + sizeof wins_lost, static_cast<double>(summary.wins_lost),
                    std::chars_format::fixed, 4);
  // Scores are computed from the cards with Score, not read from the record.
  return store::TimeText(tour.time) + "," + store::DealText(tour.seed, tour.draws) + "," +
         store::CardsText(tour.player, ' ') + "," + store::CardsText(tour.computer, ' ') + "," +
         std::to_string(Score(tour.player)) + "," + std::to_string(Score(tour.computer)) + "," +
         std::string(store::OutcomeWord(tour.outcome)) + "," + (tour.hint ? "1" : "0") + "," +
         std::to_string(summary.decisions) + "," + std::to_string(summary.better) + "," +
         std::string(wins_lost, written.ptr) + "," + moves + "\n";
}

}  // namespace zufta::window
