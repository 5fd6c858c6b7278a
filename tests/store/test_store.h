// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fresh, empty store of one kind, for the tests of the statistics that hold whatever stands
// behind the store: the machine-wide key, the players' own keys and a folder for their journals.
// The kinds:
//   Files             the file store in a temporary folder (test_store_files.cpp, Linux)
//   Registry          the registry under a key of the test's own below HKEY_CURRENT_USER,
//                     removed with everything in it at the end (test_store_windows.cpp, Windows)
//   OneValueAtATime   a key in memory that writes as the registry does, one value at a time
//                     after Step("value"), so that a cut leaves a write half done on every system
//                     (test_store.cpp)

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store.h"
#include "store_test_support.h"

namespace zufta::store::testing {

// Which key: the machine-wide one, or player n's own.
inline constexpr int kMachine = -1;

class TestStore {
 public:
  virtual ~TestStore() = default;

  // The key, opened as the game opens it; every call gives the same object.
  [[nodiscard]] virtual Store& Key(int which) = 0;
  // The same key opened once more, as another copy of the game opens it.
  [[nodiscard]] virtual std::unique_ptr<Store> Reopened(int which) = 0;
  // Sets these values in the key, making it when missing, as a hand in regedit would; they are
  // given as the registry's export text writes them, one to a line: "Name"=dword:0000002a,
  // "Name"=hex:2a,00,00,00, "Name"=hex(b):..., "Name"="text".
  virtual void Put(int which, std::string_view value_lines) = 0;
  // A value as the key holds it, read behind the store's back; none when missing.
  [[nodiscard]] virtual std::optional<Bytes> Data(int which, std::string_view name) = 0;
  [[nodiscard]] virtual bool Exists(int which) = 0;
  // Leaves a machine-wide key that is there but cannot be read, and gives the name the store is
  // to keep it aside under; none for a kind that has no such key.
  [[nodiscard]] virtual std::optional<std::string> PutUnreadable() = 0;
  // Whether a write can stop between two values, leaving a fold's intent behind.
  [[nodiscard]] virtual bool ValueAtATime() const = 0;

  // A folder of the test's own, for the players' journals.
  [[nodiscard]] const std::filesystem::path& Folder() const { return folder_.Path(); }
  [[nodiscard]] std::filesystem::path JournalPath(int player) const {
    return Folder() / ("Journal " + std::to_string(player) + ".txt");
  }

  // The value as a counter or a check mark reads it: 4 bytes, little-endian.
  [[nodiscard]] std::optional<std::uint32_t> Dword(int which, std::string_view name);
  // ToursPlayed, YourWins and ComputerWins as they stand; a missing one reads 0.
  [[nodiscard]] Tally Totals(int which = kMachine);

 private:
  TempDir folder_;
};

// The kinds this system has, its own back end first.
[[nodiscard]] std::vector<std::string> TestStoreKinds();
[[nodiscard]] std::unique_ptr<TestStore> MakeTestStore(std::string_view kind);

// The back end of this system (test_store_files.cpp, test_store_windows.cpp).
[[nodiscard]] std::unique_ptr<TestStore> MakeSystemTestStore();
inline constexpr std::string_view kOneValueAtATime = "OneValueAtATime";
extern const std::string_view kSystemKind;

// The value lines of Put, read: the name, the registry's type (REG_SZ 1, REG_BINARY 3, REG_DWORD
// 4, or hex(N)'s N) and the data, a text's as its UTF-8 bytes without a final zero.
struct ValueLine {
  std::string name;
  std::uint32_t type = 0;
  Bytes data;
};
inline constexpr std::uint32_t kText = 1;
[[nodiscard]] std::vector<ValueLine> ParseValueLines(std::string_view value_lines);

}  // namespace zufta::store::testing
