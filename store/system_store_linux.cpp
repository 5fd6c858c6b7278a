// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "file_store.h"
#include "journal.h"
#include "statistics.h"
#include "system_store.h"

namespace zufta::store {
namespace {

std::error_code LastError() {
  return {errno == EDQUOT ? ENOSPC : errno, std::generic_category()};
}

// Closes on every way out, a throw included.
struct Closing {
  int fd;
  ~Closing() {
    if (fd >= 0) {
      close(fd);
    }
  }
};

// Makes the player's folder, private as XDG_DATA_HOME itself is.
void MakeFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  if (std::filesystem::create_directories(folder, ignored)) {
    (void)chmod(folder.c_str(), 0700);
  }
}

std::error_code SyncFolder(const std::filesystem::path& file) {
  const Closing folder{open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  return folder.fd >= 0 && fsync(folder.fd) == 0 ? std::error_code() : LastError();
}

std::error_code WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno != EINTR) {
      return LastError();
    }
    bytes.remove_prefix(n < 0 ? 0 : static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

SystemStore OpenSystemStore(const std::filesystem::path& folder) {
  std::string own = folder.string();
  if (own.empty()) {
    // An unset, empty or relative XDG_DATA_HOME is to be ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    own = data != nullptr && data[0] == '/'
              ? std::string(data) + "/zufta"
              : std::string(home != nullptr ? home : "") + "/.local/share/zufta";
  }
  return {std::make_unique<FileStore>(ZUFTA_STORE_ROOT, kStatisticKey, FileStore::Kind::kShared),
          std::make_unique<FileStore>(own, kStatisticKey, FileStore::Kind::kOwn),
          own + "/Journal.txt"};
}

std::error_code AppendDurably(const std::filesystem::path& path, std::string_view bytes,
                              const std::function<bool()>& under_lock) {
  const Closing file{open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC)};
  const int fd = file.fd;
  if (fd < 0) {
    return LastError();
  }
  // Only copies of this player's game append here, each for a few milliseconds.
  for (int tries = 0; tries < 100 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
       ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (under_lock && !under_lock()) {
    return {};
  }
  struct stat info {};
  char last = '\n';
  // What a crash cut off stays a line of its own.
  const bool cut = fstat(fd, &info) == 0 && info.st_size > 0 &&
                   pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n';
  std::string line(cut ? 1 : 0, '\n');
  line.insert(line.end(), bytes.begin(), bytes.end());
  if (const std::error_code error = WriteAll(fd, line)) {
    return error;
  }
  Step("appended");
  if (fsync(fd) != 0) {
    return LastError();
  }
  Step("synced");
  return {};
}

std::error_code CreateDurably(const std::filesystem::path& path, std::string_view bytes) {
  MakeFolder(path.parent_path());
  // A name of this writer's own, then a link at the final name, which fails when one is there.
  const std::string temporary = path.string() + ".new" + std::to_string(std::random_device()());
  {
    const Closing file{
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    std::error_code error = file.fd < 0 ? LastError() : WriteAll(file.fd, bytes);
    if (!error && fsync(file.fd) != 0) {
      error = LastError();
    }
    if (!error && link(temporary.c_str(), path.c_str()) != 0 && errno != EEXIST) {
      error = LastError();
    }
    (void)unlink(temporary.c_str());
    if (error) {
      return error;
    }
  }
  return SyncFolder(path);
}

}  // namespace zufta::store
