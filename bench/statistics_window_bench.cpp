// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the statistics window over a journal of 100,000 tours (years_of_tours.h), offscreen: the
// window made (its history read from the whole journal, the numbers, the chart, the list), shown
// and painted whole at once; and shown again once it was closed, as the game keeps it, with one
// more tour in the journal. Wall time, one opening a repetition; the median of the repetitions is
// the figure.
//
//   build/bench/statistics_window_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStyleFactory>
#include <memory>

#include "application.h"
#include "journal.h"
#include "language.h"
#include "statistics_window.h"
#include "years_of_tours.h"

namespace {

using namespace zufta;

bench::YearsOfTours* years = nullptr;

window::StatisticsHooks Hooks() {
  window::StatisticsHooks hooks;
  hooks.machine = [] { return Tally{200000, 80000, 104000}; };
  hooks.session_start = [] { return std::uint64_t{0}; };
  hooks.may_write_machine = [] { return true; };
  return hooks;
}

void Painted(QWidget& window) {
  QApplication::processEvents();
  window.repaint();
}

void BM_OpenStatisticsWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto window = std::make_unique<window::StatisticsWindow>(years->journal, Hooks(), nullptr);
    window->show();
    Painted(*window);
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
  window::StatisticsWindow window(years->journal, Hooks(), nullptr);
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    window.hide();
    QApplication::processEvents();
    if (years->journal.Append(years->lines[next++ % years->lines.size()])) {
      state.SkipWithError("the append failed");
      return;
    }
    state.ResumeTiming();
    window.show();
    Painted(window);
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
