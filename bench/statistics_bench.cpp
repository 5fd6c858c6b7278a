// SPDX-License-Identifier: GPL-3.0-or-later
// What the statistics window costs with a journal of years (years_of_tours.h): the history read
// from the whole journal (every line read and summed up, the totals of all time and of this
// session, the win rate by day, the newest tours in full), the history brought up to date after
// one more tour, and one line of the journal read.

#include <benchmark/benchmark.h>

#include <string>

#include "journal.h"
#include "player_history.h"
#include "player_statistics.h"
#include "years_of_tours.h"

namespace {

using namespace zufta;
using bench::YearsOfTours;

YearsOfTours& Journal100k() {
  static YearsOfTours journal(100000);
  return journal;
}

// Everything the window shows from the journal, from nothing: the worker's reading.
void BM_HistoryFromTheWholeJournal(benchmark::State& state) {
  YearsOfTours& years = Journal100k();
  if (!years.Ready()) {
    state.SkipWithError("no journal");
    return;
  }
  for (auto _ : state) {
    window::PlayerHistory history(YearsOfTours::session_seed);
    if (history.Update(years.path)) {
      state.SkipWithError("the journal was not read");
      return;
    }
    benchmark::DoNotOptimize(history.View(3 * 3600));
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
  window::PlayerHistory history(YearsOfTours::session_seed);
  if (!years.Ready() || history.Update(years.path)) {
    state.SkipWithError("no journal");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!years.AppendOne(next++)) {
      state.SkipWithError("the append failed");
      return;
    }
    state.ResumeTiming();
    if (history.Update(years.path)) {
      state.SkipWithError("the journal was not read");
      return;
    }
    benchmark::DoNotOptimize(history.View(3 * 3600));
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
