// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "test_store.h"

namespace zufta::store {
namespace {

using testing::MakeTestStore;
using testing::TestStore;

// --- The algorithms against the registry's model, with a registry that records every call

// A back end as loose as the real one may be: a failed query leaves junk in the buffer.
class RecordingRegistry final : public Registry {
 public:
  std::vector<std::string> calls;
  std::map<std::string, std::uint32_t, std::less<>> values;
  bool key_exists = true;
  bool can_create = true;
  std::set<std::string, std::less<>> failing_writes;

  std::unique_ptr<Key> CreateKey(std::string_view path, std::error_code& error) override {
    calls.push_back("create " + std::string(path));
    if (!can_create) {
      error = std::make_error_code(std::errc::permission_denied);
      return nullptr;
    }
    return std::make_unique<RecordingKey>(*this);
  }
  std::unique_ptr<Key> OpenKey(std::string_view path, std::error_code& error) override {
    calls.push_back("open " + std::string(path));
    if (!key_exists) {
      error = std::make_error_code(std::errc::no_such_file_or_directory);
      return nullptr;
    }
    return std::make_unique<RecordingKey>(*this);
  }

 private:
  class RecordingKey final : public Key {
   public:
    explicit RecordingKey(RecordingRegistry& owner) : owner_(owner) {}
    bool QueryValue(std::string_view name, std::uint32_t& value) override {
      owner_.calls.push_back("query " + std::string(name));
      const auto found = owner_.values.find(name);
      value = found == owner_.values.end() ? 0xDEADBEEFU : found->second;
      return found != owner_.values.end();
    }
    bool SetValue(std::string_view name, std::uint32_t value) override {
      owner_.calls.push_back("set " + std::string(name) + " " + std::to_string(value));
      if (owner_.failing_writes.count(name) != 0) {
        return false;
      }
      owner_.values[std::string(name)] = value;
      return true;
    }
    std::error_code Flush() override {
      owner_.calls.push_back("flush");
      return {};
    }

