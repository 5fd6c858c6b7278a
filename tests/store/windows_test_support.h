// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A place of a test's own in the real registry, under HKEY_CURRENT_USER\Software\Zufta tests,
// removed with everything below it when the test ends, and the raw registry calls that tests use
// to plant and inspect values behind the store's back, in the 32-bit view the store uses.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "registry_store.h"
#include "statistics.h"

namespace zufta::store::testing {

using store::Wide;

inline constexpr REGSAM kView = KEY_WOW64_32KEY;

// A value as the registry holds it.
struct RawValue {
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> data;
};

inline std::vector<std::uint8_t> DwordBytes(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Deletes a key with all below it; nothing when it is not there.
inline void DeleteTree(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, Wide(path).c_str(), 0, KEY_ALL_ACCESS | kView, &key) == ERROR_SUCCESS) {
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
  }
  RegDeleteKeyExW(root, Wide(path).c_str(), kView, 0);
}

class TestKeyRoot {
 public:
  TestKeyRoot() {
    static std::atomic<int> count{0};
    base_ = "Software\\Zufta tests\\" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(count++);
    DeleteTree(HKEY_CURRENT_USER, base_);
  }
  ~TestKeyRoot() {
    DeleteTree(HKEY_CURRENT_USER, base_);
    // The shared parent goes too once the last test is done with it (not while it holds any).
    RegDeleteKeyExW(HKEY_CURRENT_USER, L"Software\\Zufta tests", kView, 0);
  }
  TestKeyRoot(const TestKeyRoot&) = delete;
  TestKeyRoot& operator=(const TestKeyRoot&) = delete;

  // The test's place below HKEY_CURRENT_USER; store paths go below it.
  [[nodiscard]] const std::string& Base() const { return base_; }
  [[nodiscard]] std::string Path(std::string_view below = kStatisticKey) const {
    return base_ + "\\" + std::string(below);
  }

  [[nodiscard]] bool KeyExists(std::string_view below = kStatisticKey) const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(Path(below)).c_str(), 0, KEY_QUERY_VALUE | kView,
                      &key) != ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(key);
    return true;
  }

  // Creates the key, values or not.
  void Create(std::string_view below = kStatisticKey) const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(Path(below)).c_str(), 0, nullptr, 0,
                        KEY_QUERY_VALUE | kView, nullptr, &key, nullptr) == ERROR_SUCCESS) {
      RegCloseKey(key);
    }
  }

  void Put(std::string_view name, DWORD type, const std::vector<std::uint8_t>& data,
           std::string_view below = kStatisticKey) const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(Path(below)).c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE | kView, nullptr, &key, nullptr) == ERROR_SUCCESS) {
      RegSetValueExW(key, Wide(name).c_str(), 0, type, data.data(),
                     static_cast<DWORD>(data.size()));
      RegCloseKey(key);
    }
  }

  [[nodiscard]] std::optional<RawValue> Get(std::string_view name,
                                            std::string_view below = kStatisticKey) const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(Path(below)).c_str(), 0, KEY_QUERY_VALUE | kView,
                      &key) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    RawValue value;
    DWORD size = 0;
    LONG error = RegQueryValueExW(key, Wide(name).c_str(), nullptr, &value.type, nullptr, &size);
    if (error == ERROR_SUCCESS) {
      value.data.resize(size);
      error =
          RegQueryValueExW(key, Wide(name).c_str(), nullptr, &value.type, value.data.data(), &size);
    }
    RegCloseKey(key);
    if (error != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return value;
  }

 private:
  std::string base_;
};

}  // namespace zufta::store::testing
