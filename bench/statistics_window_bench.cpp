// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the statistics window over a journal of 100,000 tours (years_of_tours.h), offscreen: the
// window made, its history read from the whole journal by the keeper's worker, the numbers, the
// chart and the list shown and painted whole; and shown again once it was closed, as the game
// keeps it, with one more tour in the journal. Wall time, one opening a repetition, until the
// window shows what it read; the median of the repetitions is the figure.
//
//   build/bench/statistics_window_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <memory>

#include "application.h"
#include "file_store.h"
#include "journal.h"
#include "statistics.h"
#include "language.h"
#include "statistics_window.h"
#include "years_of_tours.h"

namespace {

using namespace zufta;

bench::YearsOfTours* years = nullptr;

window::StatisticsHooks Hooks() {
  window::StatisticsHooks hooks;
  hooks.machine = [] { return Tally{200000, 80000, 104000}; };
  hooks.may_write_machine = [] { return true; };
  return hooks;
}

// Until the window shows the history it asked for, painted.
bool ShownRead(window::StatisticsWindow& window, std::shared_ptr<const window::HistoryView> before) {
  while (window.History() == nullptr || window.History() == before) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  window.repaint();
  return true;
}

// A player's store over the years' journal: no machine-wide folder (a player outside the games
// group reads the journal whole).
struct Store {
  QTemporaryDir root;
  store::SystemStore system;
  window::StatisticsKeeper keeper;
  explicit Store(const std::filesystem::path& journal)
      : system{std::make_unique<store::FileStore>(root.filePath(QStringLiteral("m")).toStdString(),
                                                  store::kStatisticKey,
                                                  store::FileStore::Kind::kShared),
               nullptr, journal},
        keeper(&system) {
    // Loaded as at the game's start, before the window is asked for.
    keeper.Start(0, bench::YearsOfTours::session_seed);
    while (keeper.Now() == window::StatisticsKeeper::State::kLoading) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
  }
};

void BM_OpenStatisticsWindow(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Store store(years->path);
    state.ResumeTiming();
    auto window = std::make_unique<window::StatisticsWindow>(store.keeper, Hooks(), nullptr);
    window->show();
    ShownRead(*window, nullptr);
    state.PauseTiming();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenStatisticsWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

void BM_ShowAgainAfterATour(benchmark::State& state) {
  Store store(years->path);
  window::StatisticsWindow window(store.keeper, Hooks(), nullptr);
  window.show();
  ShownRead(window, nullptr);
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    window.hide();
    QApplication::processEvents();
    if (!years->AppendOne(next++)) {
      state.SkipWithError("the append failed");
      return;
    }
    const auto before = window.History();
    state.ResumeTiming();
    window.show();
    ShownRead(window, before);
  }
}
BENCHMARK(BM_ShowAgainAfterATour)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  toolkit::Application app(argc, argv);
  if (!window::InstallLanguage(window::Language::Russian)) {
    return 1;
  }
  bench::YearsOfTours journal(100000);
  if (!journal.Ready()) {
    return 1;
  }
  years = &journal;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
