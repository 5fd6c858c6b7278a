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
using testing::FaultAt;
using testing::kMachine;
using testing::MakeTestStore;
using testing::MakeTour;
using testing::OutcomeOf;
using testing::ReadBytes;
using testing::RefusingStore;
using testing::TallyOfLetters;
using testing::TestStore;
using testing::WriteBytes;

constexpr std::int64_t kNow = 1765800000;

// What the machine-wide key holds once every tour of these outcomes is counted exactly once.
Tally Exactly(std::string_view letters) {
  return kNoTourDecided + TallyOfLetters(letters);
}

// One copy of a player's game: the player's journal (player n's of the test store) and own key,
// and what the run keeps in memory: its tours counted apart and a reset waiting to be carried out.
class Player {
 public:
  Player(TestStore& store, int n, Store* own = nullptr)
      : journal_(store.JournalPath(n)),
        own_(own != nullptr ? own : &store.Key(n)),
        next_tour_(static_cast<std::uint32_t>(n) * 1000),
        run_(NewJournalId()) {
    EXPECT_FALSE(Id().empty());
  }

  [[nodiscard]] PlayerStores On(Store& machine) const { return {machine, own_, journal_.Path()}; }

  Loaded Load(Store& machine) {
    Loaded loaded = store::Load(On(machine), kNow);
    options_ = loaded.options;
    own_carried_ = loaded.own_carried;
    if (loaded.reset_at) {
      reset_at_ = loaded.reset_at;
      reset_journal_ = loaded.journal_id;
    }
    return loaded;
  }
  // Decides tours of these outcomes (W, L, T), each appended to the journal; one the journal
  // does not take is counted apart, as the game counts it.
  void Play(std::string_view letters) {
    for (const char letter : letters) {
      if (!journal_.Append(TourLine(MakeTour(OutcomeOf(letter), next_tour_++))).taken) {
        PlayApart(std::string(1, letter));
      }
    }
  }
  // Decides tours that the journal does not take: counted apart, in memory.
  void PlayApart(std::string_view letters) { apart_ = apart_ + TallyOfLetters(letters); }
  // The player resets the statistics: a line in the journal, carried out by the next fold; false
  // when the journal did not take it.
  bool Reset(bool machine_too) {
    const Journal::Appended appended = journal_.Append(ResetLine(kNow + 60, machine_too));
    if (appended.taken) {
      reset_at_ = appended.at;
      reset_journal_ = appended.id;
      apart_at_reset_ = machine_too ? std::optional(apart_) : std::nullopt;
    }
    return appended.taken;
  }
  Folded Fold(Store& machine, bool ask_machine = true, bool last = false) {
    FoldRequest request;
    request.options = options_;
    request.apart = apart_;
    request.run = run_;
    request.machine = ask_machine;
    request.own_carried = own_carried_;
    request.reset_at = reset_at_;
    request.reset_journal = reset_journal_;
    request.apart_at_reset = apart_at_reset_;
    request.last = last;
    const Folded folded = store::Fold(On(machine), request);
    if (folded.reset_done) {
      reset_at_.reset();
    }
    if (folded.reset_done || (!folded.machine && !folded.reset_at)) {
      apart_at_reset_.reset();
    }
    return folded;
  }

  [[nodiscard]] std::string Id() const {
    JournalFile file;
    Header header;
    Journal journal(journal_.Path());
    EXPECT_FALSE(journal.Open(file, header));
    return header.id;
  }
  [[nodiscard]] bool ResetWaits() const { return reset_at_.has_value(); }
  [[nodiscard]] const std::string& Run() const { return run_; }

 private:
  Journal journal_;
  Store* own_;
  std::uint32_t next_tour_;
  std::string run_;
  StoredOptions options_;
  bool own_carried_ = false;
  Tally apart_;
  std::optional<std::uint64_t> reset_at_;
  std::string reset_journal_;
  std::optional<Tally> apart_at_reset_;
};

std::uintmax_t JournalSize(const TestStore& store, int player) {
  return std::filesystem::file_size(store.JournalPath(player));
}

