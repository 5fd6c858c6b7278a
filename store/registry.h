// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The registry's model of a settings store: keys named by a backslash path under one machine-wide
// root, holding named values. The statistics are written against this model alone, so a
// Windows back end can stand behind it with RegCreateKeyEx, RegSetValueEx, RegFlushKey,
// RegOpenKeyEx and RegQueryValueEx.

#include <cstdint>
#include <memory>
#include <string_view>

namespace zufta::store {

// Why a write to the store failed, in the terms a player can act on.
enum class Failure : std::uint8_t {
  kNone,
  kNoRights,  // the folder or the file may not be written by this user
  kDiskFull,  // no space or quota left
  kLockHeld,  // another copy of the game holds the key for longer than the wait
  kOther,
};

class Key {
 public:
  virtual ~Key() = default;

  // True and `value` set when the value exists and its data is exactly 4 bytes (little-endian),
  // whatever its type. On false `value` is left as it was.
  virtual bool QueryValue(std::string_view name, std::uint32_t& value) = 0;
  // Stores a REG_DWORD. False for a key opened for reading only.
  virtual bool SetValue(std::string_view name, std::uint32_t value) = 0;
  // Durable when it returns true.
  virtual bool Flush() = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;

  // Creates the key with any missing levels, opened for reading and writing; nullptr on failure.
  virtual std::unique_ptr<Key> CreateKey(std::string_view path) = 0;
  // Opens an existing key for reading only; nullptr when it does not exist or cannot be read.
  virtual std::unique_ptr<Key> OpenKey(std::string_view path) = 0;
  // Removes the key with its values; true when it is gone, or was never there.
  virtual bool DeleteKey(std::string_view path) {
    (void)path;
    return false;
  }
  // Why the last CreateKey, or the last Flush of a key it created, failed.
  [[nodiscard]] virtual Failure LastFailure() const { return Failure::kOther; }
};

}  // namespace zufta::store
