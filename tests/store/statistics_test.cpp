// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics over every kind of store this system has (test_store.h): what a load shows, what
// a fold writes, and that a fold or an append cut at any step neither loses nor doubles a tour.
#include "statistics.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>

#include "journal.h"
#include "store_test_support.h"
#include "test_store.h"

namespace zufta::store {
namespace {

using testing::CutAtStep;
using testing::kMachine;
using testing::MakeTestStore;
using testing::MakeTour;
using testing::OutcomeOf;
using testing::RefusingStore;
using testing::TallyOfLetters;
using testing::TestStore;

constexpr std::int64_t kNow = 1765800000;

// What the machine-wide key holds once every tour of these outcomes is counted exactly once.
Tally Exactly(std::string_view letters) {
  return kNoTourDecided + TallyOfLetters(letters);
}

// One copy of a player's game: the player's journal (player n's of the test store) and own key.
class Player {
 public:
  Player(TestStore& store, int n, Store* own = nullptr)
      : journal_(store.JournalPath(n)),
        own_(own != nullptr ? own : &store.Key(n)),
        next_tour_(static_cast<std::uint32_t>(n) * 1000) {
    EXPECT_FALSE(journal_.Open());
  }

  Loaded Load(Store& machine) {
    Loaded loaded = store::Load(machine, own_, journal_, kNow);
    options_ = loaded.options;
    own_carried_ = loaded.own_carried;
    return loaded;
  }
  // Decides tours of these outcomes (W, L, T), each appended to the journal.
  void Play(std::string_view letters) {
    for (const char letter : letters) {
      ASSERT_FALSE(journal_.Append(TourLine(MakeTour(OutcomeOf(letter), next_tour_++))));
    }
  }
  Folded Fold(Store& machine, bool ask_machine = true, Tally unjournaled = {}) {
    return store::Fold(machine, own_, journal_, {options_, unjournaled, ask_machine, own_carried_});
  }

  [[nodiscard]] const Journal& journal() const { return journal_; }

 private:
  Journal journal_;
  Store* own_;
  std::uint32_t next_tour_;
  StoredOptions options_;
  bool own_carried_ = false;
};

std::uintmax_t JournalSize(const TestStore& store, int player) {
  return std::filesystem::file_size(store.JournalPath(player));
}

std::string KindName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param;
}

class StatisticsTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { store_ = MakeTestStore(GetParam()); }
  [[nodiscard]] Store& Machine() const { return store_->Key(kMachine); }

  std::unique_ptr<TestStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Kinds, StatisticsTest, ::testing::ValuesIn(testing::TestStoreKinds()),
                         KindName);

// --- A load, a fold, a second fold and one more tour, from each state a player can find

enum class Refusal {
  kNone,
  kMachine,   // this player may not write the machine-wide key
  kNotAsked,  // the fold is told not to try the machine-wide key
  kOwn,       // the player's own key cannot be changed (immutable, a read-only home)
};
enum class OwnAfter { kGone, kCheckMarks, kCounters };

constexpr const char* kUnreadable = "unreadable";

struct LoadFoldCase {
  const char* name;
  const char* machine;  // the machine-wide key's value lines; nullptr: no key
  const char* own;      // the player's own key's; nullptr: no key
  const char* played;   // the tours in the journal before the load
  Refusal refusal;
  Tally loaded;           // what the load shows
  StoredOptions options;  // the check marks it shows
  Tally machine_after;    // the machine-wide key's counters after the fold
  OwnAfter own_after;     // what is left of the own key after the fold
};
[[maybe_unused]] void PrintTo(const LoadFoldCase& row, std::ostream* os) {
  *os << row.name;
}

// 5 tours, 2 won, 1 lost.
constexpr const char* kFive =
    "\"ToursPlayed\"=dword:00000005\n\"YourWins\"=dword:00000002\n"
    "\"ComputerWins\"=dword:00000001\n";
