// SPDX-License-Identifier: GPL-3.0-or-later
// A full refresh of the table with 13 cards on it (the most a tour deals): the window colour, the
// deck pile with its nested repaint of the table, both rows of cards, and the push to the screen.
// Offscreen, on a desktop of two screens, at ratio 1 and then at ratio 2 (the window moved).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

#include "application.h"
#include "main_window.h"
#include "system_platform.h"

namespace {

zufta::window::TMainWindow* table = nullptr;

void DealThirteen(zufta::window::TMainWindow& w) {
  // A queen and four kings (19) against four jacks, three queens and a six (23).
  zufta::GameState& state = w.Engine().State();
  for (const zufta::Card card : {6, 7, 16, 25, 34}) {
    state.player.Append(card);
    w.WidenWindow(zufta::Side::Player);
  }
  for (const zufta::Card card : {5, 14, 23, 32, 15, 24, 33, 0}) {
    state.computer.Append(card);
    w.WidenWindow(zufta::Side::Computer);
  }
  w.UpdateLabels(state);
}

bool MoveToRatio(qreal ratio) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->devicePixelRatio() == ratio) {
      table->windowHandle()->setScreen(screen);
      return QTest::qWaitFor(
          [ratio] { return table->Client()->Canvas().devicePixelRatio() == ratio; });
    }
  }
  return false;
}

void BM_RefreshThirteenCards(benchmark::State& state) {
  const qreal ratio = static_cast<qreal>(state.range(0));
  if (!MoveToRatio(ratio)) {
    state.SkipWithError("no screen of that ratio");
    return;
  }
  table->Refresh();  // the pictures of this ratio drawn once, as the game keeps them
  for (auto _ : state) {
    table->Refresh();
  }
  state.SetLabel("13 cards, " + std::to_string(table->Client()->Canvas().width()) + " px wide");
}
BENCHMARK(BM_RefreshThirteenCards)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir dir;
  QFile config(dir.filePath("screens.json"));
  if (!dir.isValid() || !config.open(QIODevice::WriteOnly)) {
    return 1;
  }
  config.write(R"({"screens": [
    {"name": "single", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96,
     "logicalBaseDpi": 96, "dpr": 1},
    {"name": "dense", "x": 1280, "y": 0, "width": 2560, "height": 2048, "logicalDpi": 96,
     "logicalBaseDpi": 96, "dpr": 2}]})");
  config.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toLocal8Bit());
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  zufta::toolkit::Application app(argc, argv);
  zufta::window::SystemPlatform platform;
  auto window = std::make_unique<zufta::window::TMainWindow>(platform);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) {
    return 1;
  }
  table = window.get();
  DealThirteen(*table);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
