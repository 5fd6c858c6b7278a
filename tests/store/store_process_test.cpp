// SPDX-License-Identifier: GPL-3.0-or-later
// Writers in processes of their own, as two copies of the game are: killed in the middle of a
// save, or saving at the same moment as another.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "process_runner.h"
#include "reg_file.h"
#include "save_pattern.h"
#include "store_test_support.h"

namespace zufta::store {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ReadPattern;
using testing::SavePattern;
using testing::TempRoot;

// Values that no save of the game touches; each whole file carries them.
const std::string kForeign = [] {
  std::string text = "; kept across every save\n\"Blob\"=hex:5a";
  for (int i = 1; i < 2000; ++i) {
    text += i % 25 == 0 ? ",\\\n  5a" : ",5a";
  }
  text += "\n\"Player\"=\"Вельдар\"\n";
  return text;
}();

// The key before the writers start: save 0 of writer 1, with its values.
void PutFirstSave(const TempRoot& root) {
  std::optional<RegFile> file = ParseRegFile(testing::RegText(kForeign));
  ASSERT_TRUE(file.has_value());
  GameState state;
  StoredOptions options;
  testing::FillPattern(1, 0, state, options);
  SetDword(*file, kToursPlayed, static_cast<std::uint32_t>(state.ToursCount));
  SetDword(*file, kYourWins, static_cast<std::uint32_t>(state.PlayerWins));
  SetDword(*file, kComputerWins, static_cast<std::uint32_t>(state.ComputerWinsCount));
  SetDword(*file, kAutoMoveChange, options.amc ? 1 : 0);
  SetDword(*file, kAutoTourChange, options.atc ? 1 : 0);
  SetDword(*file, kShowMessages, options.sm ? 1 : 0);
  SetDword(*file, testing::kSavesValue, 0);
  root.PutKeyFile(SerializeRegFile(*file, kStatisticKey));
}

// The key as a reader finds it: one writer's one save, whole, with the other values kept.
std::optional<SavePattern> WholeSave(const TempRoot& root) {
  const std::string bytes = ReadBytes(root.KeyFile());
  const std::optional<RegFile> file = ParseRegFile(bytes);
  if (!file || bytes.find(kForeign) == std::string::npos) {
    ADD_FAILURE() << "not a whole key:\n" << bytes.substr(0, 400);
    return std::nullopt;
  }
  std::optional<SavePattern> save = ReadPattern(*file);
  if (!save) {
    ADD_FAILURE() << "values of different saves:\n" << bytes.substr(bytes.size() - 300);
  }
  return save;
}

// What a writer kept aside in the key's folder, "" when nothing. A writer's temporary
// ("Statistic.reg.new.<hex>") is not kept aside, even when its hex digits spell "bad".
std::string KeptAside(const TempRoot& root) {
  for (const auto& entry : fs::directory_iterator(root.KeyFolder())) {
    const std::string name = entry.path().filename().string();
    if (name.find(".bad") != std::string::npos && name.find(".new.") == std::string::npos) {
      return name;
    }
  }
  return "";
}

// A save_loop process. One that is still running when its test ends, because the test failed,
// is killed and reaped.
class Writer {
 public:
  Writer(const TempRoot& root, std::uint32_t tag, std::uint32_t first, std::uint32_t count)
      : process_(ZUFTA_SAVE_LOOP, {root.Root().string(), std::to_string(tag), std::to_string(first),
                                   std::to_string(count)}) {}

  [[nodiscard]] bool Started() const { return process_.Started(); }

  // True once the writer has finished its first save.
  [[nodiscard]] bool FirstSaveDone() {
    return process_.WaitForLine("saved", std::chrono::seconds(10)).has_value();
  }

  [[nodiscard]] bool Running() const { return process_.Running(); }

  void Kill() const { process_.Signal(SIGKILL); }

  // Waits for the writer to end.
  zufta::testing::ProcessEnd Finish() { return process_.Finish(std::chrono::minutes(2)); }

 private:
  zufta::testing::Process process_;
};

TEST(StoreProcesses, KillAtAnyMomentLeavesTheOldSaveOrANewOneWhole) {
  constexpr int kRounds = 200;
  constexpr std::uint32_t kSavesPerRound = 1000000;  // room for the saves of one round
  TempRoot root;
  ASSERT_TRUE(root.valid());
  PutFirstSave(root);
  std::mt19937 random(7);
  SavePattern last{1, 0, 0};
  int killed_while_writing = 0;

  for (int round = 1; round <= kRounds; ++round) {
    const std::uint32_t first = static_cast<std::uint32_t>(round) * kSavesPerRound;
    Writer writer(root, 1, first, 0);
    ASSERT_TRUE(writer.Started());
    // One round in four may kill the writer before its first save has ended.
    if (random() % 4 != 0) {
      ASSERT_TRUE(writer.FirstSaveDone()) << "round " << round;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    writer.Kill();
    const zufta::testing::ProcessEnd end = writer.Finish();
    ASSERT_EQ(end.signal, SIGKILL) << "round " << round << " exit " << end.exit_code;

    killed_while_writing += testing::StrayTemporaries(root) > 0 ? 1 : 0;
    const std::optional<SavePattern> now = WholeSave(root);
    ASSERT_TRUE(now.has_value()) << "round " << round;
    if (now->n != last.n) {
      // A new save of this round; "Saves" was raised once for each of the round's saves.
      ASSERT_GE(now->n, first) << "round " << round;
      ASSERT_EQ(now->saves, last.saves + (now->n - first + 1)) << "round " << round;
    } else {
      ASSERT_EQ(now->saves, last.saves) << "round " << round;
    }
    ASSERT_EQ(KeptAside(root), "") << "round " << round;
    last = *now;
  }
  // Without kills inside the write the test would prove nothing about it.
  EXPECT_GT(killed_while_writing, 0);
}

TEST(StoreProcesses, TwoWritersAtOnceLeaveAWholeFileAndLoseNoSave) {
  constexpr std::uint32_t kSaves = 100;
  TempRoot root;
  ASSERT_TRUE(root.valid());
  PutFirstSave(root);
  Writer first(root, 1, 1, kSaves);
  Writer second(root, 2, 1, kSaves);
  ASSERT_TRUE(first.Started() && second.Started());

  // Read as a starting copy of the game would, all the while they write.
  int reads = 0;
  bool running = true;
  while (running) {
    running = first.Running() || second.Running();
    ASSERT_TRUE(WholeSave(root).has_value()) << "read " << reads;
    ++reads;
  }
  for (Writer* writer : {&first, &second}) {
    const zufta::testing::ProcessEnd end = writer->Finish();
    EXPECT_TRUE(end.ExitedWith(0)) << end.exit_code << " signal " << end.signal;
  }

  const std::optional<SavePattern> final_save = WholeSave(root);
  ASSERT_TRUE(final_save.has_value());
  EXPECT_EQ(final_save->saves, 2 * kSaves) << "a save read the key while another wrote it";
  EXPECT_EQ(final_save->n, kSaves) << "the writer that ended last wins with its last save";
  EXPECT_EQ(KeptAside(root), "");
  EXPECT_EQ(testing::StrayTemporaries(root), 0);
  EXPECT_GT(reads, 1);
}

}  // namespace
}  // namespace zufta::store
