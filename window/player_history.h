// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's history as the statistics window shows it, read from the player's journal: a
// summary of every tour, the totals of all time and of this session, the lines that could not be
// read, and the newest tours in full. Reading it again reads only what the journal gained since;
// a journal started again is read from its beginning.

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "journal.h"
#include "player_statistics.h"

namespace zufta::window {

// Each whole line of the journal at `path` from byte `from` on, as Journal::Lines gives them
// (`visit` returns false to stop), read a megabyte at a time into one buffer: reading years of
// tours whole into a string of their size would cost more than the reading itself (the pages of a
// new block of tens of megabytes, and zeros written into them).
template <class Visit>
std::error_code ReadWholeLines(const std::filesystem::path& path, std::uint64_t from,
                               Visit&& visit) {
  std::ifstream in(path, std::ios::binary);
  if (!in || !in.seekg(static_cast<std::streamoff>(from))) {
    return std::make_error_code(std::errc::no_such_file_or_directory);
  }
  std::vector<char> buffer(std::size_t{1} << 20);
  std::size_t kept = 0;     // the start of a line the last chunk cut, moved to the front
  std::uint64_t at = from;  // where buffer[0] is in the journal
  while (in) {
    in.read(buffer.data() + kept, static_cast<std::streamsize>(buffer.size() - kept));
    const std::size_t filled = kept + static_cast<std::size_t>(in.gcount());
    const std::string_view bytes(buffer.data(), filled);
    std::size_t line = 0;
    for (std::size_t end = bytes.find('\n'); end != std::string_view::npos;
         end = bytes.find('\n', line)) {
      if (!visit(bytes.substr(line, end - line), at + line)) {
        return {};
      }
      line = end + 1;
    }
    kept = filled - line;
    std::memmove(buffer.data(), buffer.data() + line, kept);
    at += line;
    if (kept == buffer.size()) {
      buffer.resize(buffer.size() * 2);  // a line longer than the buffer: no journal's, but read
    }
  }
  return in.bad() ? std::make_error_code(std::errc::io_error) : std::error_code();
}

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
