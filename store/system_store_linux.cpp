// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <thread>

#include "file_store.h"
#include "journal.h"
#include "posix_calls.h"
#include "statistics.h"
#include "system_store.h"

namespace zufta::store {
namespace {

using posix::Fd;
using posix::LastError;

// O_NOFOLLOW makes the open fail with ELOOP when the last part of the path is a symbolic link.
// O_NONBLOCK keeps the open of a FIFO from hanging. O_CLOEXEC keeps the descriptor out of child
// processes. O_NOCTTY keeps a terminal from becoming the controlling one.
constexpr int kNoFollow = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// The player's folder, made private as XDG_DATA_HOME itself is.
void MakeFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  // create_directories returns true only when it made the folder, so only a folder made here is
  // narrowed to 0700 and an existing one keeps its mode. Its errors are ignored; the open that
  // follows reports them.
  if (std::filesystem::create_directories(folder, ignored)) {
    (void)chmod(folder.c_str(), 0700);
  }
}

// fsyncs the directory that holds `file`, so that a rename or link just made in it survives a
// crash. If the directory cannot be opened, the open's error is returned.
std::error_code SyncFolder(const std::filesystem::path& file, std::string_view step) {
  const Fd folder(open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.valid() ? posix::Sync(folder.get(), step) : LastError();
}

// A new file of this writer's own beside `path`, holding `bytes` on the disk.
std::error_code WriteBeside(const std::filesystem::path& path, std::string_view bytes,
                            std::string& temporary) {
  MakeFolder(path.parent_path());
  // A random suffix gives writers racing beside the same path different names, for example
  // "Journal.txt.new2718281828". With O_EXCL, a name that is already taken fails instead of being
  // shared.
  temporary = path.string() + ".new" + std::to_string(std::random_device()());
  const Fd file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | kNoFollow, 0600));
  if (!file.valid()) {
    return LastError();
  }
  std::error_code error = posix::WriteAll(file.get(), bytes, "new write");
  if (!error) {
    error = posix::Sync(file.get(), "new synced");
  }
  // On a failed write or sync the half-made file is removed, so nothing partial stays beside
  // `path`. On success the caller links or renames it.
  if (error) {
    (void)unlink(temporary.c_str());
  }
  return error;
}

}  // namespace

SystemStore OpenSystemStore(const std::filesystem::path& folder) {
  std::string own = folder.string();
  if (own.empty()) {
    // An unset, empty or relative XDG_DATA_HOME is to be ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // XDG_DATA_HOME="/data" gives "/data/zufta". An unset, empty or relative value falls back to
    // HOME + "/.local/share/zufta", and with HOME unset that becomes "/.local/share/zufta".
    own = data != nullptr && data[0] == '/'
              ? std::string(data) + "/zufta"
              : std::string(home != nullptr ? home : "") + "/.local/share/zufta";
  }
  // The shared store sits under the root fixed at build time, the player's own store and the
  // journal in `own`.
  return {std::make_unique<FileStore>(ZUFTA_STORE_ROOT, kStatisticKey, FileStore::Kind::kShared),
          std::make_unique<FileStore>(own, kStatisticKey, FileStore::Kind::kOwn),
          own + "/Journal.txt"};
}

// --- The journal's file

JournalFile::JournalFile(JournalFile&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1)) {}

// Swapping hands this object's old descriptor to `other`, whose destructor closes it.
JournalFile& JournalFile::operator=(JournalFile&& other) noexcept {
  std::swap(path_, other.path_);
  std::swap(handle_, other.handle_);
  return *this;
}

JournalFile::~JournalFile() {
  Close();
}

void JournalFile::Close() {
  if (handle_ >= 0) {
    close(static_cast<int>(std::exchange(handle_, -1)));
  }
}

bool JournalFile::IsOpen() const {
  return handle_ >= 0;
}

void JournalFile::CloseKeepingLock() {
  // The lock is the open file's own (flock), and a rename replaces a file that is open.
}

std::error_code JournalFile::Open(const std::filesystem::path& path, bool append) {
  // Closing first means a failed Open leaves the object closed rather than still on the previous
  // file.
  Close();
  // Looked at before it is opened (opening a device or a pipe can act on it) and after.
  struct stat info {};
  // lstat does not follow links, so a symbolic link at `path` fails S_ISREG here.
  if (lstat(path.c_str(), &info) != 0) {
    return LastError();
  }
  if (!S_ISREG(info.st_mode)) {
    return make_error_code(JournalError::kNotAFile);
  }
  // With O_APPEND every write lands at the current end, whatever the offset.
  Fd fd(open(path.c_str(), (append ? O_RDWR | O_APPEND : O_RDONLY) | kNoFollow));
  if (!fd.valid()) {
    // ELOOP or EISDIR means the path became a link or a directory after the lstat.
    return errno == ELOOP || errno == EISDIR ? make_error_code(JournalError::kNotAFile)
                                             : LastError();
  }
  // Checks the file actually opened, in case the path was replaced between lstat and open.
  if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return make_error_code(JournalError::kNotAFile);
  }
  // release() hands ownership from the Fd to handle_, so the Fd's destructor does not close it.
  handle_ = fd.release();
  path_ = path;
  return {};
}

