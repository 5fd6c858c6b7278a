// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <vector>

namespace zufta::store {
namespace {

// The error the failing call left, read right after it. A quota that ran out is no space left,
// as the player sees it.
std::error_code LastError() {
  const int error = errno == EDQUOT ? ENOSPC : errno;
  return {error, std::generic_category()};
}

std::error_code ErrorOf(std::errc error) {
  return std::make_error_code(error);
}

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
UniqueFd CreateTemporary(int dir, const std::string& name, mode_t mode, std::string& temporary,
                         std::error_code& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = name + ".new." + RandomSuffix(attempt);
    UniqueFd fd(
        openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd.valid()) {
      return fd;
    }
    error = LastError();
    if (errno != EEXIST) {
      return fd;
    }
  }
  return UniqueFd();
}

// The signal that ends a wait for a lock: its handler does nothing, and without SA_RESTART the
// blocked flock returns EINTR. A real-time signal, which neither Qt nor the C library uses.
int WakeSignal() {
  static const int signal_number = [] {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGRTMIN, &action, nullptr);
    return SIGRTMIN;
  }();
  return signal_number;
}

// A blocking flock, woken by the kernel as soon as the lock is let go (polling would miss the
// short gaps between the saves of a busy writer), and given up after `timeout`: a timer of this
// thread's own sends it the wake signal then, and every 20 ms after that in case the first one
// came between two calls. No other thread is started and the timer goes with the call.
std::error_code WaitForLock(int fd, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = WakeSignal();
  event._sigev_un._tid = gettid();  // sigev_notify_thread_id, which this C library does not name
  timer_t timer{};
  if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
    return LastError();
  }
  sigset_t wake;
  sigemptyset(&wake);
  sigaddset(&wake, event.sigev_signo);
  sigset_t old_mask;
  pthread_sigmask(SIG_UNBLOCK, &wake, &old_mask);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
  itimerspec when{};
  when.it_value = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  when.it_interval = {0, 20 * 1000 * 1000};
  std::error_code error;
  if (timer_settime(timer, 0, &when, nullptr) != 0) {
    error = LastError();
  } else {
    while (flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        error = LastError();
        break;
      }
      if (Clock::now() >= deadline) {
        error = ErrorOf(std::errc::timed_out);  // held by another writer for longer than the wait
        break;
      }
    }
  }
  timer_delete(timer);
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  return error;
}

std::error_code WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return LastError();
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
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

UniqueFd OpenRootFolder(const std::string& path, std::error_code& error) {
  UniqueFd folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) {
    error = LastError();
  }
  return folder;
}

UniqueFd OpenFolder(int dir, const std::string& name, bool create, std::error_code& error,
                    mode_t mode) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  UniqueFd folder(openat(dir, name.c_str(), kFlags));
  if (folder.valid()) {
    return folder;
  }
  error = LastError();
  if (!create) {
    return folder;
  }
  if (error == std::errc::too_many_symbolic_link_levels || error == std::errc::not_a_directory) {
    // A link or a file in place of the folder: it goes aside and the folder is made anew.
    if ((error = KeepAside(dir, name, true))) {
      return UniqueFd();
    }
  } else if (error != std::errc::no_such_file_or_directory) {
    return UniqueFd();
  }
  if (mkdirat(dir, name.c_str(), mode) != 0 && errno != EEXIST) {
    error = LastError();
    return UniqueFd();
  }
  folder = UniqueFd(openat(dir, name.c_str(), kFlags));
  if (!folder.valid()) {
    error = LastError();
    return folder;
  }
  error.clear();
  // mkdir applies the umask and drops the set-group-id bit of the mode it is given.
  (void)fchmod(folder.get(), mode);
  (void)fsync(dir);
  return folder;
}

