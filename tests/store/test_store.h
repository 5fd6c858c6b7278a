// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fresh, empty store of the kind this system keeps (system_store.h), for the tests of the
// store's behaviour that hold on every system: on Linux the file store in a temporary folder
// (test_store_files.cpp), on Windows the registry under a key of the test's own below
// HKEY_CURRENT_USER (test_store_windows.cpp), removed with everything in it at the end.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "registry.h"

namespace zufta::store::testing {

class TestStore {
 public:
  virtual ~TestStore() = default;

  [[nodiscard]] virtual bool valid() const = 0;
  [[nodiscard]] virtual store::Registry& Registry() = 0;
  // The same store opened once more, as another copy of the game opens it.
  [[nodiscard]] virtual std::unique_ptr<store::Registry> Reopened() const = 0;
  // The statistics key with these values, given as the registry's export text writes them, one
  // to a line: "Name"=dword:0000002a, "Name"=hex:2a,00,00,00, "Name"=hex(b):..., "Name"="text".
  virtual void PutValues(std::string_view value_lines) = 0;
  // The value of the statistics key as the store's own rules read it (4 bytes, not text).
  [[nodiscard]] virtual std::optional<std::uint32_t> Stored(std::string_view name) = 0;
};

[[nodiscard]] std::unique_ptr<TestStore> MakeTestStore();

}  // namespace zufta::store::testing
