#include "safe_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace zufta::store {
namespace {

constexpr int kMaxKeptAside = 100;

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
  return wait->done.wait_for(guard, timeout, [&] { return wait->finished; }) && wait->locked;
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

UniqueFd OpenFolder(int dir, const std::string& name, bool create) {
  bool created = false;
  if (create) {
    if (mkdirat(dir, name.c_str(), kFolderMode) == 0) {
      created = true;
    } else if (errno != EEXIST) {
      return UniqueFd();
    }
  }
  UniqueFd folder(openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.valid() && created) {
    // mkdir applies the umask and drops the set-group-id bit of the mode it is given.
    (void)fchmod(folder.get(), kFolderMode);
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

UniqueFd LockFile(int dir, const std::string& name, std::chrono::milliseconds timeout) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  UniqueFd fd(openat(dir, name.c_str(), kFlags | O_CREAT | O_EXCL, kLockMode));
  if (fd.valid()) {
    (void)fchmod(fd.get(), kLockMode);
  } else if (errno == EEXIST) {
    fd = UniqueFd(openat(dir, name.c_str(), kFlags));
  }
  struct stat info {};
  if (!fd.valid() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return UniqueFd();
  }
  if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0 || WaitForLock(fd.get(), timeout)) {
    return fd;
  }
  return UniqueFd();
}

bool ReplaceFile(int dir, const std::string& name, std::string_view bytes) {
  const std::string temporary = name + ".new";
  // A stray one is left by a writer that died; the lock says no live writer is using it.
  (void)unlinkat(dir, temporary.c_str(), 0);
  UniqueFd fd(openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     kFileMode));
  if (!fd.valid()) {
    return false;
  }
  (void)fchmod(fd.get(), kFileMode);  // past the umask
  const bool written = WriteAll(fd.get(), bytes) && fsync(fd.get()) == 0;
  fd = UniqueFd();
  if (!written || renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) {
    (void)unlinkat(dir, temporary.c_str(), 0);
    return false;
  }
  return fsync(dir) == 0;
}

bool KeepAside(int dir, const std::string& name) {
  for (int n = 0; n < kMaxKeptAside; ++n) {
    std::string aside = name + ".bad";
    if (n > 0) {
      aside += '.';
      aside += std::to_string(n);
    }
    // A second link keeps the old file at its name until the new one replaces it in one step;
    // what cannot be linked (a folder, a file of another user) is renamed instead.
    if (linkat(dir, name.c_str(), dir, aside.c_str(), 0) == 0 ||
        (errno != EEXIST &&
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