// Where the machine-wide key's mark of a journal stands: the end of the last line it took.
std::optional<std::uint64_t> MarkEnd(TestStore& store, std::string_view id) {
  const std::optional<Bytes> data = store.Data(kMachine, MarkName(id));
  if (!data || data->size() < 8) {
    return std::nullopt;
  }
  std::uint64_t end = 0;
  for (int i = 7; i >= 0; --i) {
    end = end << 8 | (*data)[static_cast<std::size_t>(i)];
  }
  return end;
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
  EXPECT_EQ(MarkEnd(*store_, a.Id()), JournalSize(*store_, 0));
  EXPECT_EQ(MarkEnd(*store_, b.Id()), JournalSize(*store_, 1));
}

TEST_P(StatisticsTest, ToursTheJournalCouldNotTakeAreAddedOnce) {
  Player a(*store_, 0);
  a.Load(Machine());
  a.Play("W");
  a.PlayApart("TL");
  const Folded folded = a.Fold(Machine());
  ASSERT_FALSE(folded.machine);
  EXPECT_EQ(folded.added, (Tally{3, 1, 1}));
  EXPECT_EQ(store_->Totals(), Exactly("WTL"));
  EXPECT_EQ(a.Fold(Machine()).added, Tally{});
  a.PlayApart("W");
  ASSERT_FALSE(a.Fold(Machine(), true, true).machine);
  EXPECT_EQ(store_->Totals(), Exactly("WTLW"));
  EXPECT_FALSE(store_->Data(kMachine, ApartName(a.Run())).has_value());
  EXPECT_EQ(a.Load(Machine()).totals, Exactly("WTLW"));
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
        EXPECT_EQ(MarkEnd(*store, a.Id()), JournalSize(*store, 0))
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
    // Killed before the line is written (its lock, the write's start), the tour never reached
    // the journal and its outcome never showed; from the write on, it is there and counts.
    if (!CutAtStep(k, [&] { a.Play("L"); })) {
      break;
    }
    ++cuts;
    const bool written = FaultAt::Hit() != "journal lock" && FaultAt::Hit() != "append write";
    a.Play("T");
    ASSERT_FALSE(a.Fold(machine).machine);
    EXPECT_EQ(store->Totals(), Exactly(written ? "WLT" : "WT")) << "cut at " << FaultAt::Hit();
  }
  EXPECT_GE(cuts, 4);  // the lock, the write, written, synced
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
  EXPECT_EQ(MarkEnd(*store_, a.Id()), JournalSize(*store_, 0));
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

// --- Resets

// Where a reset finds the machine-wide key's lock, and when it is carried out.
enum class ResetWhen {
  kAtOnce,         // the lock is free: the fold after the reset line carries it out
  kAfterTheLock,   // the lock is held by a copy stopped in a write: carried out once it is let go
  kAtTheNextStart  // the player closed while it waited: the next run's start finds it
};

struct ResetCase {
  const char* name;
  bool machine_too;
  ResetWhen when;
  Tally after;  // the machine-wide numbers once the reset is carried out and "W" played after it
};
[[maybe_unused]] void PrintTo(const ResetCase& row, std::ostream* os) {
  *os << row.name;
}

class ResetTest : public ::testing::TestWithParam<std::tuple<std::string, ResetCase>> {};

