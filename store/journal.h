// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's journal: every tour the player decided, one line a tour, appended durably before
// the outcome shows and never rewritten (but by a reset, which starts a journal of a new name).
// The machine-wide store takes from it by folding (statistics.h). One text file, the same on
// every system:
//
//   Zufta journal 1 5f0c2a9e81b4d7f3
//   tour 2026-12-14T10:31:07Z deal=1765707000-118 you=10H,6S,7C computer=AS,9D
//   moves=t16P:0.192236,0.752412,0.055352/0.310832,0.689168,0 hint=0 outcome=lost carry
//   2026-12-14T10:30:00Z tours=12 wins=5 losses=6 from=own:13,5,6,12,5,6
//
// The first line names the journal: the machine-wide store remembers how far it has taken each
// journal by that name. A "tour" line holds the time (UTC), the deal (the run's seed and the
// draws before the tour: `zufta-sim trace --deal` deals it again), the cards of each side in the
// order dealt (rank 6 7 8 9 10 J Q K A, suit S H D C), the player's decisions, whether the hint
// was on, and the outcome for the player. A decision, made where both moves were open, is the
// move made (t or p) at a score, the better move (T or P), then the chances of a take and of a
// pass, each win, loss, tie, in millionths. A "carry" line brings in numbers kept by an older
// version, once. Keys a reader does not know are skipped; a line it cannot read is damaged and
// counts nothing.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "game.h"
#include "store.h"
#include "tour_record.h"

namespace zufta::store {

// One line of a journal, as read.
struct JournalLine {
  enum class Kind { kHeader, kTour, kCarry, kBlank, kDamaged } kind = Kind::kDamaged;
  TourRecord tour;        // kTour
  Tally carried;          // kCarry
  std::string_view from;  // kCarry: what the numbers were taken from
  std::string_view id;    // kHeader
};

[[nodiscard]] JournalLine ReadJournalLine(std::string_view line);
// The line of a tour or a carry, '\n' at its end.
[[nodiscard]] std::string TourLine(const TourRecord& tour);
[[nodiscard]] std::string CarryLine(std::int64_t time, const Tally& carried, std::string_view from);
[[nodiscard]] std::string HeaderLine(std::string_view id);

// "1765707000-118": the deal, short enough to read out and type.
[[nodiscard]] std::string DealText(std::uint32_t seed, std::uint64_t draws);
[[nodiscard]] bool ReadDeal(std::string_view text, std::uint32_t& seed, std::uint64_t& draws);
// "10H", "AS"; and back, either case.
[[nodiscard]] std::string CardText(Card card);
[[nodiscard]] std::optional<Card> ReadCard(std::string_view text);
// "2026-12-14T10:31:07Z"
[[nodiscard]] std::string TimeText(std::int64_t time);

// What a journal holds from a byte offset on: the tally of its tours and carries, where its last
// whole line ends (a line still being written is left for later), and the lines that could not
// be read.
struct JournalPart {
  Tally tally;
  std::uint64_t end = 0;
  std::int32_t damaged = 0;
};

class Journal {
 public:
  explicit Journal(std::filesystem::path path) : path_(std::move(path)) {}

  // Reads the journal's name, making the journal first when there is none.
  [[nodiscard]] std::error_code Open();
  // Starts the journal again, empty, under a new name: the one time it is written whole.
  [[nodiscard]] std::error_code Reset();
  // Where the lines written from now on begin: the end of its last whole line.
  [[nodiscard]] std::uint64_t End() const;
  [[nodiscard]] const std::string& Id() const { return id_; }
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

  // Appends one line and returns once it is on the disk; a journal taken away meanwhile is made
  // anew, under a new name.
  [[nodiscard]] std::error_code Append(std::string_view line);
  // Appends the carry, unless the journal holds one from the same `from` already: once, however
  // many copies of the player's game try at once.
  [[nodiscard]] std::error_code CarryOnce(std::int64_t time, const Tally& carried,
                                          std::string_view from) const;
  [[nodiscard]] std::error_code Sum(std::uint64_t offset, JournalPart& part) const;
  // Every line from `offset` on, whole ones alone; `visit` returns false to stop.
  template <class Visit>
  std::error_code Lines(std::uint64_t offset, Visit&& visit) const;

 private:
  [[nodiscard]] std::error_code ReadFrom(std::uint64_t offset, std::string& bytes) const;

  std::filesystem::path path_;
  std::string id_;
};

template <class Visit>
std::error_code Journal::Lines(std::uint64_t offset, Visit&& visit) const {
  std::string bytes;
  if (const std::error_code error = ReadFrom(offset, bytes)) {
    return error;
  }
  for (std::string_view rest = bytes; rest.find('\n') != std::string_view::npos;) {
    const std::size_t end = rest.find('\n');
    if (!visit(rest.substr(0, end), offset)) {
      break;
    }
    offset += end + 1;
    rest.remove_prefix(end + 1);
  }
  return {};
}

// --- What the system does for the journal (system_store_*.cpp)

// Appends `bytes` to the file, which must be there, and returns once they are on the disk. Writers
// of one file take turns on a lock of it, waited for briefly: each is a copy of the same player's
// game, done in milliseconds; past the wait the append goes on, as one append is not cut into by
// another. A line left unfinished by a crash is ended first. `under_lock` runs first, with the lock
// held, and returns false to append nothing.
[[nodiscard]] std::error_code AppendDurably(const std::filesystem::path& path,
                                            std::string_view bytes,
                                            const std::function<bool()>& under_lock = {});
// Makes the file holding `bytes`, on the disk, with its folder when missing (private to the
// player), unless one is there: that one is left as it is.
[[nodiscard]] std::error_code CreateDurably(const std::filesystem::path& path,
                                            std::string_view bytes);

}  // namespace zufta::store