   private:
    RecordingRegistry& owner_;
  };
};

const std::string kOpen = "open Software\\Tarvik Software\\Zufta\\Statistic";
const std::string kCreate = "create Software\\Tarvik Software\\Zufta\\Statistic";

TEST(SaveStatistics, ReadsTheCountersThenWritesTheSevenValuesInOrderThenFlushes) {
  RecordingRegistry registry;
  registry.values = {{"ToursPlayed", 5}, {"YourWins", 0xFFFFFFFFU}, {"ComputerWins", 2}};
  // One tour won since the last save.
  SaveStatistics(registry, nullptr, {{8, 3, 0}, {7, 2, 0}, StoredOptions{false, true, true, true}});
  EXPECT_EQ(registry.calls,
            (std::vector<std::string>{kCreate, "query ToursPlayed", "query YourWins",
                                      "query ComputerWins", "set ToursPlayed 6", "set YourWins 0",
                                      "set ComputerWins 2", "set Auto Move Change 0",
                                      "set Auto Tour Change 1", "set Show Messages 1",
                                      "set Show Hints 1", "flush"}));
}

TEST(SaveStatistics, AFailedWriteStopsNoneAfterIt) {
  RecordingRegistry registry;
  registry.failing_writes = {"ToursPlayed", "Auto Move Change"};
  const SaveResult result = SaveStatistics(registry, nullptr, SaveRequest{});
  EXPECT_EQ(registry.calls.back(), "flush");
  EXPECT_EQ(registry.values.size(), 5U);
  EXPECT_EQ(result.shared, Failure::kNone) << "the writes' results are not looked at";
}

TEST(SaveStatistics, WritesNothingWhenTheKeyCannotBeCreatedAndSaysWhy) {
  RecordingRegistry registry;
  registry.can_create = false;
  const SaveResult result = SaveStatistics(registry, nullptr, SaveRequest{});
  EXPECT_EQ(registry.calls, std::vector<std::string>{kCreate});
  EXPECT_EQ(result.shared, Failure::kNoRights);
  EXPECT_EQ(result.shared_error, std::errc::permission_denied);
  EXPECT_FALSE(result.Saved());
}

// --- Why a save failed, in the terms a player can act on

TEST(FailureOf, NamesTheCauseBehindEachError) {
  const std::pair<std::error_code, Failure> rows[] = {
      {{}, Failure::kNone},
      {std::make_error_code(std::errc::permission_denied), Failure::kNoRights},
      {std::make_error_code(std::errc::operation_not_permitted), Failure::kProtected},
      {std::make_error_code(std::errc::read_only_file_system), Failure::kReadOnly},
      {std::make_error_code(std::errc::no_space_on_device), Failure::kDiskFull},
      {std::make_error_code(std::errc::timed_out), Failure::kLockHeld},
      {std::make_error_code(std::errc::io_error), Failure::kOther},
  };
  for (const auto& [error, failure] : rows) {
    EXPECT_EQ(FailureOf(error), failure) << error.message();
  }
}

// --- What a save adds: two copies of the game, hand edits, a store that holds nothing yet

struct MergeCase {
  const char* name;
  const char* stored;          // the key's counter lines under the lock; nullptr: no key
  StoredCounters since, now;   // this run at its last save, and now
  StoredCounters expected;
};
[[maybe_unused]] void PrintTo(const MergeCase& row, std::ostream* os) {
  *os << row.name;
}

class MergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, AddsWhatThisRunCountedToWhatTheKeyHolds) {
  const MergeCase& c = GetParam();
  const std::unique_ptr<TestStore> store = MakeTestStore();
  ASSERT_TRUE(store->valid());
  if (c.stored != nullptr) {
    store->PutValues(c.stored);
  }
  const SaveResult result = SaveStatistics(store->Registry(), nullptr, {c.now, c.since, {}});
  ASSERT_EQ(result.shared, Failure::kNone);
  GameState loaded;
  StoredOptions options;
  ASSERT_TRUE(LoadStatistics(store->Registry(), loaded, options));
  EXPECT_EQ((StoredCounters{AddWrapping(loaded.ToursCount, 1), loaded.PlayerWins,
                            loaded.ComputerWinsCount}),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MergeTest,
    ::testing::Values(
        // One copy: the key ends up holding the run's numbers, as it always did.
        MergeCase{"OneCopyWritesItsNumbers",
                  "\"ToursPlayed\"=dword:00000005\n\"YourWins\"=dword:00000002\n"
                  "\"ComputerWins\"=dword:00000002\n",
                  {5, 2, 2}, {7, 3, 3}, {7, 3, 3}},
        // Another copy saved two tours meanwhile: both runs' tours are kept.
        MergeCase{"AnotherCopysToursAreKept",
                  "\"ToursPlayed\"=dword:00000007\n\"YourWins\"=dword:00000004\n"
                  "\"ComputerWins\"=dword:00000002\n",
                  {5, 2, 2}, {6, 2, 3}, {8, 4, 3}},
        // A hand lowered the wins while the run went on: the edit stays, added to.
        MergeCase{"AHandEditIsKeptAndAddedTo",
                  "\"ToursPlayed\"=dword:00000005\n\"YourWins\"=dword:00000000\n"
                  "\"ComputerWins\"=dword:00000002\n",
                  {5, 2, 2}, {6, 3, 2}, {6, 1, 2}},
        // No key yet: it is read as a first start leaves it, one tour on the table.
        MergeCase{"AFreshStoreTakesTheRunsNumbers", nullptr, {1, 0, 0}, {3, 1, 1}, {3, 1, 1}},
        // Two first starts on an empty store: their first tours share one number.
        MergeCase{"TwoFirstStartsCountTheirFirstTourOnce",
                  "\"ToursPlayed\"=dword:00000002\n\"YourWins\"=dword:00000001\n",
                  {1, 0, 0}, {1, 0, 0}, {2, 1, 0}},
        MergeCase{"ALostCounterReadsAsZero", "\"YourWins\"=dword:00000004\n", {0, 4, 0},
                  {1, 4, 0}, {1, 4, 0}},
        MergeCase{"CountersWrapAtThirtyTwoBits", "\"YourWins\"=dword:7fffffff\n",
                  {0, 0x7FFFFFFF, 0}, {0, INT32_MIN, 0}, {0, INT32_MIN, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveStatistics, TwoCopiesClosedInEitherOrderKeepBothTours) {
  for (const bool a_first : {true, false}) {
    const std::unique_ptr<TestStore> store = MakeTestStore();
    ASSERT_TRUE(store->valid());
    store->PutValues("\"ToursPlayed\"=dword:00000005\n");
    // Both start at tour 5; A wins it, B loses it.
    const SaveRequest a{{6, 1, 0}, {5, 0, 0}, {}};
    const SaveRequest b{{6, 0, 1}, {5, 0, 0}, {}};
    for (const SaveRequest& save : a_first ? std::vector{a, b} : std::vector{b, a}) {
      ASSERT_EQ(SaveStatistics(store->Registry(), nullptr, save).shared, Failure::kNone);
    }
    EXPECT_EQ(store->Stored(kToursPlayed), 7U) << a_first;
    EXPECT_EQ(store->Stored(kYourWins), 1U);
    EXPECT_EQ(store->Stored(kComputerWins), 1U);
  }
}

// What the merging saves stand on: a second copy opening the key waits for the first to let go.
TEST(StoreKey, ASecondWriterWaitsForTheFirstToLetGo) {
  const std::unique_ptr<TestStore> store = MakeTestStore();
  ASSERT_TRUE(store->valid());
  std::error_code error;
  std::unique_ptr<Key> first = store->Registry().CreateKey(kStatisticKey, error);
  ASSERT_NE(first, nullptr) << error.message();
  std::atomic<bool> second_done{false};
  std::thread second([&, other = store->Reopened()] {
    std::error_code second_error;
    std::unique_ptr<Key> key = other->CreateKey(kStatisticKey, second_error);
    if (key != nullptr) {
      std::uint32_t seen = 0;
      key->QueryValue(kToursPlayed, seen);
      key->SetValue(kToursPlayed, seen + 1);
      (void)key->Flush();
    }
    second_done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(second_done) << "the second writer went ahead while the first held the key";
  first->SetValue(kToursPlayed, 41);
  EXPECT_FALSE(first->Flush());
  first.reset();
  second.join();
  EXPECT_EQ(store->Stored(kToursPlayed), 42U) << "no update was lost";
}

// --- What the key keeps of a run, at any moment

struct TallyCase {
  const char* name;
  Phase phase;
  Outcome outcome;
  StoredCounters expected;  // from 7 tours, 2 won, 3 lost
};
[[maybe_unused]] void PrintTo(const TallyCase& row, std::ostream* os) {
  *os << row.name;
}

class ToStoreTest : public ::testing::TestWithParam<TallyCase> {};

TEST_P(ToStoreTest, CountsADecidedTourAtOnceAndTheNextTourFromThen) {
  GameState state;
  state.ToursCount = 7;
  state.PlayerWins = 2;
  state.ComputerWinsCount = 3;
  state.phase = GetParam().phase;
  state.outcome = GetParam().outcome;
  EXPECT_EQ(ToStore(state), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ToStoreTest,
    ::testing::Values(
        // The tour on the table counts once, as the next start's first tour.
        TallyCase{"Opened", Phase::Opened, Outcome::Tie, {7, 2, 3}},
        TallyCase{"PlayersTurn", Phase::PlayersTurn, Outcome::Tie, {7, 2, 3}},
        TallyCase{"ComputersTurn", Phase::ComputersTurn, Outcome::Tie, {7, 2, 3}},
        // Decided, its message still up: the win is not counted on screen yet, but kept.
        TallyCase{"DecidedWon", Phase::Decided, Outcome::PlayerWon, {8, 3, 3}},
        TallyCase{"DecidedLost", Phase::Decided, Outcome::ComputerWon, {8, 2, 4}},
        TallyCase{"DecidedTie", Phase::Decided, Outcome::Tie, {8, 2, 3}},
        // Counted: the wins are in the state already.
        TallyCase{"Finished", Phase::Finished, Outcome::PlayerWon, {8, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadStatistics, ReadsTheSevenValuesInOrderAndTakesOneTourAway) {
  RecordingRegistry registry;
  registry.values = {{"ToursPlayed", 5},      {"YourWins", 0xFFFFFFFFU}, {"ComputerWins", 3},
                     {"Auto Move Change", 0}, {"Auto Tour Change", 7},   {"Show Messages", 1},
                     {"Show Hints", 2}};
  GameState state;
  StoredOptions options;
  ASSERT_TRUE(LoadStatistics(registry, state, options));
  EXPECT_EQ(registry.calls, (std::vector<std::string>{
                                kOpen, "query ToursPlayed", "query YourWins", "query ComputerWins",
                                "query Auto Move Change", "query Auto Tour Change",
                                "query Show Messages", "query Show Hints"}));
  EXPECT_EQ(state.ToursCount, 4);
  EXPECT_EQ(state.PlayerWins, -1);
  EXPECT_EQ(state.ComputerWinsCount, 3);
  EXPECT_EQ(options, (StoredOptions{false, true, true, true}));
}

TEST(LoadStatistics, AKeyFromBeforeTheHintsReadsTheHintsOff) {
  RecordingRegistry registry;
  registry.values = {{"ToursPlayed", 5},      {"YourWins", 1},         {"ComputerWins", 3},
                     {"Auto Move Change", 0}, {"Auto Tour Change", 1}, {"Show Messages", 0}};
  GameState state;
  StoredOptions options;
  ASSERT_TRUE(LoadStatistics(registry, state, options));
  EXPECT_EQ(options, (StoredOptions{false, true, false, false}));
  EXPECT_EQ(state.ToursCount, 4);
}

TEST(LoadStatistics, WithoutTheKeyChangesNothing) {
  RecordingRegistry registry;
  registry.key_exists = false;
  GameState state;
  state.ToursCount = 11;
  StoredOptions options{false, true, false};
  EXPECT_FALSE(LoadStatistics(registry, state, options));
  EXPECT_EQ(state.ToursCount, 11);
  EXPECT_EQ(options, (StoredOptions{false, true, false}));
}

TEST(LoadStatistics, MissingValuesKeepWhatTheyHadButTheTourIsStillTakenAway) {
  for (const StoredOptions before : {StoredOptions{}, StoredOptions{false, true, false}}) {
    RecordingRegistry registry;
    registry.values = {{"YourWins", 2}};
    GameState state;
    state.ComputerWinsCount = 6;
    StoredOptions options = before;
    ASSERT_TRUE(LoadStatistics(registry, state, options));
    EXPECT_EQ(state.ToursCount, -1);
    EXPECT_EQ(state.PlayerWins, 2);
    EXPECT_EQ(state.ComputerWinsCount, 6);
    EXPECT_EQ(options, before);
  }
}

TEST(LoadStatistics, TakingTheTourAwayWrapsAtTheLowestCount) {
  RecordingRegistry registry;
  registry.values = {{"ToursPlayed", 0x80000000U}};
  GameState state;
  StoredOptions options;
  ASSERT_TRUE(LoadStatistics(registry, state, options));
  EXPECT_EQ(state.ToursCount, 0x7FFFFFFF);
}

// --- Runs of the game over a fresh store of this system's kind (test_store.h)

// Starts the rules as the window does (load, then set the check marks and the labels, then the
// first tour) and closes them with a save.
class GameRun {
 public:
  explicit GameRun(Registry& registry) : registry_(registry) {
    Start();
    since_ = ToStore(game_.State());
  }

  void Close() {
    SaveStatistics(registry_, nullptr,
                   {ToStore(game_.State()), since_,
                    StoredOptions{Checked(Option::AMC), Checked(Option::ATC), Checked(Option::SM)}});
  }

  [[nodiscard]] bool Checked(Option option) const { return view_.Checked(option); }
  void SetChecked(Option option, bool on) { view_.Set(option, on); }
  // "Labels <your score> <computer's score> <TP> <YW> <CW>", as the last UpdateLabels had them.
  [[nodiscard]] std::string Labels() const {
    for (auto e = view_.effects.rbegin(); e != view_.effects.rend(); ++e) {
      if (e->rfind("Labels", 0) == 0) {
        return *e;
      }
    }
    return {};
  }
  [[nodiscard]] const std::vector<std::string>& Effects() const { return view_.effects; }
  Game& Rules() { return game_; }

 private:
  void Start() {
    view_.game = &game_;
    game_.StartUp([this] {
      StoredOptions options{Checked(Option::AMC), Checked(Option::ATC), Checked(Option::SM)};
      if (LoadStatistics(registry_, game_.State(), options)) {
        view_.Set(Option::AMC, options.amc);
        view_.Set(Option::ATC, options.atc);
        view_.Set(Option::SM, options.sm);
        view_.UpdateLabels(game_.State());
      }
    });
  }

  Registry& registry_;
  StoredCounters since_;
  zufta::testing::RecordingView view_;
  Game game_{view_, view_};
};

struct StartCase {
  const char* name;
  const char* stored;  // the key's value lines; nullptr: no key
  const char* labels;  // after start-up, with the first tour counted
  StoredOptions options;
  std::uint32_t tours_saved, amc_saved, atc_saved;  // closing at once
};
[[maybe_unused]] void PrintTo(const StartCase& row, std::ostream* os) {
  *os << row.name;
}

class StartAndCloseTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartAndCloseTest, LoadsShowsAndWritesBack) {
  const StartCase& c = GetParam();
  const std::unique_ptr<TestStore> store = MakeTestStore();
  ASSERT_TRUE(store->valid());
  if (c.stored != nullptr) {
    store->PutValues(c.stored);
  }
  GameRun run(store->Registry());
  EXPECT_EQ(run.Labels(), c.labels);
  EXPECT_EQ(
      (StoredOptions{run.Checked(Option::AMC), run.Checked(Option::ATC), run.Checked(Option::SM)}),
      c.options);

  run.Close();
  EXPECT_EQ(store->Stored(kToursPlayed), c.tours_saved);
  EXPECT_EQ(store->Stored(kAutoMoveChange), c.amc_saved);
  EXPECT_EQ(store->Stored(kAutoTourChange), c.atc_saved);
  EXPECT_EQ(store->Stored(kShowMessages), c.options.sm ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StartAndCloseTest,
    ::testing::Values(
        StartCase{
            "FirstStartWithoutTheKey", nullptr, "Labels 0 0 1 0 0", {true, false, true}, 1, 1, 0},
        StartCase{"SevenToursGoOnAndCloseAtOnceKeepsSeven",
                  "\"ToursPlayed\"=dword:00000007\n\"YourWins\"=dword:00000003\n"
                  "\"ComputerWins\"=dword:00000002\n",
                  "Labels 0 0 7 3 2",
                  {true, false, true},
                  7,
                  1,
                  0},
        StartCase{"OptionStoredAsSevenLoadsOnAndIsWrittenBackAsOne",
                  "\"Auto Move Change\"=dword:00000007\n\"Auto Tour Change\"=dword:00000007\n",
                  "Labels 0 0 0 0 0",
                  {true, true, true},
                  0,
                  1,
                  1},
        StartCase{"OptionStoredAsZeroLoadsOffAgainstTheDefault",
                  "\"Auto Move Change\"=dword:00000000\n\"Show Messages\"=dword:00000000\n",
                  "Labels 0 0 0 0 0",
                  {false, false, false},
                  0,
                  0,
                  0},
        StartCase{"CounterWithAllBitsSetShowsMinusOne",
                  "\"ToursPlayed\"=dword:00000001\n\"YourWins\"=dword:ffffffff\n"
                  "\"ComputerWins\"=dword:ffffffff\n",
                  "Labels 0 0 1 -1 -1",
                  {true, false, true},
                  1,
                  1,
                  0},
        StartCase{"ToursPlayedZeroShowsZero",
                  "\"ToursPlayed\"=dword:00000000\n",
                  "Labels 0 0 0 0 0",
                  {true, false, true},
                  0,
                  1,
                  0},
        StartCase{"ToursPlayedMissingGivesMinusOneThenZero",
                  "\"YourWins\"=dword:00000004\n",
                  "Labels 0 0 0 4 0",
                  {true, false, true},
                  0,
                  1,
                  0},
        StartCase{"FourRawBytesLoadLikeADword",
                  "\"ToursPlayed\"=hex:09,00,00,00\n",
                  "Labels 0 0 9 0 0",
                  {true, false, true},
                  9,
                  1,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartAndClose, MissingToursPlayedReadsMinusOneBeforeTheFirstTour) {
  const std::unique_ptr<TestStore> store = MakeTestStore();
  ASSERT_TRUE(store->valid());
  store->PutValues("");
  GameRun run(store->Registry());
  // The load's own UpdateLabels comes before NewTour's.
  std::vector<std::string> labels;
  for (const std::string& e : run.Effects()) {
    if (e.rfind("Labels", 0) == 0) {
      labels.push_back(e);
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Labels 0 0 -1 0 0", "Labels 0 0 0 0 0"}));
}

TEST(StartAndClose, FifthTourAndTheOptionsComeBackOnTheNextStart) {
  const std::unique_ptr<TestStore> store = MakeTestStore();
  ASSERT_TRUE(store->valid());
  {
    GameRun first(store->Registry());
    for (int i = 0; i < 4; ++i) {
      first.Rules().State().phase = Phase::Finished;  // as once a tour has been counted
      first.Rules().NewTour();
    }
    EXPECT_EQ(first.Labels(), "Labels 0 0 5 0 0");
    first.Rules().State().PlayerWins = 2;
    first.SetChecked(Option::AMC, false);
    first.SetChecked(Option::ATC, true);
    first.Close();
  }
  EXPECT_EQ(store->Stored(kToursPlayed), 5U);

  GameRun second(store->Registry());
  EXPECT_EQ(second.Labels(), "Labels 0 0 5 2 0");
  EXPECT_FALSE(second.Checked(Option::AMC));
  EXPECT_TRUE(second.Checked(Option::ATC));
  EXPECT_TRUE(second.Checked(Option::SM));
  second.Close();
  EXPECT_EQ(store->Stored(kToursPlayed), 5U);
}

}  // namespace
}  // namespace zufta::store