ReadResult ReadSmallFile(int dir, const std::string& name, std::size_t cap, std::string& bytes,
                         std::error_code& error) {
  // Look before opening, as opening a device or a pipe can act on it; look again after, as the
  // entry may have been swapped in between.
  struct stat info {};
  if (fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    error = LastError();
    return errno == ENOENT ? ReadResult::kMissing : ReadResult::kRefused;
  }
  const auto refuse = [&error](std::errc why) {
    error = ErrorOf(why);
    return ReadResult::kRefused;
  };
  if (S_ISLNK(info.st_mode)) {
    error = ErrorOf(std::errc::too_many_symbolic_link_levels);
    return ReadResult::kLink;
  }
  if (!S_ISREG(info.st_mode)) {
    return refuse(std::errc::invalid_argument);
  }
  if (static_cast<std::size_t>(info.st_size) > cap) {
    return refuse(std::errc::file_too_large);
  }
  const UniqueFd fd(
      openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    error = LastError();
    if (errno == ENOENT) {
      return ReadResult::kMissing;
    }
    return errno == ELOOP ? ReadResult::kLink : ReadResult::kRefused;
  }
  if (fstat(fd.get(), &info) != 0) {
    error = LastError();
    return ReadResult::kRefused;
  }
  if (!S_ISREG(info.st_mode)) {
    return refuse(std::errc::invalid_argument);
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
      error = LastError();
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
    return refuse(std::errc::file_too_large);
  }
  bytes.resize(got);
  return ReadResult::kRead;
}

UniqueFd LockFile(int dir, const std::string& name, std::chrono::milliseconds timeout,
                  std::error_code& error, mode_t mode) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  UniqueFd fd;
  error = ErrorOf(std::errc::no_such_file_or_directory);
  // The second round follows a planted entry's move aside.
  for (int round = 0; round < 2 && !fd.valid(); ++round) {
    fd = UniqueFd(openat(dir, name.c_str(), kFlags | O_CREAT | O_EXCL, mode));
    if (fd.valid()) {
      (void)fchmod(fd.get(), mode);
      break;
    }
    error = LastError();
    if (errno != EEXIST) {
      return UniqueFd();
    }
    // Never opened for its content, so a pipe cannot block here and a device is not touched.
    struct stat info {};
    if (fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      error = LastError();
      continue;  // gone in between: try to create it again
    }
    if (!S_ISREG(info.st_mode)) {
      if ((error = KeepAside(dir, name, true))) {
        return UniqueFd();
      }
      continue;
    }
    fd = UniqueFd(openat(dir, name.c_str(), kFlags));
    if (!fd.valid()) {
      error = LastError();
    }
  }
  if (!fd.valid()) {
    return fd;
  }
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) {
    error = LastError();
    return UniqueFd();
  }
  if (!S_ISREG(info.st_mode)) {
    error = ErrorOf(std::errc::invalid_argument);  // swapped for something else meanwhile
    return UniqueFd();
  }
  if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
    error.clear();
    return fd;
  }
  if ((error = WaitForLock(fd.get(), timeout))) {
    return UniqueFd();
  }
  return fd;
}

std::error_code ReplaceFile(int dir, const std::string& name, std::string_view bytes,
                            mode_t mode) {
  ClearStrayTemporaries(dir, name);
  std::string temporary;
  std::error_code error;
  UniqueFd fd = CreateTemporary(dir, name, mode, temporary, error);
  if (!fd.valid()) {
    return error;
  }
  (void)fchmod(fd.get(), mode);  // past the umask
  error = WriteAll(fd.get(), bytes);
  if (!error && fsync(fd.get()) != 0) {
    error = LastError();
  }
  fd = UniqueFd();
  if (!error && renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) {
    error = LastError();
  }
  if (error) {
    (void)unlinkat(dir, temporary.c_str(), 0);
    return error;
  }
  return fsync(dir) == 0 ? std::error_code() : LastError();
}

std::error_code KeepAside(int dir, const std::string& name, bool free_the_name,
                          std::string& aside) {
  aside.clear();
  struct stat info {};
  if (fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? std::error_code() : LastError();
  }
  const bool second_name = S_ISREG(info.st_mode) && !free_the_name;
  std::error_code error;
  // Another writer may take a freed name between the look and the move: look again.
  for (int attempt = 0; attempt < kKeptAside; ++attempt) {
    const std::string free_name = FreeAsideName(dir, name);
    // A second link keeps an old file at its name until the new one replaces it in one step;
    // what is not a regular file, or cannot be linked (a file of another user), is renamed.
    if ((second_name && linkat(dir, name.c_str(), dir, free_name.c_str(), 0) == 0) ||
        ((!second_name || errno != EEXIST) &&
         renameat2(dir, name.c_str(), dir, free_name.c_str(), RENAME_NOREPLACE) == 0)) {
      aside = free_name;
      return fsync(dir) == 0 ? std::error_code() : LastError();
    }
    error = LastError();
    if (errno != EEXIST) {
      return error;
    }
  }
  return error;
}

std::error_code KeepAside(int dir, const std::string& name, bool free_the_name) {
  std::string aside;
  return KeepAside(dir, name, free_the_name, aside);
}

}  // namespace zufta::store
