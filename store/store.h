// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The statistics store's model: one key of named values, as the registry holds it. On Windows
// the registry itself stands behind it (registry_store.h), elsewhere a file in the registry's
// export text (file_store.h). Standard C++ only.
//
// Errors are the std::error_code of the call that failed, compared with std::errc whatever the
// back end: no key is no_such_file_or_directory, a refusal permission_denied, a wait for another
// writer that ran out timed_out.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zufta::store {

using Bytes = std::vector<std::uint8_t>;

// A key's values, each as the bytes of its data, names compared without regard to ASCII case as
// the registry compares them; and the changes made to them, in order, for the back end to write.
class Values {
 public:
  struct Change {
    std::string name;
    std::optional<Bytes> data;  // none: the value goes
    bool dword = false;         // written as a number rather than as bytes
  };

  [[nodiscard]] const Bytes* Find(std::string_view name) const;
  // The data of a value that is exactly 4 bytes long, little-endian, whatever its type.
  [[nodiscard]] std::optional<std::uint32_t> Dword(std::string_view name) const;
  void SetDword(std::string_view name, std::uint32_t value);
  void SetBytes(std::string_view name, Bytes data);
  void Remove(std::string_view name);

  // For the back ends: a value as read, with no change made.
  void Read(std::string_view name, Bytes data);
  [[nodiscard]] const std::vector<Change>& Changes() const { return changes_; }

  bool exists = false;  // the key was there when read

 private:
  void Set(std::string_view name, std::optional<Bytes> data, bool dword);
  std::vector<std::pair<std::string, Bytes>> values_;
  std::vector<Change> changes_;
};

[[nodiscard]] bool SameName(std::string_view a, std::string_view b);

class Store {
 public:
  virtual ~Store() = default;

  // The key's values, read without its lock: writers replace what readers see whole, a file by
  // a rename, a registry value by value. no_such_file_or_directory when there is no key; another
  // error when one is there that cannot be read.
  [[nodiscard]] virtual std::error_code Read(Values& values) = 0;
  // Under the key's lock, waited for at most kLockWait: reads the values, lets `change` change
  // them (false: nothing to write) and writes the changes durably. The file store writes them
  // all at once; the registry one value at a time, in the order they were made. A key that was
  // there but could not be read starts empty, what stood there kept aside (KeptAside).
  [[nodiscard]] virtual std::error_code Update(const std::function<bool(Values&)>& change) = 0;
  // Removes the key under its lock; empty when it is gone or was never there.
  [[nodiscard]] virtual std::error_code Remove() = 0;
  // The name under which the last Update kept aside what it could not read; empty if none.
  [[nodiscard]] virtual std::string KeptAside() const { return {}; }
};

// Long enough for any writer that is alive to finish; short enough that a copy of the game
// stopped in the middle of a save keeps no other copy waiting for long.
inline constexpr std::chrono::milliseconds kLockWait{3000};

// The steps of a write that a crash can come between, named for a test that stops a write at
// each of them (by throwing from here, which every back end survives as it survives a kill).
// Does nothing in the game.
inline void (*step_hook)(std::string_view step) = nullptr;
inline void Step(std::string_view step) {
  if (step_hook != nullptr) {
    step_hook(step);
  }
}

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
