// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The store on Windows: the registry itself, through the wide-character Win32 functions
// (RegCreateKeyExW, RegSetValueExW, RegFlushKey, RegOpenKeyExW, RegQueryValueExW).
//
//   HKEY_LOCAL_MACHINE\Software\Tarvik Software\Zufta\Statistic   the machine-wide key
//   HKEY_CURRENT_USER\Software\Tarvik Software\Zufta\Statistic    a player's own key
//
// Keys are reached in the registry's 32-bit view, the one the original 32-bit game wrote: on
// 64-bit Windows the machine-wide key is the one regedit shows under
// HKEY_LOCAL_MACHINE\Software\WOW6432Node\..., so the numbers of a machine that played the old
// game go on. (HKEY_CURRENT_USER\Software has one view for both.)
//
// While a key created for writing is open, a named mutex of that key is held, so that two copies
// of the game never save at the same moment; the system drops it when a process dies.
//
// Windows only; the header itself needs no Windows header.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "registry.h"

namespace zufta::store {

class WindowsRegistry final : public Registry {
 public:
  // As the file store's: long enough for any writer that is alive, short enough that a copy of
  // the game stopped in the middle of a save cannot keep another from closing.
  static constexpr std::chrono::milliseconds kLockWait{3000};

  enum class Root {
    kLocalMachine,  // HKEY_LOCAL_MACHINE: the machine-wide store
    kCurrentUser,   // HKEY_CURRENT_USER: the player's own store
  };

  // Key paths name keys below `root`, or below `base` under `root` when `base` is given (a test's
  // place of its own, say "Software\\Zufta tests\\1234"). UTF-8.
  explicit WindowsRegistry(Root root, std::string base = {},
                           std::chrono::milliseconds lock_wait = kLockWait);

  // Opened with the rights to query and set values (KEY_QUERY_VALUE | KEY_SET_VALUE), missing
  // levels created; the key's mutex is held until the key is destroyed. Values are written with
  // RegSetValueEx as they are set; Flush is RegFlushKey, and fails too when a write before it
  // failed. Created() is the registry's own answer, a new key. Remove() deletes the key under
  // its mutex, then those of its parent levels below the first that hold nothing at all (no
  // value, no key), so that a player's own store leaves no empty keys behind.
  std::unique_ptr<Key> CreateKey(std::string_view path, std::error_code& error) override;
  // Opened with the right to query values alone (KEY_QUERY_VALUE), never to write. A value reads
  // when its data is exactly 4 bytes (little-endian) and it is not text (REG_SZ, REG_EXPAND_SZ,
  // REG_MULTI_SZ, REG_LINK): a text's bytes differ between the ANSI and the wide functions, so
  // it reads as missing, as does a value of any other size.
  std::unique_ptr<Key> OpenKey(std::string_view path, std::error_code& error) override;

 private:
  Root root_;
  std::string base_;
  std::chrono::milliseconds lock_wait_;
};

// A Win32 error code as the store's errors are told: the portable condition where the store
// names a cause for it (access denied: permission_denied; a write-protected medium:
// read_only_file_system; a full disk, a quota or a registry out of room: no_space_on_device; a
// wait that ran out or a sharing violation: timed_out; no such key: no_such_file_or_directory),
// the system's own code otherwise.
[[nodiscard]] std::error_code Win32Error(long error);

// UTF-8 as the wide-character functions take it.
[[nodiscard]] std::wstring Wide(std::string_view utf8);

}  // namespace zufta::store
