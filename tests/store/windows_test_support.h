// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A place of a test's own in the real registry, under HKEY_CURRENT_USER\Software\Zufta tests,
// removed with everything below it when the test ends, and the raw registry calls that tests use
// to plant and inspect values behind the store's back.

#include <windows.h>

#include <sddl.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "statistics.h"
#include "windows_registry.h"

namespace zufta::store::testing {

using store::Wide;

// A value as the registry holds it.
struct RawValue {
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> data;
};

class TestKeyRoot {
 public:
  TestKeyRoot() {
    static std::atomic<int> count{0};
    base_ = "Software\\Zufta tests\\" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(count++);
    Remove();
  }
  ~TestKeyRoot() {
    SetRights(L"D:(A;;KA;;;WD)");  // a test that took the rights away may have left before
    Remove();
    // The shared parent goes too once the last test is done with it.
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Zufta tests");
  }
  TestKeyRoot(const TestKeyRoot&) = delete;
  TestKeyRoot& operator=(const TestKeyRoot&) = delete;

  // The test's place below HKEY_CURRENT_USER; store paths go below it.
  [[nodiscard]] const std::string& Base() const { return base_; }
  // The full path of a store path below HKEY_CURRENT_USER.
  [[nodiscard]] std::wstring Full(std::string_view path = kStatisticKey) const {
    return Wide(base_ + "\\" + std::string(path));
  }

  [[nodiscard]] bool KeyExists(std::string_view path = kStatisticKey) const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Full(path).c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(key);
    return true;
  }

  // Creates the key, values or not.
  void Create(std::string_view path = kStatisticKey) const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Full(path).c_str(), 0, nullptr, 0, KEY_QUERY_VALUE,
                        nullptr, &key, nullptr) == ERROR_SUCCESS) {
      RegCloseKey(key);
    }
  }

  void Put(std::string_view name, DWORD type, const std::vector<std::uint8_t>& data,
           std::string_view path = kStatisticKey) const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Full(path).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) == ERROR_SUCCESS) {
      RegSetValueExW(key, Wide(name).c_str(), 0, type, data.data(),
                     static_cast<DWORD>(data.size()));
      RegCloseKey(key);
    }
  }

  // Replaces the key's rights by those of an SDDL text ("D:P(A;;KR;;;WD)": everyone may read,
  // no one may write). The key's owner may always change them back.
  bool SetRights(const wchar_t* sddl, std::string_view path = kStatisticKey) const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Full(path).c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS) {
      return false;
    }
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    bool set = false;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                             nullptr)) {
      set = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
      LocalFree(descriptor);
    }
    RegCloseKey(key);
    return set;
  }

  // Whether this user may set values of the key: a registry that enforces rights says no after
  // SetRights took them away.
  [[nodiscard]] bool Writable(std::string_view path = kStatisticKey) const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Full(path).c_str(), 0, KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(key);
    return true;
  }

  [[nodiscard]] std::optional<RawValue> Get(std::string_view name,
                                            std::string_view path = kStatisticKey) const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Full(path).c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    RawValue value;
    DWORD size = 0;
    LONG error = RegQueryValueExW(key, Wide(name).c_str(), nullptr, &value.type, nullptr, &size);
    if (error == ERROR_SUCCESS) {
      value.data.resize(size);
      error = RegQueryValueExW(key, Wide(name).c_str(), nullptr, &value.type, value.data.data(),
                               &size);
    }
    RegCloseKey(key);
    if (error != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return value;
  }

 private:
  void Remove() const { RegDeleteTreeW(HKEY_CURRENT_USER, Wide(base_).c_str()); }

  std::string base_;
};

}  // namespace zufta::store::testing
