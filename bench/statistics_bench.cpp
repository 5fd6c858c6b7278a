// SPDX-License-Identifier: GPL-3.0-or-later
// What the statistics window costs with a journal of years: the history read from the whole
// journal (every line read and summed up, the totals of all time and of this session, the win
// rate by day, the newest tours in full), the history brought up to date after one more tour,
// and one line of the journal read. The journal is written in a temporary folder from tours
// played by a fixed seed, their decisions with the exact odds as the game keeps them.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "game.h"
#include "journal.h"
#include "odds.h"
#include "player_history.h"
#include "player_statistics.h"

namespace {

using namespace zufta;

// A tour as a player plays it: takes below 16 and passes from there, one move in seven the other
// way; the computer draws as the rules say.
TourRecord PlayedTour(std::mt19937& random, OddsCalculator& odds, std::int64_t time,
                      std::uint64_t draws) {
  std::array<Card, kCardCount> deck{};
  std::iota(deck.begin(), deck.end(), 0);
  std::shuffle(deck.begin(), deck.end(), random);
  std::size_t next = 0;
  TourRecord tour;
  tour.time = time;
  tour.seed = 1765707000;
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
    const bool take = (Score(tour.player) < 16) != (random() % 7 == 0);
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
      lines.push_back(
          store::TourLine(PlayedTour(random, odds, time, static_cast<std::uint64_t>(i) * 9)));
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

YearsOfTours& Journal100k() {
  static YearsOfTours journal(100000);
  return journal;
}

// Everything the window shows from the journal, from nothing.
void BM_HistoryFromTheWholeJournal(benchmark::State& state) {
  YearsOfTours& years = Journal100k();
  if (!years.Ready()) {
    state.SkipWithError("no journal");
    return;
  }
  for (auto _ : state) {
    window::PlayerHistory history;
    if (history.Update(years.journal, years.session_start)) {
      state.SkipWithError("the journal was not read");
      return;
    }
    const RateSeries series = WinRateOverTime(history.Tours(), 3 * 3600);
    benchmark::DoNotOptimize(series.points.data());
    benchmark::DoNotOptimize(history.Recent().data());
  }
  std::uint64_t bytes = 0;
  for (const std::string& line : years.lines) {
    bytes += line.size();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(years.lines.size()));
  state.counters["tours"] = static_cast<double>(years.lines.size());
  state.counters["bytes_per_tour"] =
      static_cast<double>(bytes) / static_cast<double>(years.lines.size());
}
BENCHMARK(BM_HistoryFromTheWholeJournal)->Unit(benchmark::kMillisecond);

// The refresh after a decided tour while the window is open: the new line alone, and the win
// rate and the newest tours again.
void BM_HistoryAfterOneMoreTour(benchmark::State& state) {
  YearsOfTours years(100000);
  window::PlayerHistory history;
  if (!years.Ready() || history.Update(years.journal, years.session_start)) {
    state.SkipWithError("no journal");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (years.journal.Append(years.lines[next++ % years.lines.size()])) {
      state.SkipWithError("the append failed");
      return;
    }
    state.ResumeTiming();
    if (history.Update(years.journal, years.session_start)) {
      state.SkipWithError("the journal was not read");
      return;
    }
    const RateSeries series = WinRateOverTime(history.Tours(), 3 * 3600);
    benchmark::DoNotOptimize(series.points.data());
  }
}
BENCHMARK(BM_HistoryAfterOneMoreTour)->Unit(benchmark::kMicrosecond)->Iterations(200);

// One line read and summed up, over the lines of the journal in turn.
void BM_ReadJournalLine(benchmark::State& state) {
  YearsOfTours& years = Journal100k();
  if (!years.Ready()) {
    state.SkipWithError("no journal");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string& line = years.lines[next++ % years.lines.size()];
    const store::JournalLine read =
        store::ReadJournalLine(std::string_view(line).substr(0, line.size() - 1));
    benchmark::DoNotOptimize(Summarize(read.tour));
  }
}
BENCHMARK(BM_ReadJournalLine);

}  // namespace

BENCHMARK_MAIN();
