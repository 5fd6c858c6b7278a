// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The statistics store's model: one key of named values, as the registry holds it. On Windows
// the registry itself stands behind it (registry_store.h), elsewhere a file in the registry's
// export text (file_store.h). Standard C++ only.
//
// Errors are the std::error_code of the call that failed, compared with std::errc whatever the
// back end: no key is no_such_file_or_directory, a refusal permission_denied, a wait for another
// writer that ran out timed_out.

#include <atomic>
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

  // A change made elsewhere, made here too.
  void Replay(const Change& change) { Set(change.name, change.data, change.dword); }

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
  // there but could not be read starts empty, what stood there kept aside (KeptAside). `after`
  // runs once the changes are written, the lock still held: what must follow the write before
  // another writer reads the key.
  [[nodiscard]] virtual std::error_code UpdateThen(const std::function<bool(Values&)>& change,
                                                   const std::function<void()>& after) = 0;
  [[nodiscard]] std::error_code Update(const std::function<bool(Values&)>& change) {
    return UpdateThen(change, {});
  }
  // Removes the key under its lock; empty when it is gone or was never there.
  [[nodiscard]] virtual std::error_code Remove() = 0;
  // The name under which the last Update kept aside what it could not read; empty if none.
  [[nodiscard]] virtual std::string KeptAside() const { return {}; }
};

// Long enough for any writer that is alive to finish; short enough that a copy of the game
// stopped in the middle of a save keeps no other copy waiting for long.
inline constexpr std::chrono::milliseconds kLockWait{3000};

// Every wait for a lock gives up at once (timed_out) once the run is ending, so that the last
// work on the store never keeps a closed window's process alive for a lock's wait; and while a
// request more pressing than the wait is queued behind it (a decided tour to be kept), which
// goes first, the wait's work being tried again after it.
inline std::atomic<bool> give_up_waiting{false};
inline std::atomic<int> pressing{0};
[[nodiscard]] inline bool WaitGivenUp() {
  return give_up_waiting || pressing > 0;
}

// The steps of a write that a crash or a failing call can come between, named for the tests that
// cut a write at each of them. A hook that throws stops the write there, as a kill would (every
// back end survives it as it survives a kill). An error the hook returns is taken as the failure
// of the call the step follows, reported after the call did what it did: a sync that fails after
// the data reached the disk, a rename that reports an error once made. At a step named "... write"
// an error given makes the write land half its bytes first: a short write, a disk full mid-line.
// Does nothing in the game.
inline std::error_code (*fault_hook)(std::string_view step) = nullptr;
[[nodiscard]] inline std::error_code Fault(std::string_view step) {
  return fault_hook != nullptr ? fault_hook(step) : std::error_code();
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
