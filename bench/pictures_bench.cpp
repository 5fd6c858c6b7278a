// Building the game's pictures, as the window does at start-up: all 37 cards and the 8 menu
// icons, at a device pixel ratio of 1 and of 2 (and 1.5). Start-up wants this well under 20 ms.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "pictures.h"

namespace {

// The first build in the process, as at start-up: Qt's raster engine, its gradient tables and the
// pictures' own paths are all met for the first time. Runs once; it must stay first in this file.
void BM_FirstBuildInProcess(benchmark::State& state) {
  for (auto _ : state) {
    const auto cards = zufta::pictures::MakeCards(1.0);
    const auto icons = zufta::pictures::MakeMenuIcons(1.0);
    benchmark::DoNotOptimize(cards.Picture(0).constBits());
    benchmark::DoNotOptimize(icons.Picture(0).constBits());
  }
  state.SetLabel("dpr 1.0, cold");
}
BENCHMARK(BM_FirstBuildInProcess)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

void BM_MakeCardsAndIcons(benchmark::State& state) {
  const qreal ratio = static_cast<qreal>(state.range(0)) / 2.0;
  for (auto _ : state) {
    const auto cards = zufta::pictures::MakeCards(ratio);
    const auto icons = zufta::pictures::MakeMenuIcons(ratio);
    benchmark::DoNotOptimize(cards.Picture(0).constBits());
    benchmark::DoNotOptimize(icons.Picture(0).constBits());
  }
  state.SetLabel("dpr " + std::to_string(ratio).substr(0, 3));
}
// The argument is twice the ratio: 2 is a ratio of 1, 3 of 1.5, 4 of 2.
BENCHMARK(BM_MakeCardsAndIcons)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_MakeCards(benchmark::State& state) {
  const qreal ratio = static_cast<qreal>(state.range(0)) / 2.0;
  for (auto _ : state) {
    const auto cards = zufta::pictures::MakeCards(ratio);
    benchmark::DoNotOptimize(cards.Picture(36).constBits());
  }
}
BENCHMARK(BM_MakeCards)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_ApplicationIcon(benchmark::State& state) {
  for (auto _ : state) {
    const QIcon icon = zufta::pictures::ApplicationIcon();
    benchmark::DoNotOptimize(icon.cacheKey());
  }
}
BENCHMARK(BM_ApplicationIcon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