// An own key of the version before the journal, with what the machine-wide key had not taken:
// 3 tours, 1 won, 1 lost.
constexpr const char* kPendingOwn =
    "\"ToursPlayed\"=dword:00000009\n\"YourWins\"=dword:00000004\n"
    "\"ComputerWins\"=dword:00000002\n\"Pending ToursPlayed\"=dword:00000003\n"
    "\"Pending YourWins\"=dword:00000001\n\"Pending ComputerWins\"=dword:00000001\n"
    "\"Auto Move Change\"=dword:00000000\n";
// Older still, the player's whole numbers: 3 tours and 2 losses beyond kFive.
constexpr const char* kWholeOwn =
    "\"ToursPlayed\"=dword:00000008\n\"YourWins\"=dword:00000002\n"
    "\"ComputerWins\"=dword:00000003\n";

constexpr StoredOptions kDefaults{true, false, true, false};
constexpr StoredOptions kNoAutoMove{false, false, true, false};

// Each row: its name; the machine-wide key, the own key and the journal before the load; who
// refuses; what the load shows; the machine-wide counters and what is left of the own key after
// the fold.
// clang-format off
const LoadFoldCase kLoadFoldCases[] = {
    {"FreshStoreAndEmptyJournal", nullptr, nullptr, "", Refusal::kNone,
     {1, 0, 0}, kDefaults, {1, 0, 0}, OwnAfter::kGone},
    {"FreshStoreTakesTheJournal", nullptr, nullptr, "WL", Refusal::kNone,
     {3, 1, 1}, kDefaults, {3, 1, 1}, OwnAfter::kGone},
    {"JournalAddsToTheMachineKey", kFive, nullptr, "WLTW", Refusal::kNone,
     {9, 4, 2}, kDefaults, {9, 4, 2}, OwnAfter::kGone},
    {"MissingCounterOfAKeyReadsZero", "\"YourWins\"=dword:00000004\n", nullptr, "L", Refusal::kNone,
     {1, 4, 1}, kDefaults, {1, 4, 1}, OwnAfter::kGone},
    {"CheckMarkStoredAsSevenLoadsOnAndIsWrittenBackAsOne",
     "\"Auto Tour Change\"=dword:00000007\n\"Show Messages\"=dword:00000000\n"
     "\"Show Hints\"=hex:07,00,00,00\n\"ToursPlayed\"=dword:00000005\n", nullptr, "",
     Refusal::kNone,
     {5, 0, 0}, {true, true, false, true}, {5, 0, 0}, OwnAfter::kGone},
    {"OwnCheckMarksOverlayTheMachines",
     "\"Auto Move Change\"=dword:00000000\n\"Show Messages\"=dword:00000000\n",
     "\"Auto Move Change\"=dword:00000001\n\"Show Hints\"=dword:00000001\n", "", Refusal::kNone,
     {0, 0, 0}, {true, false, false, true}, {0, 0, 0}, OwnAfter::kGone},
    {"OldOwnKeyWithPendingIsCarriedOnce", kFive, kPendingOwn, "W", Refusal::kNone,
     {9, 4, 2}, kNoAutoMove, {9, 4, 2}, OwnAfter::kGone},
    {"OldOwnKeyWithPendingThatCannotChangeIsCarriedOnce", kFive, kPendingOwn, "W", Refusal::kOwn,
     {9, 4, 2}, kNoAutoMove, {9, 4, 2}, OwnAfter::kCounters},
    {"OldOwnKeyWithoutPendingCarriesWhatItHoldsBeyond", kFive, kWholeOwn, "", Refusal::kNone,
     {8, 2, 3}, kDefaults, {8, 2, 3}, OwnAfter::kGone},
    {"OldOwnKeyWithoutPendingThatCannotChangeIsCarriedOnce", kFive, kWholeOwn, "T", Refusal::kOwn,
     {9, 2, 3}, kDefaults, {9, 2, 3}, OwnAfter::kCounters},
    {"OldOwnKeyBelowTheMachineTakesNothingAway", kFive,
     "\"ToursPlayed\"=dword:00000004\n\"YourWins\"=dword:00000003\n", "", Refusal::kNone,
     {5, 3, 1}, kDefaults, {5, 3, 1}, OwnAfter::kGone},
    {"PlayerWhoMayNotWriteTheMachineKey", kFive, nullptr, "WW", Refusal::kMachine,
     {7, 4, 1}, kDefaults, {5, 2, 1}, OwnAfter::kCheckMarks},
    {"PlayerNotAskedToWriteTheMachineKey", kFive, nullptr, "WW", Refusal::kNotAsked,
     {7, 4, 1}, kDefaults, {5, 2, 1}, OwnAfter::kCheckMarks},
    {"OldOwnKeyWhileTheMachineKeyRefuses", kFive, kPendingOwn, "W", Refusal::kMachine,
     {9, 4, 2}, kNoAutoMove, {5, 2, 1}, OwnAfter::kCheckMarks},
    {"UnreadableMachineKeyStartsAgainFromTheJournal", kUnreadable, nullptr, "WLT", Refusal::kNone,
     {4, 1, 1}, kDefaults, {4, 1, 1}, OwnAfter::kGone},
};
// clang-format on

