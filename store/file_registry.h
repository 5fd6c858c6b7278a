// SPDX-License-Identifier: GPL-3.0-or-later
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
//
// A player's own store (Kind::kOwn) keeps the key's last level alone as a file in its root,
// private to the player, for a player who may not write the machine-wide one:
//
//   $XDG_DATA_HOME/zufta/Statistic.reg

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

  enum class Kind {
    kShared,  // the machine-wide root, which must exist; a key's levels are folders below it
    kOwn,     // one player's root, made when missing; a key is a file of its last level's name
  };

  // CreateKey fails when another writer holds the key for longer than `lock_wait`.
  explicit FileRegistry(QString root, std::chrono::milliseconds lock_wait = kLockWait,
                        Kind kind = Kind::kShared);

  // Holds the key's lock until the key is destroyed. The values reach the file at Flush, or at
  // the key's destruction when they were set after the last Flush. A key path with an empty
  // level, a "." or ".." level or a '/' is refused, as is a link anywhere below the root.
  std::unique_ptr<Key> CreateKey(std::string_view path, std::error_code& error) override;
  // Reads the file once, without a lock: writers replace it whole, never change it in place. A
  // file that is there but cannot be read or is not a registry export gives an error other than
  // no_such_file_or_directory.
  std::unique_ptr<Key> OpenKey(std::string_view path, std::error_code& error) override;

  // Where the key's file lives; empty for a path that cannot name a key.
  [[nodiscard]] QString KeyFilePath(std::string_view path) const;

 private:
  QString root_;
  std::chrono::milliseconds lock_wait_;
  Kind kind_;
};

// ZUFTA_STORE_ROOT as the build was configured, /var/games/zufta unless set otherwise.
[[nodiscard]] QString DefaultStoreRoot();
// The player's own store: "zufta" in $XDG_DATA_HOME, or in ~/.local/share when it is unset.
[[nodiscard]] QString OwnStoreRoot();

}  // namespace zufta::store
