// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the game's pictures: what the window draws before it shows (the card back, the 8 menu
// icons and the window icon), and all 37 cards as a long game comes to draw them, at a device
// pixel ratio of 1 and of 2 (and 1.5).

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "pictures.h"

namespace {

// What the window draws before it shows.
void StartUpPictures(qreal ratio) {
  const auto cards = zufta::pictures::MakeCards(ratio);
  const auto icons = zufta::pictures::MakeMenuIcons(ratio);
  const QIcon icon = zufta::pictures::ApplicationIcon();
  benchmark::DoNotOptimize(cards.Picture(zufta::pictures::kCardBackIndex).constBits());
  benchmark::DoNotOptimize(icons.Picture(0).constBits());
  benchmark::DoNotOptimize(icon.cacheKey());
}

// The first drawing in the process, as at start-up: Qt's raster engine, its gradient tables and
// the pictures' own paths are all met for the first time. Runs once; it must stay first here.
void BM_FirstStartUpPicturesInProcess(benchmark::State& state) {
  for (auto _ : state) {
    StartUpPictures(1.0);
  }
  state.SetLabel("dpr 1.0, cold");
}
BENCHMARK(BM_FirstStartUpPicturesInProcess)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

// The argument is twice the ratio: 2 is a ratio of 1, 3 of 1.5, 4 of 2.
void BM_StartUpPictures(benchmark::State& state) {
  const qreal ratio = static_cast<qreal>(state.range(0)) / 2.0;
  for (auto _ : state) {
    StartUpPictures(ratio);
  }
  state.SetLabel("dpr " + std::to_string(ratio).substr(0, 3));
}
BENCHMARK(BM_StartUpPictures)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_AllCards(benchmark::State& state) {
  const qreal ratio = static_cast<qreal>(state.range(0)) / 2.0;
  for (auto _ : state) {
    const auto cards = zufta::pictures::MakeCards(ratio);
    for (int i = 0; i < cards.Count(); ++i) {
      benchmark::DoNotOptimize(cards.Picture(i).constBits());
    }
  }
}
BENCHMARK(BM_AllCards)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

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
