// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

#include "posix_calls.h"
#include "reg_text.h"

namespace zufta::store {

namespace {

using posix::Fd;
using posix::LastError;

// The modes of what the store makes, whatever the umask. The machine-wide store is shared with
// its folder's group, which the set-group-id bit hands on to all below; everyone may read the
// numbers, only the group take the lock. A player's own store is theirs alone.
struct Modes {
  mode_t folder;
  mode_t file;
  mode_t lock;
};
constexpr Modes kShared{02775, 0664, 0660};
constexpr Modes kOwn{0700, 0600, 0600};

constexpr int kNoFollow = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

enum class Found { kRead, kMissing, kUnreadable };

// The key's file, when it is a regular file of at most the cap: looked at before it is opened
// (opening a device or a pipe can act on it) and again after (it may have been swapped).
Found ReadFile(int dir, const std::string& name, std::string& bytes, std::error_code& error) {
  const auto refuse = [&error](std::errc why) {
    error = std::make_error_code(why);
    return Found::kUnreadable;
  };
  struct stat info {};
  if (fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    error = LastError();
    return errno == ENOENT ? Found::kMissing : Found::kUnreadable;
  }
  if (!S_ISREG(info.st_mode)) {
    return refuse(S_ISLNK(info.st_mode) ? std::errc::too_many_symbolic_link_levels
                                        : std::errc::invalid_argument);
  }
  const Fd fd(openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | kNoFollow));
  if (!fd.valid()) {
    error = LastError();
    return errno == ENOENT ? Found::kMissing : Found::kUnreadable;
  }
  if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return refuse(std::errc::invalid_argument);
  }
  bytes.resize(kMaxRegTextSize + 1);  // one byte more tells a file that is too big
  std::size_t got = 0;
  for (ssize_t n = 1; n > 0 && got < bytes.size(); got += static_cast<std::size_t>(n)) {
    while ((n = read(fd.get(), bytes.data() + got, bytes.size() - got)) < 0 && errno == EINTR) {
    }
    if (n < 0) {
      error = LastError();
      return Found::kUnreadable;
    }
  }
  bytes.resize(got);
  if (got > kMaxRegTextSize) {
    error = std::make_error_code(std::errc::file_too_large);
    return Found::kUnreadable;
  }
  return Found::kRead;
}

std::error_code KeepAside(int folder, const std::string& name, std::string& kept_aside) {
  const std::string aside = name + ".bad";
  if (renameat(folder, name.c_str(), folder, aside.c_str()) != 0) {
    // An older one that a rename cannot replace (a folder where a file goes, a file where a
    // folder goes, a folder with something in it) moves on to a free name first, so that nothing
    // planted at the .bad name stops the writers for good.
    if (errno != EISDIR && errno != ENOTDIR && errno != ENOTEMPTY && errno != EEXIST) {
      return LastError();
    }
    for (int n = 1; renameat2(folder, aside.c_str(), folder,
                              (aside + "." + std::to_string(n)).c_str(), RENAME_NOREPLACE) != 0;
         ++n) {
      if (errno != EEXIST) {
        return LastError();
      }
    }
    if (renameat(folder, name.c_str(), folder, aside.c_str()) != 0) {
      return LastError();
    }
  }
  kept_aside = aside;
  return fsync(folder) == 0 ? std::error_code() : LastError();
}

Fd OpenFolder(const std::string& root, const std::vector<std::string>& folders, bool own,
              bool create, std::string& kept_aside, std::error_code& error) {
  const Modes& modes = own ? kOwn : kShared;
  if (create && own) {
    // The player's own folders, links and all; made private as XDG_DATA_HOME itself is. Should
    // this fail, the open below says why.
    std::error_code ignored;
    if (std::filesystem::create_directories(root, ignored)) {
      (void)chmod(root.c_str(), modes.folder);
    }
  }
  // The root is the machine's configuration: a link there is followed.
  Fd folder(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (std::size_t i = 0; folder.valid() && i < folders.size(); ++i) {
    const char* name = folders[i].c_str();
    Fd next(openat(folder.get(), name, O_RDONLY | O_DIRECTORY | kNoFollow));
    if (!next.valid() && create && (errno == ELOOP || errno == ENOTDIR)) {
      // A link or a file in place of the folder goes aside, and the folder is made anew.
      if ((error = KeepAside(folder.get(), folders[i], kept_aside))) {
        return Fd();
      }
      errno = ENOENT;
    }
    if (!next.valid() && create && errno == ENOENT) {
      if (mkdirat(folder.get(), name, modes.folder) != 0 && errno != EEXIST) {
        error = LastError();
        return Fd();
      }
      next = Fd(openat(folder.get(), name, O_RDONLY | O_DIRECTORY | kNoFollow));
      // mkdir applies the umask and drops the set-group-id bit of the mode it is given.
      (void)fchmod(next.get(), modes.folder);
      (void)fsync(folder.get());
    }
    folder = std::move(next);
  }
  if (!folder.valid()) {
    error = LastError();
  }
  return folder;
}

Fd Lock(int folder, const std::string& name, bool own, std::string& kept_aside,
        std::error_code& error) {
  const mode_t mode = own ? kOwn.lock : kShared.lock;
  Fd lock;
  for (int round = 0; round < 3 && !lock.valid(); ++round) {
    Fd fd(openat(folder, name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NONBLOCK | kNoFollow, mode));
    if (fd.valid()) {
      (void)fchmod(fd.get(), mode);  // past the umask
      lock = std::move(fd);
      break;
    }
    if (errno != EEXIST) {
      error = LastError();
      return Fd();
    }
    fd = Fd(openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | kNoFollow));
    struct stat info {};
    if (fd.valid() && fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode)) {
      lock = std::move(fd);
    } else if (!fd.valid() && errno != ELOOP && errno != ENOENT) {
      error = LastError();
      return Fd();
    } else if ((fd.valid() || errno == ELOOP) && (error = KeepAside(folder, name, kept_aside))) {
      return Fd();  // a link, a pipe or a folder, which no writer can be holding, would not go
    }
  }
  if (!lock.valid()) {
    error = std::make_error_code(std::errc::resource_unavailable_try_again);
    return Fd();
  }
  // Polled, so the wait needs nothing of the process but this thread: the kernel drops the lock
  // of a writer that dies, and a live one holds it for milliseconds.
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  while (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error = LastError();
      return Fd();
    }
    if (std::chrono::steady_clock::now() >= deadline || WaitGivenUp()) {
      error = std::make_error_code(std::errc::timed_out);
      return Fd();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return lock;
}

}  // namespace

