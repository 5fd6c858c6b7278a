// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <system_error>

#include "statistics.h"

namespace zufta::window {

// What the player is told of the statistics: during play one line in the status bar, at the end
// of a run one line on standard error. Each failure names its cause.
class SaveReport {
 public:
  // After a fold; empty when there is nothing to say. That the numbers stay with the player, and
  // that the player's own file cannot be changed, are said once a run.
  [[nodiscard]] QString Notice(const store::Folded& folded, bool unreadable_at_start);
  // The journal did not take a tour: said once a run, as the tours are then counted in memory.
  [[nodiscard]] QString Journal(std::error_code error);
  // What the start found: lines of the journal that could not be read; empty when none.
  [[nodiscard]] static QString Damaged(std::int32_t lines);
  // "zufta: shared statistics not updated: the disk is full ...": a fold at the end of the run
  // that did not reach the machine-wide key; empty otherwise.
  [[nodiscard]] static QString ExitLine(const store::Folded& folded);

 private:
  bool told_own_only_ = false;
  bool told_own_kept_ = false;
  bool told_journal_ = false;
};

}  // namespace zufta::window
