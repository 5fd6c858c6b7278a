// SPDX-License-Identifier: GPL-3.0-or-later
// What the store costs the game: a save runs while the window closes, a load while it opens,
// and a hostile file of the largest size read is parsed at start-up.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "file_registry.h"
#include "reg_file.h"
#include "statistics.h"

namespace {

using namespace zufta::store;

std::string Header() {
  return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tarvik Software\\Zufta\\Statistic]\n";
}

std::string SixValues() {
  return Header() +
         "\"ToursPlayed\"=dword:00000005\n\"YourWins\"=dword:00000002\n"
         "\"ComputerWins\"=dword:00000003\n\"Auto Move Change\"=dword:00000001\n"
         "\"Auto Tour Change\"=dword:00000000\n\"Show Messages\"=dword:00000001\n";
}

// As many short values as fit under the cap: the most entries a file can make.
std::string ManyValues() {
  std::string text = Header();
  for (int i = 0; text.size() + 32 < kMaxRegFileSize; ++i) {
    text += "\"v" + std::to_string(i) + "\"=dword:00000001\n";
  }
  return text;
}

// One binary value over the whole cap, in lines of 25 bytes as regedit writes them.
std::string OneBigValue() {
  std::string text = Header() + "\"Blob\"=hex:00";
  for (int i = 1; text.size() + 8 < kMaxRegFileSize; ++i) {
    text += i % 25 == 0 ? ",\\\n  00" : ",00";
  }
  return text + "\n";
}

void BM_ParseKeyFile(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto file = ParseRegFile(text);
    benchmark::DoNotOptimize(file);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_ParseKeyFile, six_values, SixValues());
BENCHMARK_CAPTURE(BM_ParseKeyFile, many_values_at_cap, ManyValues());
BENCHMARK_CAPTURE(BM_ParseKeyFile, one_value_at_cap, OneBigValue());

// A whole save: lock, read, write, two syncs, rename. Real time: it is mostly waiting on disk.
void BM_SaveStatistics(benchmark::State& state) {
  QTemporaryDir root;
  FileRegistry registry(root.path());
  StoredCounters counters;
  for (auto _ : state) {
    counters.tours = zufta::AddWrapping(counters.tours, 1);
    WriteStatistics(registry, counters, StoredOptions{});
  }
}
BENCHMARK(BM_SaveStatistics)->UseRealTime();

// The save after every decided tour, one tour more each time: the shared key, then a look for
// the player's own file to take in; or, when the shared key refuses (a root inside a regular
// file here), the own file.
void BM_Checkpoint(benchmark::State& state, bool shared_refuses) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath(QStringLiteral("plain-file")));
  if (!blocker.open(QIODevice::WriteOnly)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  blocker.close();
  FileRegistry shared(shared_refuses ? dir.filePath(QStringLiteral("plain-file/root"))
                                     : dir.path());
  FileRegistry own(dir.filePath(QStringLiteral("own/zufta")), FileRegistry::kLockWait,
                   FileRegistry::Kind::kOwn);
  SaveRequest request;
  for (auto _ : state) {
    request.since = request.now;
    request.now.tours = zufta::AddWrapping(request.now.tours, 1);
    if (!SaveStatistics(shared, &own, request).Saved()) {
      state.SkipWithError("the save failed");
      return;
    }
  }
}
BENCHMARK_CAPTURE(BM_Checkpoint, shared_key, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Checkpoint, own_file, true)->UseRealTime();

void BM_LoadStatistics(benchmark::State& state) {
  QTemporaryDir root;
  FileRegistry registry(root.path());
  WriteStatistics(registry, StoredCounters{}, StoredOptions{});
  for (auto _ : state) {
    zufta::GameState game;
    StoredOptions options;
    benchmark::DoNotOptimize(LoadStatistics(registry, game, options));
  }
}
BENCHMARK(BM_LoadStatistics);

}  // namespace

BENCHMARK_MAIN();