class LoadFoldTest : public ::testing::TestWithParam<std::tuple<std::string, LoadFoldCase>> {};

TEST_P(LoadFoldTest, ShowsEachTourOnceWhereverItIsKept) {
  const auto& [kind, c] = GetParam();
  const std::unique_ptr<TestStore> store = MakeTestStore(kind);
  std::optional<std::string> kept_aside;
  if (c.machine == kUnreadable) {
    kept_aside = store->PutUnreadable();
    if (!kept_aside) {
      GTEST_SKIP() << "this kind of store has no key that is there but cannot be read";
    }
  } else if (c.machine != nullptr) {
    store->Put(kMachine, c.machine);
  }
  if (c.own != nullptr) {
    store->Put(0, c.own);
  }
  RefusingStore refusing_machine(store->Key(kMachine), std::errc::permission_denied);
  RefusingStore refusing_own(store->Key(0), std::errc::operation_not_permitted);
  Store& machine = c.refusal == Refusal::kMachine ? refusing_machine : store->Key(kMachine);
  Player player(*store, 0, c.refusal == Refusal::kOwn ? &refusing_own : nullptr);
  player.Play(c.played);
  const bool ask = c.refusal != Refusal::kNotAsked;

  const Loaded loaded = player.Load(machine);
  EXPECT_EQ(loaded.totals, c.loaded);
  EXPECT_EQ(loaded.options, c.options);
  EXPECT_EQ(static_cast<bool>(loaded.unreadable), kept_aside.has_value());
  EXPECT_FALSE(loaded.journal) << loaded.journal.message();
  EXPECT_EQ(player.Load(machine).totals, c.loaded) << "a second load carried something again";

  const Folded folded = player.Fold(machine, ask);
  EXPECT_EQ(folded.machine, c.refusal == Refusal::kMachine
                                ? std::make_error_code(std::errc::permission_denied)
                                : std::error_code());
  EXPECT_EQ(folded.kept_aside, kept_aside.value_or(""));
  EXPECT_EQ(folded.own_written, c.own_after == OwnAfter::kCheckMarks);
  EXPECT_EQ(folded.own, c.refusal == Refusal::kOwn && c.own_after == OwnAfter::kCounters
                            ? std::make_error_code(std::errc::operation_not_permitted)
                            : std::error_code());
  EXPECT_EQ(store->Totals(), c.machine_after);
  // The check marks are this run's, 1 or 0, in the machine-wide key or else the own key.
  const bool machine_written = c.refusal == Refusal::kNone || c.refusal == Refusal::kOwn;
  const int marks_key = machine_written ? kMachine : 0;
  const std::array<std::pair<std::string_view, bool>, 4> marks = {{{kAutoMoveChange, c.options.amc},
                                                                   {kAutoTourChange, c.options.atc},
                                                                   {kShowMessages, c.options.sm},
                                                                   {kShowHints, c.options.sh}}};
  for (const auto& [name, on] : marks) {
    EXPECT_EQ(store->Dword(marks_key, name), on ? 1U : 0U) << name;
  }
  switch (c.own_after) {
    case OwnAfter::kGone:
      EXPECT_FALSE(store->Exists(0));
      break;
    case OwnAfter::kCheckMarks:
      EXPECT_TRUE(store->Exists(0));
      for (const std::string_view name :
           {kToursPlayed, kYourWins, kComputerWins, kPendingToursPlayed, kPendingYourWins,
            kPendingComputerWins}) {
        EXPECT_FALSE(store->Data(0, name).has_value()) << name;
      }
      break;
    case OwnAfter::kCounters:
      EXPECT_TRUE(store->Data(0, kToursPlayed).has_value());
      break;
  }

  // Nothing more was played: the numbers stay, and a second fold adds nothing.
  EXPECT_EQ(player.Load(machine).totals, c.loaded);
  EXPECT_EQ(player.Fold(machine, ask).added, Tally{});
  EXPECT_EQ(store->Totals(), c.machine_after);

  // One tour more counts once, wherever the numbers are.
  player.Play("W");
  (void)player.Fold(machine, ask);
  EXPECT_EQ(player.Load(machine).totals, c.loaded + Tally({1, 1, 0}));
}

