// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's history as the statistics window shows it, read from the player's journal by the
// storage worker: a summary of every tour since the last reset, the totals of all time and of
// this run, the lines that could not be read, and the newest tours in full. Reading it again
// reads only what the journal gained since; a journal started anew is read from its beginning.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "journal.h"
#include "player_statistics.h"

namespace zufta::window {

// What the statistics window shows of the history, made on the worker and handed over whole.
struct HistoryView {
  std::uint64_t ticket = 0;     // the request it answers; 0 when the worker read it unasked
  std::int64_t utc_offset = 0;  // the clock the chart's days are on
  PlayerTotals all_time;
  PlayerTotals session;
  RateSeries series;
  std::vector<TourRecord> recent;  // newest first
  std::int32_t damaged = 0;
};

class PlayerHistory {
 public:
  static constexpr std::size_t kRecentTours = 100;

  // `seed`: the run's seed, which every tour of this run is dealt from (its deal's first number).
  explicit PlayerHistory(std::uint32_t seed) : seed_(seed) {}

  // Brings the history up to the journal's whole lines. Read from the beginning again: a journal
  // of another name or shorter than what was read (a reset, here or by another copy of the game).
  // A journal that is not there is an empty history.
  std::error_code Update(const std::filesystem::path& journal);
  // A tour of this run that the journal did not take: counted all the same.
  void AddApart(const TourRecord& tour);
  // The lines of the journal read whole by someone else (the load), each after its first, then
  // its name: the next Update goes on from there.
  void Take(const store::JournalLine& line, const store::LineAt& at);
  void Named(const std::string& id) { id_ = id; }

  // Every tour since the last reset, in the journal's order.
  [[nodiscard]] std::span<const TourSummary> Tours() const { return tours_; }
  [[nodiscard]] const PlayerTotals& AllTime() const { return all_time_; }
  [[nodiscard]] const PlayerTotals& Session() const { return session_; }
  // The newest tours in full, newest first, at most kRecentTours.
  [[nodiscard]] std::vector<TourRecord> Recent() const;
  // The lines that could not be read, each a tour lost and no more.
  [[nodiscard]] std::int32_t Damaged() const { return damaged_; }
  // Where the tours since the last reset begin in the journal.
  [[nodiscard]] std::uint64_t Start() const { return start_; }
  // The view for the window, its chart's days on a clock `utc_offset` seconds east of UTC.
  [[nodiscard]] std::shared_ptr<const HistoryView> View(std::int64_t utc_offset,
                                                        std::uint64_t ticket = 0) const;

 private:
  void Clear();

  std::uint32_t seed_;
  std::string id_;          // the journal's name as its first line gave it
  std::uint64_t end_ = 0;   // the end of the last whole line read
  std::uint64_t start_ = 0;
  std::vector<TourSummary> tours_;
  PlayerTotals all_time_;
  PlayerTotals session_;
  std::int32_t damaged_ = 0;
  std::deque<TourRecord> recent_;  // oldest first
  std::vector<TourRecord> apart_;  // this run's tours the journal did not take
};

}  // namespace zufta::window
