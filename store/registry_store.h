// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The store on Windows: a key of the registry itself, through the wide-character Win32 calls.
//
//   HKEY_LOCAL_MACHINE\Software\Tarvik Software\Zufta\Statistic   the machine-wide key
//   HKEY_CURRENT_USER\Software\Tarvik Software\Zufta\Statistic    a player's own key
//
// Keys are reached in the registry's 32-bit view, the one the original 32-bit game wrote: on
// 64-bit Windows the machine-wide key is the one regedit shows under
// HKEY_LOCAL_MACHINE\Software\WOW6432Node\..., so the numbers of a machine that played the old
// game go on. A writer holds a named mutex of the key, which the system lets go when a process
// dies. Values of a text type read as missing: their bytes differ between the ANSI and the wide
// calls. Windows only; the header needs no Windows header.

#include <string>
#include <string_view>

#include "store.h"

namespace zufta::store {

class RegistryStore final : public Store {
 public:
  enum class Root { kLocalMachine, kCurrentUser };

  // `path`: the key below the root, UTF-8, levels split by backslashes.
  RegistryStore(Root root, std::string path);

  [[nodiscard]] std::error_code Read(Values& values) override;
  // Each change is one RegSetValueEx or RegDeleteValue, in order, then RegFlushKey.
  [[nodiscard]] std::error_code UpdateThen(const std::function<bool(Values&)>& change,
                                           const std::function<void()>& after) override;
  // Deletes the key, then those of its parents below the path's first level that hold nothing.
  [[nodiscard]] std::error_code Remove() override;

 private:
  Root root_;
  std::string path_;
};

// A Win32 error code as the store's errors are told: the portable condition where the store
// names a cause for it, the system's own code otherwise.
[[nodiscard]] std::error_code Win32Error(long error);

// UTF-8 as the wide-character calls take it.
[[nodiscard]] std::wstring Wide(std::string_view utf8);

}  // namespace zufta::store
