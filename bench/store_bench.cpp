// SPDX-License-Identifier: GPL-3.0-or-later
// What the store costs the game: the journal's append before each outcome shows (on the window's
// thread), a fold (on a thread of its own), the load at start with a journal of years, and a
// hostile key file of the largest size read, parsed at start-up.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <string>

#include "file_store.h"
#include "journal.h"
#include "reg_text.h"
#include "statistics.h"

namespace {

using namespace zufta::store;

std::string Header() {
  return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tarvik Software\\Zufta\\Statistic]\n";
}

std::string SevenValues() {
  return Header() +
         "\"ToursPlayed\"=dword:00000005\n\"YourWins\"=dword:00000002\n"
         "\"ComputerWins\"=dword:00000003\n\"Auto Move Change\"=dword:00000001\n"
         "\"Auto Tour Change\"=dword:00000000\n\"Show Messages\"=dword:00000001\n"
         "\"Show Hints\"=dword:00000000\n";
}

// As many short values as fit under the cap: the most entries a file can make.
std::string ManyValues() {
  std::string text = Header();
  for (int i = 0; text.size() + 32 < kMaxRegTextSize; ++i) {
    text += "\"v" + std::to_string(i) + "\"=dword:00000001\n";
  }
  return text;
}

// One binary value over the whole cap, in lines of 25 bytes as regedit writes them.
std::string OneBigValue() {
  std::string text = Header() + "\"Blob\"=hex:00";
  for (int i = 1; text.size() + 8 < kMaxRegTextSize; ++i) {
    text += i % 25 == 0 ? ",\\\n  00" : ",00";
  }
  return text + "\n";
}

void BM_ParseKeyFile(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto file = ParseRegText(text);
    benchmark::DoNotOptimize(file);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_ParseKeyFile, seven_values, SevenValues());
BENCHMARK_CAPTURE(BM_ParseKeyFile, many_values_at_cap, ManyValues());
BENCHMARK_CAPTURE(BM_ParseKeyFile, one_value_at_cap, OneBigValue());

// A decided tour as the journal keeps it: two decisions, six cards.
zufta::TourRecord ATour(std::int64_t time) {
  zufta::TourRecord tour;
  tour.time = time;
  tour.seed = 1765707000;
  tour.draws = static_cast<std::uint64_t>(time % 100000);
  for (const zufta::Card card : {4, 9, 7}) {
    tour.player.Append(card);
  }
  for (const zufta::Card card : {17, 3, 30}) {
    tour.computer.Append(card);
  }
  tour.decisions[0] = {zufta::Move::Take, 10, zufta::Move::Take, {0.61, 0.33, 0.06}, {0.1, 0.9, 0}};
  tour.decisions[1] = {
      zufta::Move::Pass, 17, zufta::Move::Pass, {0.2, 0.75, 0.05}, {0.42, 0.58, 0}};
  tour.decision_count = 2;
  tour.outcome = zufta::Outcome::PlayerWon;
  return tour;
}

// The window's wait before an outcome shows: one line appended and on the disk. Real time: it
// is mostly the disk's sync.
void BM_JournalAppend(benchmark::State& state) {
  QTemporaryDir dir;
  Journal journal(dir.filePath(QStringLiteral("Journal.txt")).toStdString());
  if (journal.Open()) {
    state.SkipWithError("no journal");
    return;
  }
  const std::string line = TourLine(ATour(1765707000));
  for (auto _ : state) {
    if (journal.Append(line)) {
      state.SkipWithError("the append failed");
      return;
    }
  }
  state.counters["bytes_per_tour"] = static_cast<double>(line.size());
}
BENCHMARK(BM_JournalAppend)->UseRealTime();

// A fold after each tour: the lock, the key read, the journal's new line, the write, two syncs
// and the rename.
void BM_Fold(benchmark::State& state) {
  QTemporaryDir dir;
  FileStore machine(dir.filePath(QStringLiteral("root")).toStdString(), kStatisticKey,
                    FileStore::Kind::kShared);
  Journal journal(dir.filePath(QStringLiteral("Journal.txt")).toStdString());
  if (!QDir().mkpath(dir.filePath(QStringLiteral("root"))) || journal.Open()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string line = TourLine(ATour(1765707000));
  for (auto _ : state) {
    state.PauseTiming();
    (void)journal.Append(line);
    state.ResumeTiming();
    if (Fold(machine, nullptr, journal, {}).machine) {
      state.SkipWithError("the fold failed");
      return;
    }
  }
}
BENCHMARK(BM_Fold)->UseRealTime();

// The start of a player with years of tours, none folded (a player outside the games group):
// the machine-wide key and the whole journal.
void BM_LoadWithAJournalOfYears(benchmark::State& state) {
  QTemporaryDir dir;
  FileStore machine(dir.filePath(QStringLiteral("root")).toStdString(), kStatisticKey,
                    FileStore::Kind::kShared);
  Journal journal(dir.filePath(QStringLiteral("Journal.txt")).toStdString());
  if (journal.Open()) {
    state.SkipWithError("no journal");
    return;
  }
  std::string lines;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    lines += TourLine(ATour(1765707000 + 60 * i));
  }
  if (journal.Append(lines)) {
    state.SkipWithError("the append failed");
    return;
  }
  for (auto _ : state) {
    Journal reading(journal.Path());
    benchmark::DoNotOptimize(Load(machine, nullptr, reading, 0));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadWithAJournalOfYears)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
