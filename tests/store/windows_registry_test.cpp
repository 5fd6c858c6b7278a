// SPDX-License-Identifier: GPL-3.0-or-later
// The registry store against the real registry (under Wine, a fresh WINEPREFIX's), each test in a
// place of its own below HKEY_CURRENT_USER. The machine-wide root itself is proven by
// scripts/check-windows, which plays the installed game and reads the key Wine wrote.
#include "windows_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "statistics.h"
#include "system_store.h"
#include "windows_test_support.h"

namespace zufta::store {
namespace {

using namespace std::chrono_literals;
using testing::RawValue;
using testing::TestKeyRoot;

// Counters of the given tour count, with the wins fixed at 1 for the player and 2 for the
// computer. The first test finds them again in that order as ToursPlayed, YourWins and
// ComputerWins.
StoredCounters Counters(std::int32_t tours) {
  return {tours, 1, 2};
}

// Creates the key below the registry's base, or opens it when it is already there. The error code
// is dropped, so a null result is the only sign of failure.
std::unique_ptr<Key> Create(Registry& registry, std::string_view path = kStatisticKey) {
  std::error_code error;
  return registry.CreateKey(path, error);
}

// Opens an existing key only. As with Create, failure shows only as null, since the error code is
// dropped.
std::unique_ptr<Key> Open(Registry& registry, std::string_view path = kStatisticKey) {
  std::error_code error;
  return registry.OpenKey(path, error);
}

// The four bytes of a REG_DWORD, least significant first: 0x01020304 gives {4, 3, 2, 1}.
std::vector<std::uint8_t> Dword(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Reads one value through the store's own key. The starting value is only a filler: any failure to
// open or read returns nullopt instead of it.
std::optional<std::uint32_t> Query(Registry& registry, std::string_view name) {
  const std::unique_ptr<Key> key = Open(registry);
  std::uint32_t value = 0xDEADBEEFU;
  if (key == nullptr || !key->QueryValue(name, value)) {
    return std::nullopt;
  }
  return value;
}

// root is declared first so that its Base() is ready when registry is built from it. It is also
// destroyed last, so registry is gone before root deletes the test's tree.
struct Place {
  TestKeyRoot root;
  WindowsRegistry registry{WindowsRegistry::Root::kCurrentUser, root.Base()};
};

// --- Where and how the values are written

TEST(WindowsRegistry, FirstSaveCreatesTheKeyWithItsLevelsAndSevenDwords) {
  Place place;
  ASSERT_FALSE(place.root.KeyExists());
  ASSERT_EQ(WriteStatistics(place.registry, Counters(5), StoredOptions{false, true, true, true}),
            Failure::kNone);
  ASSERT_TRUE(place.root.KeyExists());
  // The options follow the three counters in StoredOptions' order, so {false, true, true, true} is
  // stored as 0, 1, 1, 1.
  const std::pair<std::string_view, std::uint32_t> expected[] = {
      {kToursPlayed, 5},     {kYourWins, 1},       {kComputerWins, 2}, {kAutoMoveChange, 0},
      {kAutoTourChange, 1}, {kShowMessages, 1}, {kShowHints, 1}};
  for (const auto& [name, value] : expected) {
    const std::optional<RawValue> raw = place.root.Get(name);
    ASSERT_TRUE(raw.has_value()) << name;
    // Each of the seven is a REG_DWORD of four little-endian bytes, whatever it means.
    EXPECT_EQ(raw->type, static_cast<DWORD>(REG_DWORD)) << name;
    EXPECT_EQ(raw->data, Dword(value)) << name;
  }
}

TEST(WindowsRegistry, CountersAreTheirBitPatterns) {
  Place place;
  // A negative counter is stored as its two's-complement bits: -1 as 0xFFFFFFFF and INT32_MIN as
  // 0x80000000.
  ASSERT_EQ(WriteStatistics(place.registry, {-1, INT32_MIN, 2}, StoredOptions{}), Failure::kNone);
  EXPECT_EQ(place.root.Get(kToursPlayed)->data, Dword(0xFFFFFFFFU));
  EXPECT_EQ(place.root.Get(kYourWins)->data, Dword(0x80000000U));
  GameState loaded;
  StoredOptions options;
  ASSERT_TRUE(LoadStatistics(place.registry, loaded, options));
  // The tour count loads one below what was stored, so -1 comes back as -2, just as 4 comes back
  // as 3 in the own-key test.
  EXPECT_EQ(loaded.ToursCount, -2);
  EXPECT_EQ(loaded.PlayerWins, INT32_MIN);
}

TEST(WindowsRegistry, ValuesOtherThanTheSevenAreLeftAlone) {
  Place place;
  place.root.Put("Player", REG_SZ, {'A', 0, 0, 0});
  place.root.Put("Blob", REG_BINARY, {1, 2, 3, 4, 5});
  // A ToursPlayed of the wrong type is planted to show that a save replaces it with a REG_DWORD.
  place.root.Put(kToursPlayed, REG_BINARY, {9, 0, 0, 0});
  ASSERT_EQ(WriteStatistics(place.registry, Counters(3), StoredOptions{}), Failure::kNone);
  EXPECT_EQ(place.root.Get("Player")->data, (std::vector<std::uint8_t>{'A', 0, 0, 0}));
  EXPECT_EQ(place.root.Get("Blob")->type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(place.root.Get("Blob")->data, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(place.root.Get(kToursPlayed)->type, static_cast<DWORD>(REG_DWORD));
}

TEST(WindowsRegistry, ACreatedKeyExistsWithoutValuesAndSaysItIsNew) {
  Place place;
  const std::unique_ptr<Key> created = Create(place.registry);
  ASSERT_NE(created, nullptr);
  // Created() is true only for the call that made the key; the second Create finds it already
  // there and reports false.
  EXPECT_TRUE(created->Created());
  EXPECT_TRUE(place.root.KeyExists());
  EXPECT_FALSE(Create(place.registry)->Created()) << "there already";
  GameState state;
  state.ToursCount = 100;
  StoredOptions options;
  // An empty key still counts as found: the load succeeds and moves the count from 100 to 99. A
  // missing key, by contrast, leaves 100 as it is.
  ASSERT_TRUE(LoadStatistics(place.registry, state, options));
  EXPECT_EQ(state.ToursCount, 99) << "found, with nothing in it";
}

TEST(WindowsRegistry, KeyPathsWithAnEmptyLevelAreRefused) {
  Place place;
  // An empty path, a doubled separator, a leading separator and a trailing one each make an empty
  // level. They are refused as invalid_argument, not reported as a missing key.
  for (const std::string_view path : {"", "Software\\\\Zufta", "\\Software", "Software\\"}) {
    std::error_code error;
    EXPECT_EQ(place.registry.CreateKey(path, error), nullptr) << path;
    EXPECT_EQ(error, std::errc::invalid_argument) << path;
    EXPECT_EQ(place.registry.OpenKey(path, error), nullptr) << path;
  }
}

// --- How the values are read

struct ReadCase {
  // name labels the row; value is the number the read must give, or nullopt when the read must
  // fail.
  const char* name;
  DWORD type;
  std::vector<std::uint8_t> data;
  std::optional<std::uint32_t> value;
};
// Gives gtest the row's name to print in failure messages instead of its raw bytes.
[[maybe_unused]] void PrintTo(const ReadCase& row, std::ostream* os) {
  *os << row.name;
}

class ReadRuleTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadRuleTest, FourBytesThatAreNotTextReadAsALittleEndianNumber) {
  Place place;
  // Plants the raw value behind the store's back, then reads it back through the store.
  place.root.Put(kYourWins, GetParam().type, GetParam().data);
  EXPECT_EQ(Query(place.registry, kYourWins), GetParam().value);
}

// A read succeeds only for exactly four bytes of a type that is not text, always taken as
// little-endian. For example, REG_NONE {1, 2, 0, 0} gives 0x0201, and even REG_DWORD_BIG_ENDIAN
// {1, 0, 0, 0} gives 1. Three, five, eight or zero bytes fail, as do all three text types. The
// last argument names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReadRuleTest,
    ::testing::Values(
        ReadCase{"Dword", REG_DWORD, {0x2a, 0, 0, 0}, 42},
        ReadCase{"AllBitsSet", REG_DWORD, {0xff, 0xff, 0xff, 0xff}, 0xFFFFFFFFU},
        ReadCase{"FourRawBytes", REG_BINARY, {9, 0, 0, 0}, 9},
        ReadCase{"FourBytesOfNoType", REG_NONE, {1, 2, 0, 0}, 0x0201},
        ReadCase{"BigEndianTypeStillReadLittleEndian", REG_DWORD_BIG_ENDIAN, {1, 0, 0, 0}, 1},
        ReadCase{"ThreeBytes", REG_BINARY, {1, 2, 3}, std::nullopt},
        ReadCase{"FiveBytes", REG_BINARY, {1, 2, 3, 4, 5}, std::nullopt},
        ReadCase{"Qword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
        ReadCase{"Empty", REG_DWORD, {}, std::nullopt},
        ReadCase{"TextOfFourBytes", REG_SZ, {'7', 0, 0, 0}, std::nullopt},
        ReadCase{"ExpandableText", REG_EXPAND_SZ, {'7', 0, 0, 0}, std::nullopt},
        ReadCase{"MultiText", REG_MULTI_SZ, {0, 0, 0, 0}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsRegistry, AMissingKeyLoadsNothing) {
  Place place;
  GameState state;
  state.ToursCount = 100;
  StoredOptions options{false, true, false, true};
  std::error_code error;
  EXPECT_EQ(place.registry.OpenKey(kStatisticKey, error), nullptr);
  // The error code tells a missing key apart from an unreadable one; it is the same code
  // Win32Error gives for ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(error, std::errc::no_such_file_or_directory) << "missing, not unreadable";
  // A failed load touches neither the state nor the options passed in.
  EXPECT_FALSE(LoadStatistics(place.registry, state, options));
  EXPECT_EQ(state.ToursCount, 100);
  EXPECT_EQ(options, (StoredOptions{false, true, false, true}));
}

TEST(WindowsRegistry, AKeyOpenedForReadingWritesNothing) {
  Place place;
  place.root.Put(kToursPlayed, REG_DWORD, Dword(4));
  // OpenKey gives a key for reading only, so both its write and its flush report failure and the
  // stored 4 stays.
  const std::unique_ptr<Key> key = Open(place.registry);
  ASSERT_NE(key, nullptr);
  EXPECT_FALSE(key->SetValue(kToursPlayed, 5));
  EXPECT_FALSE(key->Flush());
  EXPECT_EQ(place.root.Get(kToursPlayed)->data, Dword(4));
}

// A key this user may read but not write: the rights it asks for decide whether it opens.
TEST(WindowsRegistry, ReadingAsksForReadRightsAloneAndAWriteIsRefusedAsNoRights) {
  Place place;
  place.root.Put(kToursPlayed, REG_DWORD, Dword(8));
  // Leaves the key readable but not writable, as the comment above describes.
  ASSERT_TRUE(place.root.SetRights(L"D:P(A;;KR;;;WD)"));
  // Where the registry does not enforce the rights, the refusal cannot be shown, so the test is
  // skipped rather than failed.
  if (place.root.Writable()) {
    GTEST_SKIP() << "this registry does not enforce a key's rights";
  }
  EXPECT_EQ(Query(place.registry, kToursPlayed), 8U) << "KEY_QUERY_VALUE alone is granted";
  // With no own key given, the refused write is reported on the shared side only, as kNoRights
  // with permission_denied, and the stored 8 survives.
  const SaveResult result =
      SaveStatistics(place.registry, nullptr, {Counters(9), Counters(8), {}});
  EXPECT_EQ(result.shared, Failure::kNoRights);
  EXPECT_EQ(result.shared_error, std::errc::permission_denied);
  EXPECT_EQ(Query(place.registry, kToursPlayed), 8U);
}

// --- Two writers

TEST(WindowsRegistry, AWriterThatHoldsTheKeyTooLongIsGivenUpOnAsLockHeld) {
  Place place;
  ASSERT_EQ(WriteStatistics(place.registry, Counters(5), StoredOptions{}), Failure::kNone);
  // An open created key is what a second writer waits on. stuck stays open until the end of the
  // test, after the thread has been joined.
  const std::unique_ptr<Key> stuck = Create(place.registry);
  ASSERT_NE(stuck, nullptr);
  std::thread other([&] {
    // The third argument bounds the wait at 50 ms, so this writer gives up quickly.
    WindowsRegistry impatient(WindowsRegistry::Root::kCurrentUser, place.root.Base(), 50ms);
    EXPECT_EQ(WriteStatistics(impatient, Counters(6), StoredOptions{}), Failure::kLockHeld);
    EXPECT_EQ(Query(impatient, kToursPlayed), 5U) << "reading needs no lock";
  });
  other.join();
  EXPECT_EQ(Query(place.registry, kToursPlayed), 5U);
}

// --- Removal, and the player's own key behind the machine-wide one

TEST(WindowsRegistry, RemoveTakesTheKeyAndTheParentsItLeftEmpty) {
  Place place;
  // A sibling key below the same parent level keeps that level alive through the removal.
  place.root.Put("Other", REG_DWORD, Dword(1), "Software\\Tarvik Software\\Other game");
  ASSERT_EQ(WriteStatistics(place.registry, Counters(5), StoredOptions{}), Failure::kNone);
  // Remove's result is falsy when the removal happens, as the checks after it show. The key goes,
  // and so does its own parent level, which is now empty.
  EXPECT_FALSE(Create(place.registry)->Remove());
  EXPECT_FALSE(place.root.KeyExists());
  EXPECT_FALSE(place.root.KeyExists("Software\\Tarvik Software\\Zufta"));
  EXPECT_TRUE(place.root.KeyExists("Software\\Tarvik Software")) << "it holds another key";
  EXPECT_TRUE(place.root.KeyExists("Software\\Tarvik Software\\Other game"));

  ASSERT_EQ(WriteStatistics(place.registry, Counters(5), StoredOptions{}), Failure::kNone);
  // A value beyond the seven keeps the key: Remove still returns falsy, but the key stays.
  place.root.Put("Note", REG_SZ, {'x', 0}, "Software\\Tarvik Software\\Zufta");
  EXPECT_FALSE(Create(place.registry)->Remove());
  EXPECT_TRUE(place.root.KeyExists("Software\\Tarvik Software\\Zufta")) << "it holds a value";
}

TEST(OwnKey, TakesTheSaveTheSharedKeyRefusesIsReadFirstAndGoesAfterASharedSave) {
  TestKeyRoot shared_root;
  TestKeyRoot own_root;
  // Only the shared store gets the short wait, since only it is held by another writer here.
  WindowsRegistry shared(WindowsRegistry::Root::kCurrentUser, shared_root.Base(), 50ms);
  WindowsRegistry own(WindowsRegistry::Root::kCurrentUser, own_root.Base());
  shared_root.Put(kToursPlayed, REG_DWORD, Dword(9));
  {
    // Another copy of the game holds the machine-wide key: the save goes to the player's own.
    std::unique_ptr<Key> held = Create(shared);
    ASSERT_NE(held, nullptr);
    std::thread other([&] {
      // A run that started at tour 3 and won it.
      const SaveResult result = SaveStatistics(
          shared, &own, {Counters(4), {3, 0, 2}, StoredOptions{false, true, false, false}});
      EXPECT_EQ(result.shared, Failure::kLockHeld);
      EXPECT_TRUE(result.own);
      // Saved() holds because the own key took the save, even though the shared one refused it.
      EXPECT_TRUE(result.Saved());
    });
    other.join();
  }
  EXPECT_TRUE(own_root.KeyExists());
  // The refused shared key still holds the planted 9.
  EXPECT_EQ(Query(shared, kToursPlayed), 9U);

  GameState state;
  StoredOptions options;
  // When the own key exists it is the one read: its 4 loads as 3, and its options come back.
  ASSERT_TRUE(LoadStatistics(shared, &own, state, options).own);
  EXPECT_EQ(state.ToursCount, 3) << "the player's own numbers go on";
  EXPECT_EQ(options, (StoredOptions{false, true, false, false}));

  // The next run loses tour 4: the machine-wide key takes it and what the own key kept.
  const SaveResult result = SaveStatistics(shared, &own, {{5, 1, 3}, Counters(4), {}});
  // With the shared key free, the save goes there and the own key is not written.
  EXPECT_EQ(result.shared, Failure::kNone);
  EXPECT_FALSE(result.own);
  // Each save adds its counters minus its start to the shared 9. {4, 1, 2} minus {3, 0, 2} is one
  // tour and one player win; {5, 1, 3} minus {4, 1, 2} is one tour and one computer win. That
  // gives 9 + 1 + 1 = 11 tours and one win for each side.
  EXPECT_EQ(Query(shared, kToursPlayed), 11U) << "9, the tour the own key kept and this one";
  EXPECT_EQ(Query(shared, kYourWins), 1U);
  EXPECT_EQ(Query(shared, kComputerWins), 1U);
  // Once the shared key holds its numbers, the own key is removed, together with the parent levels
  // it left empty.
  EXPECT_FALSE(own_root.KeyExists());
  EXPECT_FALSE(own_root.KeyExists("Software\\Tarvik Software")) << "no empty keys left behind";
}

TEST(SystemStore, IsTheMachineWideKeyWithThePlayersOwnBehindIt) {
  // Opens the real system stores; the test only checks that both sides are present and are
  // registry stores.
  const SystemStore store = OpenSystemStore();
  ASSERT_NE(store.shared, nullptr);
  ASSERT_NE(store.own, nullptr);
  EXPECT_NE(dynamic_cast<WindowsRegistry*>(store.shared.get()), nullptr);
  EXPECT_NE(dynamic_cast<WindowsRegistry*>(store.own.get()), nullptr);
}

// --- Win32 errors in the store's terms

TEST(Win32Error, NamesTheCausesAPlayerCanActOn) {
  // Win32Error turns a Win32 code into a std::error_code. FailureOf sorts it into the few causes a
  // player can act on, with the rest as kOther.
  EXPECT_EQ(FailureOf(Win32Error(ERROR_SUCCESS)), Failure::kNone);
  for (const long error : {ERROR_ACCESS_DENIED, ERROR_PRIVILEGE_NOT_HELD}) {
    EXPECT_EQ(FailureOf(Win32Error(error)), Failure::kNoRights) << error;
  }
  EXPECT_EQ(FailureOf(Win32Error(ERROR_WRITE_PROTECT)), Failure::kReadOnly);
  for (const long error : {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL, ERROR_NOT_ENOUGH_QUOTA,
                           613L /* ERROR_REGISTRY_QUOTA_LIMIT */, ERROR_NO_LOG_SPACE}) {
    EXPECT_EQ(FailureOf(Win32Error(error)), Failure::kDiskFull) << error;
  }
  // WAIT_TIMEOUT is cast so that it has the same type, long, as the other codes in the list.
  for (const long error : {static_cast<long>(WAIT_TIMEOUT), ERROR_TIMEOUT,
                           ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION}) {
    EXPECT_EQ(FailureOf(Win32Error(error)), Failure::kLockHeld) << error;
  }
  for (const long error : {ERROR_INVALID_PARAMETER, ERROR_CANTWRITE, ERROR_BADDB}) {
    EXPECT_EQ(FailureOf(Win32Error(error)), Failure::kOther) << error;
  }
  // ERROR_FILE_NOT_FOUND compares equal to no_such_file_or_directory, which is how OpenKey reports
  // a missing key.
  EXPECT_EQ(Win32Error(ERROR_FILE_NOT_FOUND), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace zufta::store
