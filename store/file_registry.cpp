// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_registry.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reg_file.h"
#include "safe_files.h"

namespace zufta::store {
namespace {

// The levels of a key path; empty when one of them cannot be a file name of its own.
std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> levels;
  for (;;) {
    const std::size_t end = path.find('\\');
    const std::string_view level = path.substr(0, end);
    if (level.empty() || level == "." || level == ".." ||
        level.find_first_of(std::string_view("/\0\n\r", 4)) != std::string_view::npos) {
      return {};
    }
    levels.emplace_back(level);
    if (end == std::string_view::npos) {
      return levels;
    }
    path.remove_prefix(end + 1);
  }
}

struct KeyLocation {
  UniqueFd folder;  // the folder of the key's last level
  std::string file_name;
};

std::optional<KeyLocation> Locate(const QString& root, std::string_view path, bool create,
                                  FileRegistry::Kind kind, std::error_code& error) {
  const std::vector<std::string> levels = SplitKeyPath(path);
  if (levels.empty()) {
    error = std::make_error_code(std::errc::invalid_argument);  // cannot name a key
    return std::nullopt;
  }
  const bool own = kind == FileRegistry::Kind::kOwn;
  if (own && create && !QDir(root).exists()) {
    // The player's own folders, links and all; made private like XDG_DATA_HOME itself. Qt does
    // not say why mkpath failed; the open below does.
    (void)QDir().mkpath(root);
    (void)QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  UniqueFd folder = OpenRootFolder(QFile::encodeName(root).toStdString(), error);
  for (std::size_t i = 0; !own && folder.valid() && i + 1 < levels.size(); ++i) {
    folder = OpenFolder(folder.get(), levels[i], create, error);
  }
  if (!folder.valid()) {
    return std::nullopt;
  }
  return KeyLocation{std::move(folder), levels.back() + ".reg"};
}

class FileKey final : public Key {
 public:
  // Opened for reading only.
  explicit FileKey(RegFile file) : file_(std::move(file)) {}

  // Opened for writing, with the lock held. `keep_aside`: what stands at the file's name could
  // not be read and is to be kept under another name before the first write replaces it.
  FileKey(KeyLocation location, UniqueFd lock, RegFile file, std::string key_path, bool exists,
          bool keep_aside, mode_t mode)
      : file_(std::move(file)),
        location_(std::move(location)),
        lock_(std::move(lock)),
        key_path_(std::move(key_path)),
        mode_(mode),
        writable_(true),
        created_(!exists || keep_aside),
        keep_aside_(keep_aside),
        // A created key exists from then on, values or not, as a key of the registry does.
        dirty_(!exists || keep_aside) {}

  ~FileKey() override {
    if (dirty_) {
      (void)Write();
    }
  }

  FileKey(const FileKey&) = delete;
  FileKey& operator=(const FileKey&) = delete;

  bool QueryValue(std::string_view name, std::uint32_t& value) override {
    const std::optional<std::uint32_t> found = QueryDword(file_, name);
    if (found) {
      value = *found;
    }
    return found.has_value();
  }

  bool SetValue(std::string_view name, std::uint32_t value) override {
    if (!writable_ || !SetDword(file_, name, value)) {
      return false;
    }
    set_names_.emplace_back(name);
    dirty_ = true;
    return true;
  }

  std::error_code Flush() override { return dirty_ ? Write() : std::error_code(); }

  [[nodiscard]] bool Created() const override { return created_; }
  [[nodiscard]] std::string KeptAside() const override { return kept_aside_; }

  // Under the lock this key holds, so that no save of another writer is cut in two; the lock
  // file stays. What could not be read is kept aside rather than lost.
  std::error_code Remove() override {
    if (!writable_) {
      return std::make_error_code(std::errc::bad_file_descriptor);
    }
    dirty_ = false;
    writable_ = false;
    const int folder = location_.folder.get();
    if (keep_aside_) {
      return KeepAside(folder, location_.file_name, true, kept_aside_);
    }
    if (unlinkat(folder, location_.file_name.c_str(), 0) != 0 && errno != ENOENT) {
      return {errno, std::generic_category()};
    }
    return fsync(folder) == 0 ? std::error_code() : std::error_code(errno, std::generic_category());
  }

 private:
  std::error_code Write() {
    dirty_ = false;
    std::string bytes = SerializeRegFile(file_, key_path_);
    if (bytes.size() > kMaxRegFileSize) {
      // Too big for the next start to read: the old file is kept whole beside the new one,
      // which holds only what was set through this key.
      RegFile own;
      for (const std::string& name : set_names_) {
        if (const auto value = QueryDword(file_, name)) {
          (void)SetDword(own, name, *value);
        }
      }
      bytes = SerializeRegFile(own, key_path_);
      keep_aside_ = true;
    }
    if (keep_aside_) {
      if (const std::error_code error =
              KeepAside(location_.folder.get(), location_.file_name, false, kept_aside_)) {
        return error;
      }
      keep_aside_ = false;
    }
    return ReplaceFile(location_.folder.get(), location_.file_name, bytes, mode_);
  }

  RegFile file_;
  KeyLocation location_;
  UniqueFd lock_;
  std::string key_path_;
  mode_t mode_ = kFileMode;
  std::vector<std::string> set_names_;
  std::string kept_aside_;
  bool writable_ = false;
  bool created_ = false;
  bool keep_aside_ = false;
  bool dirty_ = false;
};

}  // namespace

FileRegistry::FileRegistry(QString root, std::chrono::milliseconds lock_wait, Kind kind)
    : root_(std::move(root)), lock_wait_(lock_wait), kind_(kind) {}

std::unique_ptr<Key> FileRegistry::CreateKey(std::string_view path, std::error_code& error) {
  const Modes& modes = kind_ == Kind::kOwn ? kPrivateModes : kSharedModes;
  std::optional<KeyLocation> location = Locate(root_, path, true, kind_, error);
  if (!location) {
    return nullptr;
  }
  UniqueFd lock = LockFile(location->folder.get(), location->file_name + ".lock", lock_wait_,
                           error, modes.lock);
  if (!lock.valid()) {
    return nullptr;
  }
  std::string bytes;
  RegFile file;
  bool exists = true;
  bool keep_aside = false;
  std::error_code unread;
  switch (ReadSmallFile(location->folder.get(), location->file_name, kMaxRegFileSize, bytes,
                        unread)) {
    case ReadResult::kMissing:
      exists = false;
      break;
    case ReadResult::kLink:  // planted: never followed, moved aside like an unreadable file
    case ReadResult::kRefused:
      keep_aside = true;
      break;
    case ReadResult::kRead:
      if (std::optional<RegFile> parsed = ParseRegFile(bytes)) {
        file = std::move(*parsed);
      } else {
        keep_aside = true;
      }
      break;
  }
  error.clear();
  return std::make_unique<FileKey>(std::move(*location), std::move(lock), std::move(file),
                                   std::string(path), exists, keep_aside, modes.file);
}

std::unique_ptr<Key> FileRegistry::OpenKey(std::string_view path, std::error_code& error) {
  const std::optional<KeyLocation> location = Locate(root_, path, false, kind_, error);
  if (!location) {
    return nullptr;
  }
  std::string bytes;
  if (ReadSmallFile(location->folder.get(), location->file_name, kMaxRegFileSize, bytes, error) !=
      ReadResult::kRead) {
    return nullptr;
  }
  std::optional<RegFile> file = ParseRegFile(bytes);
  if (!file) {
    error = std::make_error_code(std::errc::illegal_byte_sequence);  // not a registry export
    return nullptr;
  }
  return std::make_unique<FileKey>(std::move(*file));
}

QString FileRegistry::KeyFilePath(std::string_view path) const {
  const std::vector<std::string> levels = SplitKeyPath(path);
  if (levels.empty()) {
    return {};
  }
  QString file = root_;
  for (std::size_t i = kind_ == Kind::kOwn ? levels.size() - 1 : 0; i < levels.size(); ++i) {
    file += QLatin1Char('/') + QFile::decodeName(QByteArray::fromStdString(levels[i]));
  }
  return file + QStringLiteral(".reg");
}

QString DefaultStoreRoot() {
  return QString::fromUtf8(ZUFTA_STORE_ROOT);
}

QString OwnStoreRoot() {
  // An unset, empty or relative XDG_DATA_HOME is to be ignored.
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (!QDir::isAbsolutePath(data)) {
    data = QDir::homePath() + QStringLiteral("/.local/share");
  }
  return data + QStringLiteral("/zufta");
}

}  // namespace zufta::store
