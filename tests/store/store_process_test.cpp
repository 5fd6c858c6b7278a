// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of the game in processes of their own (store_fold_loop), over the file store: folding
// all at once, or killed at any step of a fold or of an append.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "file_store.h"
#include "process_runner.h"
#include "statistics.h"
#include "store_test_support.h"

namespace zufta::store {
namespace {

namespace fs = std::filesystem;
using testing::TallyOfLetters;
using testing::TempDir;
using testing::TourLetters;

// One run of store_fold_loop; one still running when its test ends, because the test failed, is
// killed and reaped.
class Copy {
 public:
  Copy(const fs::path& root, const fs::path& player, int tours, const std::string& cut = "",
       int step = 0)
      : process_(ZUFTA_FOLD_LOOP, Arguments(root, player, tours, cut, step)) {}

  [[nodiscard]] bool Started() const { return process_.Started(); }
  [[nodiscard]] bool Running() const { return process_.Running(); }
  zufta::testing::ProcessEnd Finish() { return process_.Finish(std::chrono::minutes(5)); }
  [[nodiscard]] std::string Errors() const { return process_.Errors(); }

 private:
  static std::vector<std::string> Arguments(const fs::path& root, const fs::path& player, int tours,
                                            const std::string& cut, int step) {
    std::vector<std::string> args{root.string(), player.string(), std::to_string(tours)};
    if (!cut.empty()) {
      args.insert(args.end(), {cut, std::to_string(step)});
    }
    return args;
  }

  zufta::testing::Process process_;
};

Tally TotalsOf(Store& machine) {
  Values values;
  EXPECT_FALSE(machine.Read(values));
  return TotalsOf(values);
}

// Anything kept aside in the key's folder: a write that found what it could not read.
bool AnythingKeptAside(const fs::path& root) {
  const fs::path folder = root / "Software" / "Tarvik Software" / "Zufta";
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".bad") != std::string::npos) {
      return true;
    }
  }
  return false;
}

// --- At once

struct AtOnceCase {
  const char* name;
  int copies;
  int players;  // copy i plays as player i % players
  int tours;    // each copy's
};
[[maybe_unused]] void PrintTo(const AtOnceCase& row, std::ostream* os) {
  *os << row.name;
}

class AtOnceTest : public ::testing::TestWithParam<AtOnceCase> {};

TEST_P(AtOnceTest, CopiesFoldingAtOnceCountEveryTourOnce) {
  const AtOnceCase& c = GetParam();
  TempDir dir;
  const fs::path root = dir.Path() / "store";
  fs::create_directory(root);
  std::vector<std::unique_ptr<Copy>> copies;
  for (int i = 0; i < c.copies; ++i) {
    copies.push_back(std::make_unique<Copy>(
        root, dir.Path() / ("player " + std::to_string(i % c.players)), c.tours));
    ASSERT_TRUE(copies.back()->Started());
  }

  // Read as a starting copy would, all the while: a whole key whose count never goes back.
  FileStore reader(root, kStatisticKey, FileStore::Kind::kShared);
  std::int32_t last = 0;
  int reads = 0;
  for (bool running = true; running;) {
    running = false;
    for (const auto& copy : copies) {
      running = running || copy->Running();
    }
    Values values;
    const std::error_code error = reader.Read(values);
    if (error != std::errc::no_such_file_or_directory) {
      ASSERT_FALSE(error) << error.message() << " at read " << reads;
      const std::int32_t tours = TotalsOf(values).tours;
      ASSERT_GE(tours, last) << "at read " << reads;
      last = tours;
    }
    ++reads;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (const auto& copy : copies) {
    const zufta::testing::ProcessEnd end = copy->Finish();
    EXPECT_TRUE(end.ExitedWith(0)) << end.exit_code << " signal " << end.signal << "\n"
                                   << copy->Errors();
  }

  Tally all = kNoTourDecided;
  for (int i = 0; i < c.copies; ++i) {
    all = all + TallyOfLetters(TourLetters(c.tours));
  }
  EXPECT_EQ(TotalsOf(reader), all);
  EXPECT_FALSE(AnythingKeptAside(root));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AtOnceTest,
    ::testing::Values(AtOnceCase{"TwoPlayers", 2, 2, 40}, AtOnceCase{"FivePlayers", 5, 5, 20},
                      AtOnceCase{"TwoCopiesOfOnePlayerBesideAnother", 3, 2, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Killed

struct KillCase {
  const char* name;
  const char* cut;
  int steps;  // at least
  // The steps before the last tour's line is written: a kill there ends the run before its
  // outcome could show, and the tour was never in the journal.
  int before_write;
};
[[maybe_unused]] void PrintTo(const KillCase& row, std::ostream* os) {
  *os << row.name;
}

class KillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillTest, AtAnyStepLeavesEveryTourCountedOnceAfterTheNextFolds) {
  const KillCase& c = GetParam();
  int kills = 0;
  for (int k = 1;; ++k) {
    TempDir dir;
    const fs::path root = dir.Path() / "store";
    fs::create_directory(root);
    const fs::path player = dir.Path() / "player 0";
    Copy killed(root, player, 3, c.cut, k);
    const zufta::testing::ProcessEnd end = killed.Finish();
    if (end.ExitedWith(0)) {
      break;  // the write had fewer steps
    }
    ASSERT_EQ(end.signal, SIGKILL) << "step " << k << " exit " << end.exit_code << "\n"
                                   << killed.Errors();
    ++kills;
    FileStore machine(root, kStatisticKey, FileStore::Kind::kShared);
    Values values;
    ASSERT_FALSE(machine.Read(values)) << "a kill left a key that cannot be read, step " << k;

    // Another player plays and folds; then the killed player's next run folds.
    Copy other(root, dir.Path() / "player 1", 2);
    EXPECT_TRUE(other.Finish().ExitedWith(0)) << other.Errors();
    Copy next(root, player, 0);
    EXPECT_TRUE(next.Finish().ExitedWith(0)) << next.Errors();

    EXPECT_EQ(TotalsOf(machine), kNoTourDecided +
                                     TallyOfLetters(TourLetters(k <= c.before_write ? 2 : 3)) +
                                     TallyOfLetters(TourLetters(2)))
        << "step " << k;
    EXPECT_FALSE(AnythingKeptAside(root)) << "step " << k;
  }
  EXPECT_GE(kills, c.steps);
}

INSTANTIATE_TEST_SUITE_P(Rows, KillTest,
                         ::testing::Values(
                             // locked, write, written, synced, renamed, folder synced
                             KillCase{"InAFold", "fold", 6, 0},
                             // journal lock, append write, appended, append synced
                             KillCase{"InAnAppend", "append", 4, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zufta::store
