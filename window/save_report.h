// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <system_error>

#include "statistics.h"

namespace zufta::window {

// What the player is told of the saves: during play one line in the status bar, at the end of a
// run one line on standard error. Each failure names its cause.
class SaveReport {
 public:
  // The status bar's notice after a save during play; empty when there is nothing to say. That
  // the numbers go to the player alone is said once a run.
  [[nodiscard]] QString Notice(const store::SaveResult& result);
  // The notice for a store found unreadable at start, once the save that follows has kept it
  // aside (or failed to).
  [[nodiscard]] static QString Unreadable(const store::SaveResult& result);
  // "zufta: statistics not saved: the disk is full": a save at the end of the run that did not
  // reach the machine-wide key; empty otherwise.
  [[nodiscard]] static QString ExitLine(const store::SaveResult& result);

 private:
  bool told_own_only_ = false;
};

}  // namespace zufta::window
