// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <filesystem>
#include <system_error>

#include "statistics.h"

namespace zufta::window {

// What the player is told of the statistics: during play one line in the status bar, at the end
// of a run one line on standard error. Each failure names its cause; each cause is said once a
// run where it would otherwise be said at every tour.
class SaveReport {
 public:
  // After a fold; empty when there is nothing to say. That the numbers stay with the player, and
  // that the player's own file cannot be changed, are said once a run.
  [[nodiscard]] QString Notice(const store::Folded& folded, bool unreadable_at_start);
  // The journal refused a tour (`taken` false: counted apart, in this run alone), or reported a
  // failure after taking it; once a cause. Empty without an error.
  [[nodiscard]] QString Journal(std::error_code error, bool taken);
  // The journal did not hold what the machine-wide store had taken from it: once a run.
  [[nodiscard]] QString Moved();
  // What the start found: lines of the journal that could not be read; empty when none.
  [[nodiscard]] static QString Damaged(std::int32_t lines);
  // A file that was no journal, moved aside for a look by hand.
  [[nodiscard]] static QString KeptAside(const std::filesystem::path& aside);
  // The journal did not take the reset.
  [[nodiscard]] static QString NotReset(std::error_code error);
  // A reset waits to be carried out: for the machine-wide key's lock (`machine`), or else the
  // journal's.
  [[nodiscard]] static QString ResetWaits(std::error_code machine);
  // A fold that had failed went through.
  [[nodiscard]] static QString CaughtUp();
  // "zufta: shared statistics not updated: the disk is full ...": the last fold of a run that did
  // not reach the machine-wide key, and the tours it leaves uncounted (`lost`: those the journal
  // did not take either); empty when nothing is to be said.
  [[nodiscard]] static QString ExitLine(const store::Folded& folded, const Tally& lost = {});

 private:
  bool told_own_only_ = false;
  bool told_own_kept_ = false;
  bool told_moved_ = false;
  std::error_code told_journal_;
};

}  // namespace zufta::window
