#pragma once

// File operations inside a folder that other users can write. Every name is looked up relative
// to an open folder and never through a symbolic link, so a link planted in the store cannot
// send a read or a write elsewhere, and nothing that is not a regular file is ever opened for
// its content.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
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

// What the store creates is shared with the folder's group; the set-group-id bit hands the
// group on to everything created below. Everyone may read the statistics, but only the group
// may take the lock, so no one outside it can hold up a save.
inline constexpr mode_t kFolderMode = 02775;
inline constexpr mode_t kFileMode = 0664;
inline constexpr mode_t kLockMode = 0660;

// --- Folders

// Opens the store's root. Links are followed here: the root is the machine's configuration.
[[nodiscard]] UniqueFd OpenRootFolder(const std::string& path);
// Opens the folder `name` in `dir`, never through a link. With `create` a missing folder is
// made with kFolderMode whatever the umask, and its parent synced so that it stays.
[[nodiscard]] UniqueFd OpenFolder(int dir, const std::string& name, bool create);

// --- Files

enum class ReadResult {
  kRead,
  kMissing,
  kLink,     // a symbolic link stands at the name
  kRefused,  // something that is not a readable regular file of at most `cap` bytes
};
[[nodiscard]] ReadResult ReadSmallFile(int dir, const std::string& name, std::size_t cap,
                                       std::string& bytes);

// An exclusive lock on the regular file `name` (created with kLockMode when missing), held as
// long as the returned descriptor is open; the kernel drops it when the process dies. Waits at
// most `timeout`; an invalid descriptor when the wait runs out or a link or something other
// than a regular file stands at the name.
[[nodiscard]] UniqueFd LockFile(int dir, const std::string& name,
                                std::chrono::milliseconds timeout);

// Writes "<name>.new", syncs it, renames it over `name` and syncs the folder, so that a reader
// finds the old file or the new one, whole, and a crash leaves at worst a stray "<name>.new".
// The caller holds the lock that keeps other writers off "<name>.new".
[[nodiscard]] bool ReplaceFile(int dir, const std::string& name, std::string_view bytes);

// Gives what stands at `name` a second name, "<name>.bad" or "<name>.bad.N" with the first free
// N, never replacing an earlier one; the entry at `name` stays until ReplaceFile replaces it.
[[nodiscard]] bool KeepAside(int dir, const std::string& name);

}  // namespace zufta::store
