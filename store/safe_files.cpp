// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zufta::store {
namespace {

// Keeps errno of the first failure through the clean-up that follows it.
class SavedErrno {
 public:
  SavedErrno() : saved_(errno) {}
  ~SavedErrno() { errno = saved_; }
  SavedErrno(const SavedErrno&) = delete;
  SavedErrno& operator=(const SavedErrno&) = delete;

 private:
  int saved_;
};

std::string AsideName(const std::string& name, int n) {
  return n == 0 ? name + ".bad" : name + ".bad." + std::to_string(n);
}

// The change time of an entry moved aside is the moment it was moved.
bool ChangedBefore(const struct stat& a, const struct stat& b) {
  return a.st_ctim.tv_sec != b.st_ctim.tv_sec ? a.st_ctim.tv_sec < b.st_ctim.tv_sec
                                              : a.st_ctim.tv_nsec < b.st_ctim.tv_nsec;
}

std::string RandomSuffix(int attempt) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint32_t bits = 0;
  if (getrandom(&bits, sizeof bits, 0) != sizeof bits) {
    bits = static_cast<std::uint32_t>(getpid()) * 2654435761U +
           static_cast<std::uint32_t>(attempt) + static_cast<std::uint32_t>(clock());
  }
  std::string suffix;
  for (int digit = 0; digit < 8; ++digit) {
    suffix += kHex[(bits >> (4 * digit)) & 0xF];
  }
  return suffix;
}

// The first free name aside; when none is free, the oldest that can be removed gives way. When
// none can (folders with something in them), a name of its own outside the rotation.
std::string FreeAsideName(int dir, const std::string& name) {
  std::vector<std::pair<struct stat, int>> taken;
  for (int n = 0; n < kKeptAside; ++n) {
    struct stat info {};
    if (fstatat(dir, AsideName(name, n).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) {
        return AsideName(name, n);
      }
      continue;
    }
    taken.emplace_back(info, n);
  }
  std::sort(taken.begin(), taken.end(),
            [](const auto& a, const auto& b) { return ChangedBefore(a.first, b.first); });
  for (const auto& [info, n] : taken) {
    const std::string oldest = AsideName(name, n);
    const int flags = S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0;
    if (unlinkat(dir, oldest.c_str(), flags) == 0 || errno == ENOENT) {
      return oldest;
    }
  }
  return name + ".bad." + RandomSuffix(0);
}

// Removes the temporaries that dead writers left beside `name`; folders are left where they
// stand, as they are in no one's way.
void ClearStrayTemporaries(int dir, const std::string& name) {
  const int own = fcntl(dir, F_DUPFD_CLOEXEC, 0);
  if (own < 0) {
    return;
  }
  DIR* listing = fdopendir(own);
  if (listing == nullptr) {
    close(own);
    return;
  }
  const std::string prefix = name + ".new";
  std::vector<std::string> strays;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view entry_name(entry->d_name);
    if (entry_name.substr(0, prefix.size()) == prefix && entry->d_type != DT_DIR) {
      strays.emplace_back(entry_name);
    }
  }
  closedir(listing);
  for (const std::string& stray : strays) {
    (void)unlinkat(dir, stray.c_str(), 0);
  }
}

// A temporary beside `name` that no other writer, live or dead, has used.
UniqueFd CreateTemporary(int dir, const std::string& name, mode_t mode, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = name + ".new." + RandomSuffix(attempt);
    UniqueFd fd(
        openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd.valid() || errno != EEXIST) {
      return fd;
    }
  }
  return UniqueFd();
}