INSTANTIATE_TEST_SUITE_P(Rows, LoadFoldTest,
                         ::testing::Combine(::testing::ValuesIn(testing::TestStoreKinds()),
                                            ::testing::ValuesIn(kLoadFoldCases)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

// --- Several players, several copies

TEST_P(StatisticsTest, TwoPlayersFoldIntoOneKeyEachTourOnce) {
  const std::unique_ptr<Store> machine_b = store_->Reopened(kMachine);
  Player a(*store_, 0);
  Player b(*store_, 1);
  a.Load(Machine());
  b.Load(*machine_b);
  a.Play("WW");
  b.Play("L");
  ASSERT_FALSE(a.Fold(Machine()).machine);
  ASSERT_FALSE(b.Fold(*machine_b).machine);
  a.Play("T");
  ASSERT_FALSE(b.Fold(*machine_b).machine);
  ASSERT_FALSE(a.Fold(Machine()).machine);
  b.Play("LW");
  ASSERT_FALSE(b.Fold(*machine_b).machine);

  EXPECT_EQ(store_->Totals(), Exactly("WWLTLW"));
  EXPECT_EQ(a.Load(Machine()).totals, Exactly("WWLTLW"));
  EXPECT_EQ(store_->Dword(kMachine, MarkName(a.journal().Id())), JournalSize(*store_, 0));
  EXPECT_EQ(store_->Dword(kMachine, MarkName(b.journal().Id())), JournalSize(*store_, 1));
}

TEST_P(StatisticsTest, ToursTheJournalCouldNotTakeAreAddedOnce) {
  Player a(*store_, 0);
  a.Load(Machine());
  a.Play("W");
  const Folded folded = a.Fold(Machine(), true, {2, 0, 1});
  ASSERT_FALSE(folded.machine);
  EXPECT_EQ(folded.added, (Tally{3, 1, 1}));
  EXPECT_EQ(store_->Totals(), Exactly("WTL"));
  EXPECT_EQ(a.Fold(Machine()).added, Tally{});
  EXPECT_EQ(a.Load(Machine()).totals, Exactly("WTL"));
}

TEST_P(StatisticsTest, AKeyThatTurnsUnreadableCountsTheWholeJournalAgain) {
  Player a(*store_, 0);
  a.Load(Machine());
  a.Play("WL");
  ASSERT_FALSE(a.Fold(Machine()).machine);
  const std::optional<std::string> kept_aside = store_->PutUnreadable();
  if (!kept_aside) {
    GTEST_SKIP() << "this kind of store has no key that is there but cannot be read";
  }
  a.Play("T");
  EXPECT_EQ(a.Load(Machine()).totals, Exactly("WLT"));
  const Folded folded = a.Fold(Machine());
  EXPECT_EQ(folded.kept_aside, *kept_aside);
  EXPECT_EQ(store_->Totals(), Exactly("WLT"));
}

// What the merging folds stand on: a second writer of the key waits for the first to let go.
TEST_P(StatisticsTest, ASecondWriterWaitsForTheFirst) {
  store_->Put(kMachine, "\"ToursPlayed\"=dword:00000028\n");
  const auto add_one = [](Values& values) {
    values.SetDword(kToursPlayed, values.Dword(kToursPlayed).value_or(0) + 1);
    return true;
  };
  std::atomic<bool> second_started{false};
  std::atomic<bool> second_inside{false};
  std::error_code second_error;
  std::thread second;
  const std::error_code first_error = Machine().Update([&](Values& values) {
    second = std::thread([&, other = store_->Reopened(kMachine)] {
      second_started = true;
      second_error = other->Update([&](Values& theirs) {
        second_inside = true;
        return add_one(theirs);
      });
    });
    // Long enough for the second to get in if the key let it; well within its wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!second_inside && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(second_started);
    EXPECT_FALSE(second_inside) << "the second writer went ahead while the first held the key";
    return add_one(values);
  });
  second.join();
  EXPECT_FALSE(first_error);
  EXPECT_FALSE(second_error) << second_error.message();
  EXPECT_EQ(store_->Dword(kMachine, kToursPlayed), 42U) << "an update was lost";
}

// --- Why a write failed, in the terms a player can act on

TEST(FailureOf, NamesTheCauseBehindEachError) {
  const std::pair<std::errc, Failure> rows[] = {
      {std::errc::permission_denied, Failure::kNoRights},
      {std::errc::operation_not_permitted, Failure::kProtected},
      {std::errc::read_only_file_system, Failure::kReadOnly},
      {std::errc::no_space_on_device, Failure::kDiskFull},
      {std::errc::timed_out, Failure::kLockHeld},
      {std::errc::io_error, Failure::kOther},
      {std::errc::no_such_file_or_directory, Failure::kOther},
  };
  EXPECT_EQ(FailureOf({}), Failure::kNone);
  for (const auto& [error, failure] : rows) {
    EXPECT_EQ(FailureOf(std::make_error_code(error)), failure) << std::make_error_code(error);
  }
}

// --- Cut at every step: every tour in a journal is counted exactly once in the end

enum class Next { kSameCopy, kOthersFirst };

class FoldCutTest : public ::testing::TestWithParam<std::tuple<std::string, Next>> {};

TEST_P(FoldCutTest, NoTourIsLostOrDoubled) {
  const auto& [kind, next] = GetParam();
  int cuts = 0;
  int intents_left = 0;
  bool value_at_a_time = false;
  for (int k = 1;; ++k) {
    const std::unique_ptr<TestStore> store = MakeTestStore(kind);
    value_at_a_time = store->ValueAtATime();
    Store& machine = store->Key(kMachine);
    Player a(*store, 0);
    a.Load(machine);
    a.Play("WL");
    ASSERT_FALSE(a.Fold(machine).machine);
    a.Play("TW");
    if (!CutAtStep(k, [&] { (void)a.Fold(machine); })) {
      break;  // the fold has fewer steps
    }
    ++cuts;
    const bool intent = store->Data(kMachine, kFoldIntent).has_value();
    intents_left += intent ? 1 : 0;
    std::string counted = "WLTW";
    if (next == Next::kOthersFirst) {
      // Another player, who cannot read this player's journal, folds first...
      const std::unique_ptr<Store> machine_b = store->Reopened(kMachine);
      Player b(*store, 1);
      b.Load(*machine_b);
      b.Play("LL");
      ASSERT_FALSE(b.Fold(*machine_b).machine) << "step " << k;
      counted += "LL";
      if (intent) {
        EXPECT_EQ(store->Dword(kMachine, MarkName(a.journal().Id())), JournalSize(*store, 0))
            << "the other player's fold did not complete the cut one, step " << k;
      }
      // ...then another copy of this player's game, over the same journal.
      const std::unique_ptr<Store> machine_a2 = store->Reopened(kMachine);
      Player a2(*store, 0);
      a2.Load(*machine_a2);
      ASSERT_FALSE(a2.Fold(*machine_a2).machine) << "step " << k;
    }
    ASSERT_FALSE(a.Fold(machine).machine) << "step " << k;
    EXPECT_EQ(store->Totals(), Exactly(counted)) << "cut at step " << k;
    EXPECT_EQ(a.Load(machine).totals, Exactly(counted)) << "cut at step " << k;
    EXPECT_FALSE(store->Data(kMachine, kFoldIntent).has_value()) << "step " << k;
  }
  // Locked, written, synced, renamed; or the registry's values one by one and the flush.
  EXPECT_GE(cuts, 4);
  if (value_at_a_time) {
    EXPECT_GT(intents_left, 0) << "no cut fell where the intent was written";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FoldCutTest,
                         ::testing::Combine(::testing::ValuesIn(testing::TestStoreKinds()),
                                            ::testing::Values(Next::kSameCopy, Next::kOthersFirst)),
                         [](const auto& info) {
                           return std::get<0>(info.param) +
                                  (std::get<1>(info.param) == Next::kSameCopy
                                       ? "_SameCopyFoldsAgain"
                                       : "_OthersFoldFirst");
                         });

TEST_P(StatisticsTest, AnAppendCutAtAnyStepCountsItsTourOnce) {
  int cuts = 0;
  for (int k = 1;; ++k) {
    const std::unique_ptr<TestStore> store = MakeTestStore(GetParam());
    Store& machine = store->Key(kMachine);
    Player a(*store, 0);
    a.Load(machine);
    a.Play("W");
    ASSERT_FALSE(a.Fold(machine).machine);
    // A line cut off before its end is left to the journal's tests: a step comes after a write.
    if (!CutAtStep(k, [&] { a.Play("L"); })) {
      break;
    }
    ++cuts;
    a.Play("T");
    ASSERT_FALSE(a.Fold(machine).machine);
    EXPECT_EQ(store->Totals(), Exactly("WLT")) << "cut at step " << k;
  }
  EXPECT_GE(cuts, 2);  // appended, synced
}

TEST_P(StatisticsTest, AnIntentLeftByACutFoldIsCompletedByAnotherPlayersFold) {
  if (!store_->ValueAtATime()) {
    GTEST_SKIP() << "this store writes a fold at once: a cut leaves no intent";
  }
  Player a(*store_, 0);
  a.Load(Machine());
  a.Play("WL");
  ASSERT_FALSE(a.Fold(Machine()).machine);
  a.Play("TW");
  // The intent and ToursPlayed written, the rest not.
  ASSERT_TRUE(CutAtStep(3, [&] { (void)a.Fold(Machine()); }));
  ASSERT_TRUE(store_->Data(kMachine, kFoldIntent).has_value());

  const std::unique_ptr<Store> machine_b = store_->Reopened(kMachine);
  Player b(*store_, 1);
  b.Load(*machine_b);
  b.Play("L");
  ASSERT_FALSE(b.Fold(*machine_b).machine);
  EXPECT_EQ(store_->Totals(), Exactly("WLTWL"));
  EXPECT_EQ(store_->Dword(kMachine, MarkName(a.journal().Id())), JournalSize(*store_, 0));
  EXPECT_FALSE(store_->Data(kMachine, kFoldIntent).has_value());
  EXPECT_EQ(a.Fold(Machine()).added, Tally{});
}

TEST_P(StatisticsTest, AnIntentWhoseTotalsAHandChangedIsDropped) {
  if (!store_->ValueAtATime()) {
    GTEST_SKIP() << "this store writes a fold at once: a cut leaves no intent";
  }
  Player a(*store_, 0);
  a.Load(Machine());
  a.Play("WL");
  ASSERT_FALSE(a.Fold(Machine()).machine);  // {3, 1, 1}
  a.Play("WW");
  // The intent alone written: from {3, 1, 1} to {5, 3, 1}.
  ASSERT_TRUE(CutAtStep(2, [&] { (void)a.Fold(Machine()); }));
  ASSERT_TRUE(store_->Data(kMachine, kFoldIntent).has_value());
  store_->Put(kMachine, "\"ToursPlayed\"=dword:00000064\n");  // 100, by hand

  ASSERT_FALSE(a.Fold(Machine()).machine);
  // The hand's number stands, and the two tours beyond the mark are taken by this fold.
  EXPECT_EQ(store_->Totals(), (Tally{102, 3, 1}));
  EXPECT_FALSE(store_->Data(kMachine, kFoldIntent).has_value());
}

}  // namespace
}  // namespace zufta::store