std::error_code JournalFile::Size(std::uint64_t& size) const {
  struct stat info {};
  if (fstat(static_cast<int>(handle_), &info) != 0) {
    return LastError();
  }
  size = static_cast<std::uint64_t>(info.st_size);
  return {};
}

std::error_code JournalFile::ReadAt(std::uint64_t offset, std::span<char> into,
                                    std::size_t& got) const {
  // pread may return fewer bytes than asked, so it is repeated until `into` is full or the end of
  // the file is reached. For a 100-byte file, offset 90 and 32 bytes asked, got is 10 and no error
  // is returned.
  got = 0;
  while (got < into.size()) {
    const ssize_t n = pread(static_cast<int>(handle_), into.data() + got, into.size() - got,
                            static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return LastError();
    }
    if (n == 0) {
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code JournalFile::Lock(std::chrono::milliseconds wait) {
  if (const std::error_code fault = Fault("journal lock")) {
    return fault;
  }
  // Polled, so the wait needs nothing of the process but this thread: the kernel drops the lock
  // of a copy that dies, and a live one holds it for milliseconds.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // LOCK_NB makes flock return at once, with EWOULDBLOCK while another open file holds the lock.
  while (flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      return LastError();
    }
    // Checked after each failed try, so a wait of 0 still tries once. At 5 ms a sleep, kLockWait
    // allows about 600 tries.
    if (std::chrono::steady_clock::now() >= deadline || WaitGivenUp()) {
      return std::make_error_code(std::errc::timed_out);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return {};
}

bool JournalFile::Current(const std::filesystem::path& path) const {
  struct stat mine {};
  struct stat there {};
  // True only when the open file and the file now at `path` are the same inode on the same device.
  // A rename over `path`, or a missing `path`, gives false.
  return fstat(static_cast<int>(handle_), &mine) == 0 && lstat(path.c_str(), &there) == 0 &&
         mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

std::error_code JournalFile::Append(std::string_view bytes) {
  const int fd = static_cast<int>(handle_);
  if (std::error_code error = posix::WriteAll(fd, bytes, "append write")) {
    return error;
  }
  // A fault here reports failure although the bytes are already written.
  if (std::error_code error = Fault("appended")) {
    return error;
  }
  return posix::Sync(fd, "append synced");
}

std::error_code JournalFile::Truncate(std::uint64_t size) {
  const int fd = static_cast<int>(handle_);
  // The new size is made durable by the sync before success is reported.
  return ftruncate(fd, static_cast<off_t>(size)) == 0 ? posix::Sync(fd, "truncated") : LastError();
}

std::error_code CreateDurably(const std::filesystem::path& path, std::string_view bytes) {
  std::string temporary;
  if (std::error_code error = WriteBeside(path, bytes, temporary)) {
    return error;
  }
  // A link at the final name fails when one is there: of copies making it at once, one wins.
  const bool linked = link(temporary.c_str(), path.c_str()) == 0;
  // After a successful link the data stays under `path`, so the temporary name is dropped either
  // way.
  const std::error_code error = linked ? std::error_code() : LastError();
  (void)unlink(temporary.c_str());
  // The folder is synced only when the link was made, so that the new name lasts.
  return error ? error : SyncFolder(path, "created");
}

std::error_code ReplaceDurably(const std::filesystem::path& path, std::string_view bytes) {
  std::string temporary;
  if (std::error_code error = WriteBeside(path, bytes, temporary)) {
    return error;
  }
  // rename replaces `path` in one step: readers see the old file or the new one whole.
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const std::error_code error = LastError();
    (void)unlink(temporary.c_str());
    return error;
  }
  // A fault after the rename reports failure although the replacement stands.
  if (std::error_code error = Fault("replaced")) {
    return error;
  }
  return SyncFolder(path, "replaced folder synced");
}

std::error_code MoveAside(const std::filesystem::path& path, const std::filesystem::path& aside) {
  // rename replaces a file already at `aside`. Only the folder of `path` is synced afterwards.
  if (rename(path.c_str(), aside.c_str()) != 0) {
    return LastError();
  }
  return SyncFolder(path, "moved aside");
}

}  // namespace zufta::store
