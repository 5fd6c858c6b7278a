// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's history as the statistics window shows it, read from the player's journal: a
// summary of every tour, the totals of all time and of this session, the lines that could not be
// read, and the newest tours in full. Reading it again reads only what the journal gained since;
// a journal started again is read from its beginning.

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "journal.h"
#include "player_statistics.h"

namespace zufta::window {

class PlayerHistory {
 public:
  static constexpr std::size_t kRecentTours = 100;

  // Brings the history up to the journal's whole lines; `session_start` is the offset where this
  // run's tours begin. Read from the beginning again: a journal of another name or shorter than
  // what was read (a reset, here or by another copy of the game), or another session start.
  // A journal that is not there is an empty history.
  std::error_code Update(const store::Journal& journal, std::uint64_t session_start);

  // Every tour that could be read, in the journal's order.
  [[nodiscard]] std::span<const TourSummary> Tours() const { return tours_; }
  [[nodiscard]] const PlayerTotals& AllTime() const { return all_time_; }
  [[nodiscard]] const PlayerTotals& Session() const { return session_; }
  // The newest tours in full, newest first, at most kRecentTours.
  [[nodiscard]] const std::vector<TourRecord>& Recent() const { return recent_; }
  // The lines that could not be read, each a tour lost and no more.
  [[nodiscard]] std::int32_t Damaged() const { return damaged_; }
  // How far the journal has been read: the end of its last whole line.
  [[nodiscard]] std::uint64_t End() const { return end_; }
  [[nodiscard]] std::uint64_t SessionStart() const { return session_start_; }

 private:
  void Clear();
  [[nodiscard]] std::error_code ReadRecent(const store::Journal& journal);

  std::string id_;         // the journal's name as its first line gave it
  std::uint64_t end_ = 0;  // the end of the last whole line read
  std::uint64_t session_start_ = 0;
  std::vector<TourSummary> tours_;
  PlayerTotals all_time_;
  PlayerTotals session_;
  std::int32_t damaged_ = 0;
  // Where the lines of the newest tours begin, oldest first: they are read again in full once a
  // pass is over, so that the pass itself keeps a summary a line and nothing more.
  std::deque<std::uint64_t> recent_at_;
  std::vector<TourRecord> recent_;
};

}  // namespace zufta::window