FileStore::FileStore(std::string root, std::string_view key, Kind kind)
    : root_(std::move(root)), key_(key), kind_(kind) {
  for (std::size_t end = 0; end != std::string_view::npos; key.remove_prefix(end + 1)) {
    end = key.find('\\');
    folders_.emplace_back(key.substr(0, end));
  }
  file_ = folders_.back() + ".reg";
  folders_.pop_back();
  if (kind_ == Kind::kOwn) {
    folders_.clear();
  }
}

std::string FileStore::FilePath() const {
  std::filesystem::path path = root_;
  for (const std::string& folder : folders_) {
    path /= folder;
  }
  return path / file_;
}

std::error_code FileStore::Read(Values& values) {
  std::error_code error;
  const Fd folder = OpenFolder(root_, folders_, kind_ == Kind::kOwn, false, kept_aside_, error);
  std::string bytes;
  if (!folder.valid() || ReadFile(folder.get(), file_, bytes, error) != Found::kRead) {
    return error;
  }
  const std::optional<RegText> text = ParseRegText(bytes);
  if (!text) {
    return std::make_error_code(std::errc::illegal_byte_sequence);  // not a registry export
  }
  values = ValuesOf(*text);
  values.exists = true;
  return {};
}

std::error_code FileStore::UpdateThen(const std::function<bool(Values&)>& change,
                                      const std::function<void()>& after) {
  kept_aside_.clear();
  std::error_code error;
  const Fd folder = OpenFolder(root_, folders_, kind_ == Kind::kOwn, true, kept_aside_, error);
  const Fd lock = folder.valid()
                      ? Lock(folder.get(), file_ + ".lock", kind_ == Kind::kOwn, kept_aside_, error)
                      : Fd();
  if (!lock.valid()) {
    return error;
  }
  if ((error = Fault("locked"))) {
    return error;
  }
  std::string bytes;
  std::optional<RegText> text;
  const Found found = ReadFile(folder.get(), file_, bytes, error);
  if (found == Found::kRead) {
    text = ParseRegText(bytes);
  }
  Values values;
  if (text) {
    values = ValuesOf(*text);
    values.exists = true;
  }
  if (!change(values)) {
    return {};
  }
  if (found != Found::kMissing && !text) {
    // Unreadable: kept for recovery by hand rather than lost.
    if ((error = KeepAside(folder.get(), file_, kept_aside_))) {
      return error;
    }
  }
  if (!text) {
    text.emplace();
  }
  Apply(*text, values);
  bytes = Serialize(*text, key_);
  if (bytes.size() > kMaxRegTextSize) {
    return std::make_error_code(std::errc::file_too_large);  // the next read would refuse it
  }
  // One name for the next file serves every writer: only the lock's holder writes it.
  const std::string next = file_ + ".new";
  if (unlinkat(folder.get(), next.c_str(), 0) != 0 && errno != ENOENT) {
    if (errno != EISDIR) {
      return LastError();
    }
    // A folder, which no writer makes, goes aside as anything else in the way does; the name
    // of an unreadable key kept aside before stays the one told.
    std::string aside;
    if ((error = KeepAside(folder.get(), next, aside))) {
      return error;
    }
    kept_aside_ = kept_aside_.empty() ? aside : kept_aside_;
  }
  const mode_t mode = kind_ == Kind::kOwn ? kOwn.file : kShared.file;
  const Fd fd(openat(folder.get(), next.c_str(), O_WRONLY | O_CREAT | O_EXCL | kNoFollow, mode));
  if (!fd.valid()) {
    return LastError();
  }
  (void)fchmod(fd.get(), mode);  // past the umask
  if ((error = posix::WriteAll(fd.get(), bytes, "write")) || (error = Fault("written")) ||
      (error = posix::Sync(fd.get(), "synced"))) {
    return error;
  }
  if (renameat(folder.get(), next.c_str(), folder.get(), file_.c_str()) != 0) {
    return LastError();
  }
  // The rename has made the change, whatever is said of it after: what it counted is recorded
  // in it beside the counts, so a writer that takes it for a failure counts nothing twice.
  if ((error = Fault("renamed"))) {
    return error;
  }
  if (after) {
    after();
  }
  return posix::Sync(folder.get(), "folder synced");
}

std::error_code FileStore::Remove() {
  std::error_code error;
  const Fd folder = OpenFolder(root_, folders_, kind_ == Kind::kOwn, false, kept_aside_, error);
  if (!folder.valid()) {
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
  }
  const Fd lock = Lock(folder.get(), file_ + ".lock", kind_ == Kind::kOwn, kept_aside_, error);
  if (!lock.valid()) {
    return error;
  }
  if (unlinkat(folder.get(), file_.c_str(), 0) != 0 && errno != ENOENT) {
    return LastError();
  }
  return fsync(folder.get()) == 0 ? std::error_code() : LastError();
}

}  // namespace zufta::store
