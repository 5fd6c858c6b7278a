// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// File operations inside a folder that other users can write. Every name is looked up relative
// to an open folder and never through a symbolic link, so a link planted in the store cannot
// send a read or a write elsewhere, and nothing that is not a regular file is ever opened for
// its content. What stands in the way of a save (a link, a pipe, a folder where a file goes) is
// moved aside rather than followed or given up on, so no one who can write the folder can stop
// the saves of the others.
//
// Each failure is the std::error_code of the call that failed, taken at once (a quota that ran
// out reads as no space left, which it is to the player).

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace zufta::store {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The modes of what the store creates, whatever the umask.
struct Modes {
  mode_t folder;
  mode_t file;
  mode_t lock;
};

// The machine-wide store is shared with the folder's group; the set-group-id bit hands the
// group on to everything created below. Everyone may read the statistics, but only the group
// may take the lock, so no one outside it can hold up a save.
inline constexpr Modes kSharedModes{02775, 0664, 0660};
inline constexpr mode_t kFolderMode = kSharedModes.folder;
inline constexpr mode_t kFileMode = kSharedModes.file;
inline constexpr mode_t kLockMode = kSharedModes.lock;
// A player's own store is theirs alone.
inline constexpr Modes kPrivateModes{0700, 0600, 0600};

// How many unreadable or planted things are kept aside under each name, the newest ones.
inline constexpr int kKeptAside = 5;

// --- Folders

// Opens the store's root. Links are followed here: the root is the machine's configuration.
[[nodiscard]] UniqueFd OpenRootFolder(const std::string& path, std::error_code& error);
// Opens the folder `name` in `dir`, never through a link. With `create` a missing folder is
// made with `mode` and its parent synced so that it stays; a link or anything else that is not
// a folder standing at the name is first moved aside (KeepAside).
[[nodiscard]] UniqueFd OpenFolder(int dir, const std::string& name, bool create,
                                  std::error_code& error, mode_t mode = kFolderMode);

// --- Files

enum class ReadResult {
  kRead,
  kMissing,
  kLink,     // a symbolic link stands at the name
  kRefused,  // something that is not a readable regular file of at most `cap` bytes
};
// With kRefused, `error` says why: the read's own error, or file_too_large, or
// not_a_directory... for what is not a regular file.
[[nodiscard]] ReadResult ReadSmallFile(int dir, const std::string& name, std::size_t cap,
                                       std::string& bytes, std::error_code& error);

// An exclusive lock on the regular file `name` (created with `mode` when missing), held as long
// as the returned descriptor is open; the kernel drops it when the process dies. A link or
// something other than a regular file at the name is moved aside first, as no writer can be
// holding it. Waits at most `timeout` in the calling thread, woken as soon as the lock is let
// go; std::errc::timed_out when the wait runs out. Nothing of the wait outlives the call.
[[nodiscard]] UniqueFd LockFile(int dir, const std::string& name, std::chrono::milliseconds timeout,
                                std::error_code& error, mode_t mode = kLockMode);

// Writes a temporary file of a name of its own ("<name>.new.XXXXXXXX"), syncs it, renames it
// over `name` and syncs the folder, so that a reader finds the old file or the new one, whole.
// A crash leaves at worst a stray temporary; the caller holds the lock, so the strays that it
// finds are those of dead writers and are cleared.
[[nodiscard]] std::error_code ReplaceFile(int dir, const std::string& name,
                                         std::string_view bytes, mode_t mode = kFileMode);

// Keeps what stands at `name` under the first free of "<name>.bad", "<name>.bad.1" ... up to
// kKeptAside names; when all are taken the oldest of them that can be removed gives way (a
// folder with something in it cannot, and when none can, a name of its own is taken). A regular
// file gets a second name and stays at `name` until ReplaceFile replaces it; anything else (a link,
// a pipe, a folder), or anything at all with `free_the_name`, is renamed away, never followed.
// `aside` tells the name it was kept under; empty when nothing stood at `name`.
[[nodiscard]] std::error_code KeepAside(int dir, const std::string& name, bool free_the_name,
                                        std::string& aside);
[[nodiscard]] std::error_code KeepAside(int dir, const std::string& name,
                                        bool free_the_name = false);

}  // namespace zufta::store