// A wait for a lock that can be given up. A blocking flock is woken as soon as the lock is let
// go, where polling would miss the short gaps between the saves of a busy writer; a thread of
// its own does the blocking so that the caller can stop waiting. A lock granted after the caller
// gave up is dropped at once by closing that thread's descriptor.
bool WaitForLock(int fd, std::chrono::milliseconds timeout) {
  struct Wait {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool locked = false;
  };
  const int shared = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (shared < 0) {
    return false;
  }
  errno = EWOULDBLOCK;
  auto wait = std::make_shared<Wait>();
  const auto blocking_wait = [wait, shared] {
    int rc;
    do {
      rc = flock(shared, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    // The lock belongs to the open file: it stays while the caller's descriptor is open, and
    // goes with this close when the caller has already given up and closed its own.
    close(shared);
    const std::lock_guard<std::mutex> guard(wait->mutex);
    wait->finished = true;
    wait->locked = rc == 0;
    wait->done.notify_one();
  };
  try {
    std::thread(blocking_wait).detach();
  } catch (const std::system_error&) {
    close(shared);  // no thread to be had: the store fails quietly, as for any other refusal
    return false;
  }
  std::unique_lock<std::mutex> guard(wait->mutex);
  const bool locked =
      wait->done.wait_for(guard, timeout, [&] { return wait->finished; }) && wait->locked;
  if (!locked) {
    errno = EWOULDBLOCK;  // held by another writer for longer than the wait
  }
  return locked;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) {
      close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

UniqueFd OpenRootFolder(const std::string& path) {
  return UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

UniqueFd OpenFolder(int dir, const std::string& name, bool create, mode_t mode) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  UniqueFd folder(openat(dir, name.c_str(), kFlags));
  if (folder.valid() || !create) {
    return folder;
  }
  if (errno == ELOOP || errno == ENOTDIR) {
    // A link or a file in place of the folder: it goes aside and the folder is made anew.
    if (!KeepAside(dir, name, true)) {
      return UniqueFd();
    }
  } else if (errno != ENOENT) {
    return UniqueFd();
  }
  if (mkdirat(dir, name.c_str(), mode) != 0 && errno != EEXIST) {
    return UniqueFd();
  }
  folder = UniqueFd(openat(dir, name.c_str(), kFlags));
  if (folder.valid()) {
    // mkdir applies the umask and drops the set-group-id bit of the mode it is given.
    (void)fchmod(folder.get(), mode);
    (void)fsync(dir);
  }
  return folder;
}

ReadResult ReadSmallFile(int dir, const std::string& name, std::size_t cap, std::string& bytes) {
  // Look before opening, as opening a device or a pipe can act on it; look again after, as the
  // entry may have been swapped in between.
  struct stat info {};
  if (fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? ReadResult::kMissing : ReadResult::kRefused;
  }
  if (S_ISLNK(info.st_mode)) {
    return ReadResult::kLink;
  }
  if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > cap) {
    return ReadResult::kRefused;
  }
  const UniqueFd fd(
      openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ENOENT) {
      return ReadResult::kMissing;
    }
    return errno == ELOOP ? ReadResult::kLink : ReadResult::kRefused;
  }
  if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return ReadResult::kRefused;
  }
  // One byte past the cap tells a file that grew after the look from one that fits.
  bytes.assign(cap + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      bytes.clear();
      return ReadResult::kRefused;
    }
    if (n == 0) {
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  if (got > cap) {
    bytes.clear();
    return ReadResult::kRefused;
  }
  bytes.resize(got);
  return ReadResult::kRead;
}

UniqueFd LockFile(int dir, const std::string& name, std::chrono::milliseconds timeout,
                  mode_t mode) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  UniqueFd fd;
  // The second round follows a planted entry's move aside.
  for (int round = 0; round < 2 && !fd.valid(); ++round) {
    fd = UniqueFd(openat(dir, name.c_str(), kFlags | O_CREAT | O_EXCL, mode));
    if (fd.valid()) {
      (void)fchmod(fd.get(), mode);
      break;
    }
    if (errno != EEXIST) {
      return UniqueFd();
    }
    // Never opened for its content, so a pipe cannot block here and a device is not touched.
    struct stat info {};
    if (fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;  // gone in between: try to create it again
    }
    if (!S_ISREG(info.st_mode)) {
      if (!KeepAside(dir, name, true)) {
        return UniqueFd();
      }
      continue;
    }
    fd = UniqueFd(openat(dir, name.c_str(), kFlags));
  }
  struct stat info {};
  if (!fd.valid() || fstat(fd.get(), &info) != 0) {
    return UniqueFd();
  }
  if (!S_ISREG(info.st_mode)) {
    errno = EINVAL;  // swapped for something else between the look and the open
    return UniqueFd();
  }
  if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0 || WaitForLock(fd.get(), timeout)) {
    return fd;
  }
  return UniqueFd();
}

bool ReplaceFile(int dir, const std::string& name, std::string_view bytes, mode_t mode) {
  ClearStrayTemporaries(dir, name);
  std::string temporary;
  UniqueFd fd = CreateTemporary(dir, name, mode, temporary);
  if (!fd.valid()) {
    return false;
  }
  (void)fchmod(fd.get(), mode);  // past the umask
  const bool written = WriteAll(fd.get(), bytes) && fsync(fd.get()) == 0;
  fd = UniqueFd();
  if (!written || renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) {
    const SavedErrno keep;
    (void)unlinkat(dir, temporary.c_str(), 0);
    return false;
  }
  return fsync(dir) == 0;
}

bool KeepAside(int dir, const std::string& name, bool free_the_name) {
  struct stat info {};
  if (fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT;
  }
  const bool second_name = S_ISREG(info.st_mode) && !free_the_name;
  // Another writer may take a freed name between the look and the move: look again.
  for (int attempt = 0; attempt < kKeptAside; ++attempt) {
    const std::string aside = FreeAsideName(dir, name);
    // A second link keeps an old file at its name until the new one replaces it in one step;
    // what is not a regular file, or cannot be linked (a file of another user), is renamed.
    if ((second_name && linkat(dir, name.c_str(), dir, aside.c_str(), 0) == 0) ||
        ((!second_name || errno != EEXIST) &&
         renameat2(dir, name.c_str(), dir, aside.c_str(), RENAME_NOREPLACE) == 0)) {
      return fsync(dir) == 0;
    }
    if (errno != EEXIST) {
      return false;
    }
  }
  return false;
}

}  // namespace zufta::store