// Another player's tours, the player's tours folded and not yet folded, the reset, and a tour
// after it: each tour counts once, the reset's machine=1 starting the numbers again at it.
TEST_P(ResetTest, KeepsItsWordAndCountsEveryTourOnce) {
  const auto& [kind, c] = GetParam();
  const std::unique_ptr<TestStore> store = MakeTestStore(kind);
  Store& machine = store->Key(kMachine);
  const std::unique_ptr<Store> other_machine = store->Reopened(kMachine);
  Player other(*store, 1);
  other.Load(*other_machine);
  other.Play("LL");
  ASSERT_FALSE(other.Fold(*other_machine).machine);

  Player a(*store, 0);
  a.Load(machine);
  a.Play("WL");
  ASSERT_FALSE(a.Fold(machine).machine);
  a.Play("T");  // decided, not yet folded
  const std::string old_id = a.Id();
  std::optional<std::thread> holder;
  std::atomic<bool> release{false};
  std::atomic<bool> holding{false};
  if (c.when != ResetWhen::kAtOnce) {
    // A copy stopped in the middle of a write holds the key's lock.
    holder.emplace([&, held = store->Reopened(kMachine)] {
      (void)held->Update([&](Values&) {
        holding = true;
        while (!release) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
      });
    });
    while (!holding) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  a.Reset(c.machine_too);
  Folded folded = a.Fold(machine);
  if (c.when != ResetWhen::kAtOnce) {
    EXPECT_EQ(folded.machine, std::errc::timed_out);
    EXPECT_TRUE(a.ResetWaits()) << "a reset that could not be carried out is not dropped";
    EXPECT_EQ(a.Id(), old_id);
    // Meanwhile the window shows the numbers the reset leaves.
    const Loaded shown = store::Load(a.On(machine), kNow, {}, false);
    EXPECT_EQ(shown.totals, c.machine_too ? kNoTourDecided : Exactly("LLWLT"));
    release = true;
    holder->join();
  }
  if (c.when == ResetWhen::kAtTheNextStart) {
    Player again(*store, 0);
    const Loaded loaded = again.Load(machine);
    ASSERT_TRUE(loaded.reset_at.has_value()) << "the next start finds the reset";
    folded = again.Fold(machine);
    EXPECT_FALSE(again.ResetWaits());
  } else {
    if (c.when == ResetWhen::kAfterTheLock) {
      folded = a.Fold(machine);
    }
    EXPECT_FALSE(a.ResetWaits());
  }
  ASSERT_FALSE(folded.machine) << folded.machine.message();
  EXPECT_TRUE(folded.reset_done);
  // The journal starts anew under another name, naming the one it came from; the key's mark for
  // the old name goes with the next fold.
  const std::string new_id = a.Id();
  EXPECT_NE(new_id, old_id);
  const std::string journal = ReadBytes(store->JournalPath(0));
  EXPECT_EQ(journal.find("tour "), std::string::npos) << journal;
  EXPECT_NE(journal.find("from=" + old_id), std::string::npos) << journal;
  a.Play("W");
  ASSERT_FALSE(a.Fold(machine).machine);
  EXPECT_FALSE(MarkEnd(*store, old_id).has_value());
  EXPECT_EQ(MarkEnd(*store, new_id), JournalSize(*store, 0));
  EXPECT_EQ(store->Totals(), c.after);
  EXPECT_EQ(a.Load(machine).totals, c.after);
  EXPECT_EQ(a.Fold(machine).added, Tally{});
}

// clang-format off
const ResetCase kResetCases[] = {
    {"ThePlayersAlone", false, ResetWhen::kAtOnce, Exactly("LLWLTW")},
    {"TheMachinesToo", true, ResetWhen::kAtOnce, Exactly("W")},
    {"ThePlayersAloneOnceTheLockIsLetGo", false, ResetWhen::kAfterTheLock, Exactly("LLWLTW")},
    {"TheMachinesTooOnceTheLockIsLetGo", true, ResetWhen::kAfterTheLock, Exactly("W")},
    {"ThePlayersAloneAtTheNextStart", false, ResetWhen::kAtTheNextStart, Exactly("LLWLTW")},
    {"TheMachinesTooAtTheNextStart", true, ResetWhen::kAtTheNextStart, Exactly("W")},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, ResetTest,
                         ::testing::Combine(::testing::ValuesIn(testing::TestStoreKinds()),
                                            ::testing::ValuesIn(kResetCases)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

TEST_P(StatisticsTest, TwoCopiesOfOnePlayerWhereOneResets) {
  const std::unique_ptr<Store> machine_2 = store_->Reopened(kMachine);
  Player first(*store_, 0);
  Player second(*store_, 0);  // the same player's journal, another copy of the game
  first.Load(Machine());
  second.Load(*machine_2);
  first.Play("WWW");
  ASSERT_FALSE(first.Fold(Machine()).machine);
  second.Play("LL");  // not yet folded when the first copy resets
  first.Reset(true);
  ASSERT_FALSE(first.Fold(Machine()).machine);
  EXPECT_EQ(store_->Totals(), kNoTourDecided);
  // The second copy plays on into the journal started anew, and folds it by its own name.
  second.Play("LLLWWT");
  ASSERT_FALSE(second.Fold(*machine_2).machine);
  first.Play("L");
  ASSERT_FALSE(first.Fold(Machine()).machine);
  ASSERT_FALSE(second.Fold(*machine_2).machine);
  EXPECT_EQ(store_->Totals(), Exactly("LLLWWTL"));
  EXPECT_EQ(second.Load(*machine_2).totals, Exactly("LLLWWTL"));
}

TEST_P(StatisticsTest, AResetOfAPlayerWhoMayNotWriteTheMachineKeyStartsTheJournalAlone) {
  store_->Put(kMachine, kFive);
  RefusingStore refusing(Machine(), std::errc::permission_denied);
  Player a(*store_, 0);
  a.Load(refusing);
  a.Play("WW");
  (void)a.Fold(refusing);
  EXPECT_EQ(a.Load(refusing).totals, (Tally{7, 4, 1}));
  const std::string old_id = a.Id();
  a.Reset(false);
  const Folded folded = a.Fold(refusing);
  EXPECT_TRUE(folded.reset_done);
  EXPECT_NE(a.Id(), old_id);
  EXPECT_EQ(a.Load(refusing).totals, (Tally{5, 2, 1})) << "nothing was owed to the machine's";
  EXPECT_EQ(store_->Totals(), (Tally{5, 2, 1}));
}

// --- A journal that is not what its mark says

struct ChangedCase {
  const char* name;
  // What happens to the journal after its tours WLT were folded: it is cut short, or an older
  // copy of it put back, or another journal of the same name takes its place.
  void (*change)(const std::filesystem::path& journal, const std::string& before_last);
};
[[maybe_unused]] void PrintTo(const ChangedCase& row, std::ostream* os) {
  *os << row.name;
}

class ChangedJournalTest
    : public ::testing::TestWithParam<std::tuple<std::string, ChangedCase>> {};

TEST_P(ChangedJournalTest, IsNoticedAndNothingCountsTwice) {
  const auto& [kind, c] = GetParam();
  const std::unique_ptr<TestStore> store = MakeTestStore(kind);
  Store& machine = store->Key(kMachine);
  Player a(*store, 0);
  a.Load(machine);
  a.Play("WL");
  const std::string before_last = ReadBytes(store->JournalPath(0));
  a.Play("T");
  ASSERT_FALSE(a.Fold(machine).machine);
  c.change(store->JournalPath(0), before_last);
  a.Play("WWWL");  // decided later than every tour the key has taken
  const Folded folded = a.Fold(machine);
  ASSERT_FALSE(folded.machine);
  EXPECT_TRUE(folded.moved);
  EXPECT_EQ(store->Totals(), Exactly("WLTWWWL"));
  const Folded again = a.Fold(machine);
  EXPECT_FALSE(again.moved) << "said once";
  EXPECT_EQ(again.added, Tally{});
  a.Play("L");
  ASSERT_FALSE(a.Fold(machine).machine);
  EXPECT_EQ(store->Totals(), Exactly("WLTWWWLL"));
}

// clang-format off
const ChangedCase kChangedCases[] = {
    {"CutShortBySixtyBytes",
     [](const std::filesystem::path& journal, const std::string&) {
       std::filesystem::resize_file(journal, std::filesystem::file_size(journal) - 60);
     }},
    {"AnOlderCopyPutBack",
     [](const std::filesystem::path& journal, const std::string& before_last) {
       WriteBytes(journal, before_last);
     }},
    // A copy of the journal taken elsewhere an hour before, played on there: its tours were
    // decided before every tour the key has taken.
    {"TheSameNameOverOlderTours",
     [](const std::filesystem::path& journal, const std::string& before_last) {
       std::string lines = before_last.substr(0, before_last.find('\n') + 1);
       for (std::uint32_t n = 500; n < 503; ++n) {
         TourRecord tour = MakeTour(Outcome::Tie, n);
         tour.time = 1765707000 - 3600;
         lines += TourLine(tour);
       }
       WriteBytes(journal, lines);
     }},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, ChangedJournalTest,
                         ::testing::Combine(::testing::ValuesIn(testing::TestStoreKinds()),
                                            ::testing::ValuesIn(kChangedCases)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

// --- Numbers of an older version, carried once

TEST_P(StatisticsTest, OldPendingNumbersAreNotCarriedAgainAfterAResetOrWithoutTheJournal) {
  store_->Put(kMachine, kFive);
  store_->Put(0, kPendingOwn);
  RefusingStore own(store_->Key(0), std::errc::operation_not_permitted);
  Player a(*store_, 0, &own);
  EXPECT_EQ(a.Load(Machine()).totals, (Tally{8, 3, 2}));
  ASSERT_FALSE(a.Fold(Machine()).machine);
  EXPECT_EQ(store_->Totals(), (Tally{8, 3, 2}));
  a.Reset(false);
  ASSERT_FALSE(a.Fold(Machine()).machine);
  Player again(*store_, 0, &own);
  EXPECT_EQ(again.Load(Machine()).totals, (Tally{8, 3, 2})) << "carried again after a reset";
  ASSERT_FALSE(again.Fold(Machine()).machine);
  std::filesystem::remove(store_->JournalPath(0));
  Player fresh(*store_, 0, &own);
  EXPECT_EQ(fresh.Load(Machine()).totals, (Tally{8, 3, 2})) << "carried again without a journal";
  ASSERT_FALSE(fresh.Fold(Machine()).machine);
  EXPECT_EQ(store_->Totals(), (Tally{8, 3, 2}));
}

// --- Failures after partial success: whatever a step reports, the files decide

// Every step of a fold (or of the append before it) fails once, with each error a disk gives;
// the player, and another player, play on and fold: every tour counts once.
class FoldFaultTest
    : public ::testing::TestWithParam<std::tuple<std::string, std::errc, bool>> {};

TEST_P(FoldFaultTest, NoTourIsLostOrDoubled) {
  const auto& [kind, error, reset] = GetParam();
  int faults = 0;
  for (int k = 1;; ++k) {
    const std::unique_ptr<TestStore> store = MakeTestStore(kind);
    Store& machine = store->Key(kMachine);
    Player a(*store, 0);
    a.Load(machine);
    a.Play("WL");
    ASSERT_FALSE(a.Fold(machine).machine);
    std::string hit;
    bool reset_taken = false;
    {
      const FaultAt fault(k, std::make_error_code(error));
      a.Play("T");
      a.PlayApart("W");  // a tour the journal did not take, counted apart
      reset_taken = reset && a.Reset(true);
      (void)a.Fold(machine);
      hit = FaultAt::Hit();
    }
    // The machine-wide numbers start again when the reset is carried out: where the failing
    // fold did not carry it out, the other player's tour below comes before it. An intent it left
    // is completed by the next writer, before that tour.
    const bool carried_out =
        reset_taken && (store->Totals() == kNoTourDecided ||
                        store->Data(kMachine, kFoldIntent).has_value());
    if (hit.empty()) {
      break;  // fewer steps than k
    }
    ++faults;
    const std::unique_ptr<Store> machine_b = store->Reopened(kMachine);
    Player b(*store, 1);
    b.Load(*machine_b);
    b.Play("L");
    ASSERT_FALSE(b.Fold(*machine_b).machine) << hit;
    a.Play("W");
    ASSERT_FALSE(a.Fold(machine).machine) << hit;
    ASSERT_FALSE(a.Fold(machine).machine) << hit;
    EXPECT_FALSE(a.ResetWaits()) << hit;
    // A reset the journal did not take was said to have failed: the numbers go on.
    EXPECT_EQ(store->Totals(), Exactly(carried_out ? "LW" : reset_taken ? "W" : "WLTWLW"))
        << "fault at step " << k << ", " << hit;
    EXPECT_FALSE(store->Data(kMachine, kFoldIntent).has_value()) << hit;
  }
  EXPECT_GE(faults, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FoldFaultTest,
    ::testing::Combine(::testing::ValuesIn(testing::TestStoreKinds()),
                       ::testing::Values(std::errc::io_error, std::errc::no_space_on_device),
                       ::testing::Bool()),
    [](const auto& info) {
      return std::get<0>(info.param) +
             (std::get<1>(info.param) == std::errc::io_error ? "_IoError" : "_DiskFull") +
             (std::get<2>(info.param) ? "_WithAReset" : "");
    });


// A kill at any step of a reset, or of the fold that carries it out: the next run finds the
// reset in the journal, or nothing of it, and counts every tour once either way.
TEST_P(StatisticsTest, AResetCutAtAnyStepIsCarriedOutOnceOrNotAtAll) {
  int cuts = 0;
  for (int k = 1;; ++k) {
    const std::unique_ptr<TestStore> store = MakeTestStore(GetParam());
    Store& machine = store->Key(kMachine);
    {
      Player a(*store, 0);
      a.Load(machine);
      a.Play("WL");
      ASSERT_FALSE(a.Fold(machine).machine);
      a.Play("T");
      if (!CutAtStep(k, [&] {
            (void)a.Reset(true);
            (void)a.Fold(machine);
          })) {
        break;
      }
    }
    ++cuts;
    const std::string hit = FaultAt::Hit();
    // The reset was asked for once its line was in the journal, or the journal started anew.
    const std::string journal = ReadBytes(store->JournalPath(0));
    const bool asked = journal.find("\nreset ") != std::string::npos;
    Player next(*store, 0);  // the next run
    next.Load(machine);
    next.Play("W");
    ASSERT_FALSE(next.Fold(machine).machine) << hit;
    ASSERT_FALSE(next.Fold(machine).machine) << hit;
    EXPECT_FALSE(next.ResetWaits()) << hit;
    EXPECT_EQ(store->Totals(), Exactly(asked ? "W" : "WLTW")) << "cut at step " << k << ", " << hit;
    const std::string after = ReadBytes(store->JournalPath(0));
    int tours = 0;
    for (std::size_t at = 0; (at = after.find("\ntour ", at)) != std::string::npos; ++at) {
      ++tours;
    }
    EXPECT_EQ(tours, asked ? 1 : 4) << "the journal keeps the tours since the reset, " << hit;
  }
  EXPECT_GE(cuts, 10);
}

// An older version's numbers carried while every step of the carry and of its fold fails once:
// carried once, whatever the next start finds.
TEST_P(StatisticsTest, ACarryFailingAtAnyStepIsCarriedOnce) {
  int faults = 0;
  for (int k = 1;; ++k) {
    const std::unique_ptr<TestStore> store = MakeTestStore(GetParam());
    Store& machine = store->Key(kMachine);
    store->Put(kMachine, kFive);
    store->Put(0, kPendingOwn);
    std::string hit;
    {
      Player a(*store, 0);
      const FaultAt fault(k, std::make_error_code(std::errc::no_space_on_device));
      a.Load(machine);
      (void)a.Fold(machine);
      hit = FaultAt::Hit();
    }
    if (hit.empty()) {
      break;
    }
    ++faults;
    for (int run = 0; run < 2; ++run) {
      Player next(*store, 0);
      EXPECT_EQ(next.Load(machine).totals, (Tally{8, 3, 2})) << hit << ", run " << run;
      ASSERT_FALSE(next.Fold(machine).machine) << hit;
    }
    EXPECT_EQ(store->Totals(), (Tally{8, 3, 2})) << "fault at step " << k << ", " << hit;
  }
  EXPECT_GE(faults, 6);
}

}  // namespace
}  // namespace zufta::store
