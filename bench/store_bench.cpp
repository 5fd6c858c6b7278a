// SPDX-License-Identifier: GPL-3.0-or-later
// What the store costs the game, all of it on the statistics' worker: the journal's append before
// each outcome shows, a fold, the load at start with a journal of years (100,000 and 1,000,000
// tours), and a hostile key file of the largest size, parsed at start-up.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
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

// A folder of the benchmark's own below the system's temporary folder, removed at the end (the
// removal touches nothing but a folder of the name made here).
class Scratch {
 public:
  Scratch() : path_(std::filesystem::temp_directory_path() /
                    ("zufta-bench-" + std::to_string(std::random_device()()))) {
    std::filesystem::create_directories(path_ / "root");
  }
  ~Scratch() {
    if (path_.filename().string().starts_with("zufta-bench-")) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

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
  tour.AddDecision({zufta::Move::Take, 10, zufta::Move::Take, {0.61, 0.33, 0.06}, {0.1, 0.9, 0}});
  tour.AddDecision({zufta::Move::Pass, 17, zufta::Move::Pass, {0.2, 0.75, 0.05}, {0.42, 0.58, 0}});
  tour.outcome = zufta::Outcome::PlayerWon;
  return tour;
}

// The wait before an outcome shows: one line appended and on the disk. Real time: it is mostly
// the disk's sync.
void BM_JournalAppend(benchmark::State& state) {
  const Scratch scratch;
  Journal journal(scratch.Path() / "Journal.txt");
  const std::string line = TourLine(ATour(1765707000));
  for (auto _ : state) {
    if (!journal.Append(line).taken) {
      state.SkipWithError("the append failed");
      return;
    }
  }
  state.counters["bytes_per_tour"] = static_cast<double>(line.size());
}
BENCHMARK(BM_JournalAppend)->UseRealTime();

// A fold after each tour: the lock, the key read, the journal's name and new line, the write,
// two syncs and the rename.
void BM_Fold(benchmark::State& state) {
  const Scratch scratch;
  FileStore machine((scratch.Path() / "root").string(), kStatisticKey, FileStore::Kind::kShared);
  const PlayerStores stores{machine, nullptr, scratch.Path() / "Journal.txt"};
  Journal journal(stores.journal);
  const std::string line = TourLine(ATour(1765707000));
  FoldRequest request;
  request.run = "bench";
  for (auto _ : state) {
    state.PauseTiming();
    (void)journal.Append(line);
    state.ResumeTiming();
    if (Fold(stores, request).machine) {
      state.SkipWithError("the fold failed");
      return;
    }
  }
}
BENCHMARK(BM_Fold)->UseRealTime();

// The start of a player with years of tours, none folded (a player outside the games group):
// the machine-wide key and the whole journal.
void BM_LoadWithAJournalOfYears(benchmark::State& state) {
  const Scratch scratch;
  FileStore machine((scratch.Path() / "root").string(), kStatisticKey, FileStore::Kind::kShared);
  const PlayerStores stores{machine, nullptr, scratch.Path() / "Journal.txt"};
  std::string lines = HeaderLine("5f0c2a9e81b4d7f3");
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    lines += TourLine(ATour(1765707000 + 60 * i));
  }
  if (CreateDurably(stores.journal, lines)) {
    state.SkipWithError("no journal");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(Load(stores, 0));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadWithAJournalOfYears)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
