// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The registry's model of a settings store: keys named by a backslash path under one root,
// holding named values. The statistics are written against this model alone: on Windows the
// registry itself stands behind it, elsewhere a file of our own.
//
// Errors are the std::error_code of the call that failed, compared with std::errc whatever the
// back end: a missing key is std::errc::no_such_file_or_directory, a refusal
// std::errc::permission_denied, a wait for another writer that ran out std::errc::timed_out.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace zufta::store {

class Key {
 public:
  virtual ~Key() = default;

  // True and `value` set when the value exists and its data is exactly 4 bytes (little-endian),
  // whatever its type. On false `value` is left as it was.
  virtual bool QueryValue(std::string_view name, std::uint32_t& value) = 0;
  // Stores a REG_DWORD. False for a key opened for reading only.
  virtual bool SetValue(std::string_view name, std::uint32_t value) = 0;
  // Makes the values durable; empty when they are.
  [[nodiscard]] virtual std::error_code Flush() = 0;
  // True for a key that CreateKey made: none was there, or what stood at its place could not be
  // read (so none of its values can be).
  [[nodiscard]] virtual bool Created() const { return false; }
  // What stood at the key's place and could not be read, kept under this name by the last
  // Flush before the key was written anew; empty when nothing was.
  [[nodiscard]] virtual std::string KeptAside() const { return {}; }
  // Removes the key with its values, as one step against the other writers of a key made by
  // CreateKey; nothing is written through the key afterwards. Empty when it is gone.
  [[nodiscard]] virtual std::error_code Remove() {
    return std::make_error_code(std::errc::operation_not_supported);
  }
};

class Registry {
 public:
  virtual ~Registry() = default;

  // Creates the key with any missing levels, opened for reading and writing; nullptr and
  // `error` set on failure.
  virtual std::unique_ptr<Key> CreateKey(std::string_view path, std::error_code& error) = 0;
  // Opens an existing key for reading only; nullptr and `error` set when it does not exist
  // (no_such_file_or_directory) or cannot be read.
  virtual std::unique_ptr<Key> OpenKey(std::string_view path, std::error_code& error) = 0;
};

// Why a write to the store failed, in the terms a player can act on.
enum class Failure : std::uint8_t {
  kNone,
  kNoRights,   // this user may not write where the statistics are kept
  kProtected,  // the file or its folder is marked unchangeable (immutable)
  kReadOnly,   // the file system is mounted read-only
  kDiskFull,   // no space or quota left
  kLockHeld,   // another copy of the game holds the key for longer than the wait
  kOther,
};

[[nodiscard]] Failure FailureOf(std::error_code error);

}  // namespace zufta::store
