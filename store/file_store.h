// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The store on systems without a registry: a key kept as one file of the registry's export text
// (reg_text.h). Under the machine-wide root each level of the key's path but the last is a
// folder, and the last one the file:
//
//   <root>/Software/Tarvik Software/Zufta/Statistic.reg        the key and its values
//   <root>/Software/Tarvik Software/Zufta/Statistic.reg.lock   locked while a writer writes
//   <root>/Software/Tarvik Software/Zufta/Statistic.reg.new    the next file, written under it
//   <root>/Software/Tarvik Software/Zufta/Statistic.reg.bad    what could not be read, kept
//
// The root is shared by the machine's users (its group may write), so what lies below it is
// outside input: no link is followed there, only a regular file of at most kMaxRegTextSize
// bytes is read, and whatever stands in a writer's way (a file that cannot be read, a link, a
// pipe, a folder) is moved aside as NAME.bad, never followed; it replaces the one before, which
// moves on to NAME.bad.N where it is of a kind that cannot be replaced. A writer's new file is
// renamed over the old one after it and its folder reach the disk.
//
// A player's own store (kOwn) is the key's last level alone, a file in a root of its own that is
// private to the player and made when missing: $XDG_DATA_HOME/zufta/Statistic.reg.

#include <string>
#include <string_view>
#include <vector>

#include "store.h"

namespace zufta::store {

class FileStore final : public Store {
 public:
  enum class Kind { kShared, kOwn };

  // `key`: the key's path below the root, levels split by backslashes.
  FileStore(std::string root, std::string_view key, Kind kind);

  [[nodiscard]] std::error_code Read(Values& values) override;
  [[nodiscard]] std::error_code UpdateThen(const std::function<bool(Values&)>& change,
                                           const std::function<void()>& after) override;
  [[nodiscard]] std::error_code Remove() override;
  [[nodiscard]] std::string KeptAside() const override { return kept_aside_; }

  [[nodiscard]] std::string FilePath() const;

 private:
  std::string root_;
  std::vector<std::string> folders_;
  std::string file_;
  std::string key_;
  Kind kind_;
  std::string kept_aside_;
};

}  // namespace zufta::store
