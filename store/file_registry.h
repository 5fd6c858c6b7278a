#pragma once

// The registry's model kept in files, for systems without a registry. Under the machine-wide
// root each level of a key path but the last is a folder and the last is a file in the
// registry's export text (reg_file.h):
//
//   <root>/Software/Tarvik Software/Zufta/Statistic.reg        the key and its values
//   <root>/Software/Tarvik Software/Zufta/Statistic.reg.lock   held while a writer saves
//   <root>/Software/Tarvik Software/Zufta/Statistic.reg.bad    a file that could not be read
//
// The root is shared by the machine's users, so what lies below it is outside input: no link
// is followed there, only a regular file of at most kMaxRegFileSize bytes is read, and a file
// this store cannot read is kept aside, never overwritten.

#include <QString>
#include <chrono>
#include <memory>
#include <string_view>

#include "registry.h"

namespace zufta::store {

class FileRegistry final : public Registry {
 public:
  // Long enough for any writer that is alive to finish; short enough that a copy of the game
  // stopped in the middle of a save cannot keep another from closing.
  static constexpr std::chrono::milliseconds kLockWait{3000};

  // The root must exist; the levels of a key below it are created as needed. CreateKey fails
  // when another writer holds the key for longer than `lock_wait`.
  explicit FileRegistry(QString root, std::chrono::milliseconds lock_wait = kLockWait);

  // Holds the key's lock until the key is destroyed. The values reach the file at Flush, or at
  // the key's destruction when they were set after the last Flush. A key path with an empty
  // level, a "." or ".." level or a '/' is refused, as is a link anywhere below the root.
  std::unique_ptr<Key> CreateKey(std::string_view path) override;
  // Reads the file once, without a lock: writers replace it whole, never change it in place.
  std::unique_ptr<Key> OpenKey(std::string_view path) override;

  // Where the key's file lives; empty for a path that cannot name a key.
  [[nodiscard]] QString KeyFilePath(std::string_view path) const;

 private:
  QString root_;
  std::chrono::milliseconds lock_wait_;
};

// ZUFTA_STORE_ROOT as the build was configured, /var/games/zufta unless set otherwise.
[[nodiscard]] QString DefaultStoreRoot();

}  // namespace zufta::store
