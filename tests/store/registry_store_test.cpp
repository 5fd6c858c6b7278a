// SPDX-License-Identifier: GPL-3.0-or-later
// The registry store against the real registry (under Wine, a fresh WINEPREFIX's), each test in a
// place of its own below HKEY_CURRENT_USER. The machine-wide root itself is proven by
// scripts/check-windows, which plays the installed game and reads the key Wine wrote.
#include "registry_store.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "statistics.h"
#include "store_test_support.h"
#include "system_store.h"
#include "windows_test_support.h"

namespace zufta::store {
namespace {

using testing::DwordBytes;
using testing::RawValue;
using testing::TestKeyRoot;

// Each test gets a key of its own below HKEY_CURRENT_USER. root is declared before store, so it is
// built first and its Path() is ready when store is initialised.
struct Place {
  TestKeyRoot root;
  RegistryStore store{RegistryStore::Root::kCurrentUser, root.Path()};
};

// Writes one DWORD through Update and returns Update's error code, which is empty on success, as
// the tests' ASSERT_FALSE checks rely on.
std::error_code Set(Store& store, std::string_view name, std::uint32_t value) {
  return store.Update([&](Values& values) {
    values.SetDword(name, value);
    return true;
  });
}

// --- Where and how the values are written

TEST(RegistryStore, WritesNumbersAndBytesIntoAKeyItMakesWithItsLevels) {
  Place place;
  bool existed = true;
  // On a fresh place the key does not exist yet, so values.exists is false. The write must create
  // the key together with every level above it that is missing.
  ASSERT_FALSE(place.store.Update([&](Values& values) {
    existed = values.exists;
    values.SetDword(kToursPlayed, 5);
    values.SetBytes(kFoldIntent, {1, 2, 3});
    return true;
  }));
  EXPECT_FALSE(existed);
  const std::optional<RawValue> tours = place.root.Get(kToursPlayed);
  ASSERT_TRUE(tours.has_value());
  // REG_DWORD is a macro of another integer type, so it is cast to DWORD to compare with the
  // stored type.
  EXPECT_EQ(tours->type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(tours->data, DwordBytes(5));
  const std::optional<RawValue> intent = place.root.Get(kFoldIntent);
  ASSERT_TRUE(intent.has_value());
  EXPECT_EQ(intent->type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(intent->data, (Bytes{1, 2, 3}));

  // The key now exists. Removing one name deletes only that value, and ToursPlayed stays.
  ASSERT_FALSE(place.store.Update([&](Values& values) {
    existed = values.exists;
    values.Remove(kFoldIntent);
    return true;
  }));
  EXPECT_TRUE(existed);
  EXPECT_FALSE(place.root.Get(kFoldIntent).has_value());
  EXPECT_TRUE(place.root.Get(kToursPlayed).has_value());
}

// The original game was a 32-bit program: on 64-bit Windows its machine-wide key is the one
// regedit shows under WOW6432Node, and the store must go on with it.
TEST(RegistryStore, KeysAreInThe32BitView) {
  // The process id keeps concurrent runs apart under HKEY_LOCAL_MACHINE, and the "-view" level
  // gives the cleanup below one subtree to delete.
  const std::string path =
      "Software\\Zufta tests\\" + std::to_string(GetCurrentProcessId()) + "-view\\Statistic";
  RegistryStore machine(RegistryStore::Root::kLocalMachine, path);
  const std::error_code error = Set(machine, kToursPlayed, 7);
  // Writing the machine-wide root needs rights an ordinary user may lack, so a refusal skips the
  // test instead of failing it.
  if (error == std::errc::permission_denied) {
    GTEST_SKIP() << "this user may not write HKEY_LOCAL_MACHINE";
  }
  ASSERT_FALSE(error) << error.message();
  const auto exists = [](const std::string& key) {
    HKEY handle = nullptr;
    // KEY_WOW64_64KEY opens the 64-bit view explicitly, so the check sees where the write landed
    // whatever this test binary's own bitness.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(key).c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY,
                      &handle) != ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(handle);
    return true;
  };
  // substr(8) drops the eight characters of "Software" and keeps the backslash after it. The
  // result is "Software\WOW6432Node\Zufta tests\<pid>-view\Statistic".
  const std::string redirected = "Software\\WOW6432Node" + path.substr(8);
  EXPECT_TRUE(exists(redirected)) << redirected;
  EXPECT_FALSE(exists(path)) << "written in the 64-bit view";
  Values values;
  EXPECT_FALSE(machine.Read(values));
  EXPECT_EQ(values.Dword(kToursPlayed), 7U);
  // Deletes the "<pid>-view" tree first. RegDeleteKeyExW then removes "Zufta tests" in the 32-bit
  // view, but only once that key has no subkeys left.
  testing::DeleteTree(HKEY_LOCAL_MACHINE, path.substr(0, path.rfind('\\')));
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Zufta tests", KEY_WOW64_32KEY, 0);
}

// --- How the values are read

struct ReadCase {
  const char* name;
  DWORD type;
  std::vector<std::uint8_t> data;
  // This is false when the store drops the value entirely, so Find returns null for it.
  bool found;  // the store reads the value at all
  // This is std::nullopt when the value is kept but does not read as a 32-bit number.
  std::optional<std::uint32_t> number;
};
// Makes gtest print a row by its name instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const ReadCase& row, std::ostream* os) {
  *os << row.name;
}

class RegistryReadTest : public ::testing::TestWithParam<ReadCase> {};

// Puts raw bytes of the row's type under YourWins directly, bypassing the store, then checks both
// whether Read kept the value and whether it reads as a number.
TEST_P(RegistryReadTest, FourBytesThatAreNotTextReadAsANumber) {
  Place place;
  place.root.Put(kYourWins, GetParam().type, GetParam().data);
  Values values;
  ASSERT_FALSE(place.store.Read(values));
  EXPECT_EQ(values.Find(kYourWins) != nullptr, GetParam().found);
  EXPECT_EQ(values.Dword(kYourWins), GetParam().number);
}

// Exactly four bytes of any non-text type read as a little-endian number, so {1, 2, 0, 0} gives
// 0x0201 = 513, even for REG_DWORD_BIG_ENDIAN. Other lengths, up to at least 2000 bytes, are kept
// without a number. A 70000-byte value and all text types are not kept at all.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegistryReadTest,
    ::testing::Values(
        ReadCase{"Dword", REG_DWORD, {0x2a, 0, 0, 0}, true, 42},
        ReadCase{"AllBitsSet", REG_DWORD, {0xff, 0xff, 0xff, 0xff}, true, 0xFFFFFFFFU},
        ReadCase{"FourRawBytes", REG_BINARY, {9, 0, 0, 0}, true, 9},
        ReadCase{"FourBytesOfNoType", REG_NONE, {1, 2, 0, 0}, true, 0x0201},
        ReadCase{"BigEndianTypeStillReadLittleEndian", REG_DWORD_BIG_ENDIAN, {1, 0, 0, 0}, true, 1},
        ReadCase{"ThreeBytes", REG_BINARY, {1, 2, 3}, true, std::nullopt},
        ReadCase{"FiveBytes", REG_BINARY, {1, 2, 3, 4, 5}, true, std::nullopt},
        ReadCase{"Qword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, true, std::nullopt},
        ReadCase{"Empty", REG_DWORD, {}, true, std::nullopt},
        // A fold's intent names every value it changes: read whole, though no number.
        ReadCase{"AsLongAsAnIntent", REG_BINARY, std::vector<std::uint8_t>(2000, 7), true,
                 std::nullopt},
        ReadCase{"LongerThanAnyOfTheGames", REG_BINARY, std::vector<std::uint8_t>(70000, 7),
                 false, std::nullopt},
        ReadCase{"TextOfFourBytes", REG_SZ, {'7', 0, 0, 0}, false, std::nullopt},
        ReadCase{"ExpandableText", REG_EXPAND_SZ, {'7', 0, 0, 0}, false, std::nullopt},
        ReadCase{"MultiText", REG_MULTI_SZ, {0, 0, 0, 0}, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Read of an absent key reports no_such_file_or_directory, while Remove of it reports no error.
TEST(RegistryStore, AMissingKeyReadsAsMissingAndIsNoBarToRemoval) {
  Place place;
  Values values;
  EXPECT_EQ(place.store.Read(values), std::errc::no_such_file_or_directory);
  EXPECT_FALSE(place.store.Remove());
}

// --- One writer at a time

TEST(RegistryStore, AWriterThatHoldsTheKeyTooLongIsGivenUpOn) {
  // Seeds ToursPlayed with 5 so the other copy's read has a known value to see.
  Place place;
  ASSERT_FALSE(Set(place.store, kToursPlayed, 5));
  std::error_code other_error;
  std::optional<std::uint32_t> other_read;
  // The second store runs and is joined inside this update's callback, so this store holds the
  // key's lock for the whole of the other's wait.
  ASSERT_FALSE(place.store.Update([&](Values&) {
    // Another copy of the game, while this one holds the key past the wait.
    std::thread other([&] {
      RegistryStore again(RegistryStore::Root::kCurrentUser, place.root.Path());
      other_error = Set(again, kToursPlayed, 6);
      Values values;
      if (!again.Read(values)) {
        other_read = values.Dword(kToursPlayed);
      }
    });
    other.join();
    // Returning false leaves the values unchanged, so the key still holds 5 afterwards.
    return false;
  }));
  EXPECT_EQ(other_error, std::errc::timed_out) << other_error.message();
  EXPECT_EQ(FailureOf(other_error), Failure::kLockHeld);
  EXPECT_EQ(other_read, 5U) << "reading needs no lock";
  EXPECT_EQ(place.root.Get(kToursPlayed)->data, DwordBytes(5));
}

// The system lets a mutex go when its holder ends without letting it go: the next writer goes on.
TEST(RegistryStore, TheMutexOfAWriterThatDiedIsNoBar) {
  Place place;
  // Builds the name the store gives its mutex for this key. Backslashes become slashes because a
  // backslash in a kernel object name after "Local\" would be read as a namespace separator. If
  // the two names differed, the dying thread would not hold the store's lock at all.
  std::wstring name = Wide(place.root.Path());
  for (wchar_t& c : name) {
    c = c == L'\\' ? L'/' : c;
  }
  name = L"Local\\Zufta store HKCU/" + name;
  HANDLE mutex = nullptr;
  // The thread creates the mutex already owned and ends without releasing it, which leaves it
  // abandoned. The handle stays open, so the mutex object outlives the thread.
  std::thread dying([&] { mutex = CreateMutexW(nullptr, TRUE, name.c_str()); });
  dying.join();  // it ended holding the mutex
  ASSERT_NE(mutex, nullptr);
  // The store's wait gets the abandoned mutex and goes on writing instead of timing out.
  EXPECT_FALSE(Set(place.store, kToursPlayed, 3));
  EXPECT_EQ(place.root.Get(kToursPlayed)->data, DwordBytes(3));
  // Closes the handle last, after the store's write has already passed the abandoned lock.
  CloseHandle(mutex);
}

// --- One value at a time, in order

TEST(RegistryStore, WritesOneValueAtATimeInOrderAndACutKeepsWhatWentBefore) {
  // Four steps run in order: set A, set B, remove C, set D. C is put beforehand so that its
  // removal is visible.
  const auto change = [](Values& values) {
    values.SetDword("A", 1);
    values.SetDword("B", 2);
    values.Remove("C");
    values.SetDword("D", 4);
    return true;
  };
  // Cut k falls before step k, and k = 5 falls before the flush. For k = 3, A and B are written
  // but C is not yet removed and D is absent. At k = 5 all four changes are already in the key.
  for (int k = 1; k <= 5; ++k) {
    Place place;
    place.root.Put("C", REG_DWORD, DwordBytes(3));
    // Steps: before each of the four values, then the flush.
    ASSERT_TRUE(testing::CutAtStep(k, [&] { (void)place.store.Update(change); })) << k;
    EXPECT_EQ(place.root.Get("A").has_value(), k > 1) << k;
    EXPECT_EQ(place.root.Get("B").has_value(), k > 2) << k;
    EXPECT_EQ(place.root.Get("C").has_value(), k <= 3) << k;
    EXPECT_EQ(place.root.Get("D").has_value(), k > 4) << k;
  }
}

TEST(RegistryStore, AWriteThatFailsStopsTheRest) {
  Place place;
  // The registry takes no value name of more than 16383 characters.
  const std::string too_long(20000, 'n');
  const std::error_code error = place.store.Update([&](Values& values) {
    values.SetDword("A", 1);
    values.SetDword(too_long, 2);
    // B must never be attempted once the write before it has failed.
    values.SetDword("B", 3);
    return true;
  });
  EXPECT_TRUE(error);
  EXPECT_TRUE(place.root.Get("A").has_value());
  EXPECT_FALSE(place.root.Get("B").has_value()) << "written after the write that failed";
}

// --- Removal

TEST(RegistryStore, RemoveTakesTheKeyAndTheParentsItLeftEmpty) {
  Place place;
  // Puts a sibling game's key under the same "Tarvik Software" parent, so the climb upward must
  // stop there.
  place.root.Put("Other", REG_DWORD, DwordBytes(1), "Software\\Tarvik Software\\Other game");
  ASSERT_FALSE(Set(place.store, kToursPlayed, 5));
  // Remove deletes the store's key, then each parent while it is left empty, and stops at the
  // first one holding another key.
  EXPECT_FALSE(place.store.Remove());
  EXPECT_FALSE(place.root.KeyExists());
  EXPECT_FALSE(place.root.KeyExists("Software\\Tarvik Software\\Zufta"));
  EXPECT_TRUE(place.root.KeyExists("Software\\Tarvik Software")) << "it holds another key";
  EXPECT_TRUE(place.root.KeyExists("Software\\Tarvik Software\\Other game"));

  ASSERT_FALSE(Set(place.store, kToursPlayed, 5));
  // A value alone, with no subkey, is enough to keep "Zufta" from being removed.
  place.root.Put("Note", REG_SZ, {'x', 0, 0, 0}, "Software\\Tarvik Software\\Zufta");
  EXPECT_FALSE(place.store.Remove());
  EXPECT_FALSE(place.root.KeyExists());
  EXPECT_TRUE(place.root.KeyExists("Software\\Tarvik Software\\Zufta")) << "it holds a value";
}

TEST(RegistryStore, RemoveLeavesThePathsFirstLevelEvenEmpty) {
  // A first level of the test's own, standing for "Software", which nothing may remove.
  const std::string first = "Zufta tests " + std::to_string(GetCurrentProcessId());
  // Clears whatever an earlier run with the same process id left behind, so the checks below start
  // from nothing.
  testing::DeleteTree(HKEY_CURRENT_USER, first);
  RegistryStore store(RegistryStore::Root::kCurrentUser, first + "\\Tarvik Software\\Statistic");
  ASSERT_FALSE(Set(store, kToursPlayed, 5));
  EXPECT_FALSE(store.Remove());
  HKEY key = nullptr;
  // ERROR_FILE_NOT_FOUND shows the emptied "Tarvik Software" level was removed, while the first
  // level itself must still open.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Wide(first + "\\Tarvik Software").c_str(), 0,
                          KEY_QUERY_VALUE | testing::kView, &key),
            ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Wide(first).c_str(), 0,
                          KEY_QUERY_VALUE | testing::kView, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);
  testing::DeleteTree(HKEY_CURRENT_USER, first);
}

// --- Where the system keeps the statistics, and Win32 errors in the store's terms

TEST(SystemStore, IsTheRegistryWithTheJournalInThePlayersFolder) {
  const SystemStore store = OpenSystemStore();
  EXPECT_NE(dynamic_cast<RegistryStore*>(store.machine.get()), nullptr);
  EXPECT_NE(dynamic_cast<RegistryStore*>(store.own.get()), nullptr);
  EXPECT_EQ(store.journal.filename(), "Journal.txt");
  EXPECT_EQ(store.journal.parent_path().filename(), "Zufta");
  // Given a folder, the journal goes directly into that folder rather than into a "Zufta" folder
  // below it.
  EXPECT_EQ(OpenSystemStore("C:\\players\\a").journal,
            std::filesystem::path("C:\\players\\a") / "Journal.txt");
}

TEST(Win32Error, NamesTheCausesAPlayerCanActOn) {
  EXPECT_EQ(FailureOf(Win32Error(ERROR_SUCCESS)), Failure::kNone);
  // WAIT_TIMEOUT is a DWORD macro, hence the cast below. Code 613 is written as a number with its
  // name beside it.
  for (const long error : {ERROR_ACCESS_DENIED, ERROR_PRIVILEGE_NOT_HELD}) {
    EXPECT_EQ(FailureOf(Win32Error(error)), Failure::kNoRights) << error;
  }
  EXPECT_EQ(FailureOf(Win32Error(ERROR_WRITE_PROTECT)), Failure::kReadOnly);
  for (const long error : {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL, ERROR_NOT_ENOUGH_QUOTA,
                           613L /* ERROR_REGISTRY_QUOTA_LIMIT */, ERROR_NO_LOG_SPACE}) {
    EXPECT_EQ(FailureOf(Win32Error(error)), Failure::kDiskFull) << error;
  }
  for (const long error : {static_cast<long>(WAIT_TIMEOUT), ERROR_TIMEOUT, ERROR_SHARING_VIOLATION,
                           ERROR_LOCK_VIOLATION}) {
    EXPECT_EQ(FailureOf(Win32Error(error)), Failure::kLockHeld) << error;
  }
  for (const long error : {ERROR_INVALID_PARAMETER, ERROR_CANTWRITE, ERROR_BADDB}) {
    EXPECT_EQ(FailureOf(Win32Error(error)), Failure::kOther) << error;
  }
  for (const long error : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND}) {
    // Missing keys and paths compare equal to errc::no_such_file_or_directory through the
    // error-condition comparison, which is how Read's not-found result is recognised.
    EXPECT_EQ(Win32Error(error), std::errc::no_such_file_or_directory) << error;
  }
}

}  // namespace
}  // namespace zufta::store
