// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's journal: every tour the player decided, one line a tour, appended durably before
// the outcome shows. The machine-wide store takes from it by folding (statistics.h). One text
// file, the same on every system:
//
//   Zufta journal 1 5f0c2a9e81b4d7f3
//   tour 2026-12-14T10:31:07Z deal=1765707000-118 you=10H,6S,7C computer=AS,9D
//     moves=t16P:192236,752412,55352/310832,689168,0 hint=0 outcome=lost          (one line)
//   carry 2026-12-14T10:30:00Z tours=12 wins=5 losses=6 from=own:13,5,6,12,5,6
//   reset 2026-12-14T11:00:00Z machine=1
//
// The first line names the journal: the machine-wide store remembers how far it has taken each
// journal by that name. A "tour" line holds the time (UTC), the deal (the run's seed and the
// draws before the tour: `zufta-sim trace --deal` deals it again), the cards of each side in the
// order dealt (rank 6 7 8 9 10 J Q K A, suit S H D C), the player's decisions, whether the hint
// was on, and the outcome for the player. A decision, made where both moves were open, is the
// move made (t or p) at a score, the better move (T or P), then the chances of a take and of a
// pass, each win, loss, tie, in millionths. A "carry" line brings in numbers kept by an older
// version, once. A "reset" line is the player's reset of the statistics: what comes before it is
// no longer the player's history, and with machine=1 the machine-wide numbers start again there.
// Once the machine-wide store has taken it, the journal is written anew under a name derived
// from the old one, beginning with the reset line and "from=<the old name>".
//
// Lines end with LF (CRLF is read too). A line a failed write left unfinished is ended by the
// next append with "#": a line whose last character is '#' counts nothing. Keys a reader does not
// know are skipped; a line it cannot read is damaged and counts nothing.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "game.h"
#include "tour_record.h"

namespace zufta::store {

// --- Lines

struct JournalLine {
  enum class Kind : std::uint8_t { kHeader, kTour, kCarry, kReset, kBlank, kDamaged };
  Kind kind = Kind::kDamaged;
  std::int64_t time = 0;  // kTour, kCarry, kReset
  TourRecord tour;        // kTour
  Tally carried;          // kCarry
  bool machine = false;   // kReset: the machine-wide numbers start again too
  // kHeader: the journal's name; kReset: the journal this one was started from, or empty.
  std::string_view id;
  std::string_view from;  // kCarry: what the numbers were taken from
};

[[nodiscard]] JournalLine ReadJournalLine(std::string_view line);
// Each line with '\n' at its end.
[[nodiscard]] std::string HeaderLine(std::string_view id);
[[nodiscard]] std::string TourLine(const TourRecord& tour);
[[nodiscard]] std::string CarryLine(std::int64_t time, const Tally& carried, std::string_view from);
[[nodiscard]] std::string ResetLine(std::int64_t time, bool machine, std::string_view from = {});

// "won", "lost", "tie": the outcome for the player, as the journal and the CSV write it.
[[nodiscard]] std::string_view OutcomeWord(Outcome outcome);
// "1765707000-118": the deal, short enough to read out and type.
[[nodiscard]] std::string DealText(std::uint32_t seed, std::uint64_t draws);
[[nodiscard]] bool ReadDeal(std::string_view text, std::uint32_t& seed, std::uint64_t& draws);
// "10H", "AS"; and back, either case.
[[nodiscard]] std::string CardText(Card card);
[[nodiscard]] std::optional<Card> ReadCard(std::string_view text);
// The cards of a hand in the order dealt, "10H,6S,7C" with ',' as the separator.
[[nodiscard]] std::string CardsText(const Hand& hand, char separator);
// "2026-12-14T10:31:07Z"; a year past 9999 has more digits.
[[nodiscard]] std::string TimeText(std::int64_t time);
// FNV-1a, 64 bits: what a mark remembers of the line it stops after.
[[nodiscard]] std::uint64_t Digest(std::string_view bytes);

// --- Errors of the journal, besides the system's

enum class JournalError {
  kNotAFile = 1,  // a folder, a device, a pipe or a link stands at the journal's name
  kNoHeader,      // the file's first line does not name a journal
};
[[nodiscard]] const std::error_category& JournalCategory();
[[nodiscard]] std::error_code make_error_code(JournalError error);

// --- The file (each system's own: system_store_*.cpp)

// The journal's file, opened as a regular file alone: nothing at its name is followed (a link),
// waited on (a pipe) or acted on (a device). Closed with the object.
class JournalFile {
 public:
  JournalFile() = default;
  JournalFile(JournalFile&& other) noexcept;
  JournalFile& operator=(JournalFile&& other) noexcept;
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;
  ~JournalFile();

  // For reading, or for appending too. kNotAFile for anything but a regular file.
  [[nodiscard]] std::error_code Open(const std::filesystem::path& path, bool append);
  [[nodiscard]] bool IsOpen() const;
  [[nodiscard]] std::error_code Size(std::uint64_t& size) const;
  // Up to into.size() bytes from `offset`; fewer only at the end of the file.
  [[nodiscard]] std::error_code ReadAt(std::uint64_t offset, std::span<char> into,
                                       std::size_t& got) const;
  // The lock the copies of one player's game take turns on, waited for at most `wait`
  // (timed_out past it). It stops no reader. Let go with the file.
  [[nodiscard]] std::error_code Lock(std::chrono::milliseconds wait);
  // Still the file at `path`: a reset may have put another in its place since it was opened.
  [[nodiscard]] bool Current(const std::filesystem::path& path) const;
  // Writes `bytes` at the end in one call and makes them durable.
  [[nodiscard]] std::error_code Append(std::string_view bytes);
  [[nodiscard]] std::error_code Truncate(std::uint64_t size);
  // Closes the file, its lock kept: where a file that is open cannot be replaced (Windows), a
  // reset puts the journal it starts in place so, the copies still kept out.
  void CloseKeepingLock();

 private:
  void Close();
  std::filesystem::path path_;
  std::intptr_t handle_ = -1;
  std::intptr_t lock_ = -1;  // where the lock is a file of its own (Windows): that file
};

// Makes the file holding `bytes`, durably, with its folder (private to the player) when missing,
// unless one is there: then file_exists, and the one there is left as it is.
[[nodiscard]] std::error_code CreateDurably(const std::filesystem::path& path,
                                            std::string_view bytes);
// Puts a file holding `bytes` at `path` in place of the one there, whole or not at all: written
// beside it, made durable, renamed over it.
[[nodiscard]] std::error_code ReplaceDurably(const std::filesystem::path& path,
                                             std::string_view bytes);
// Moves what stands at `path` to `aside` (replacing what was there), so that the journal can be
// made anew without losing it.
[[nodiscard]] std::error_code MoveAside(const std::filesystem::path& path,
                                        const std::filesystem::path& aside);

// --- Reading

// A line longer than this is damaged without being held: no line of the game's comes near it.
inline constexpr std::size_t kMaxLineSize = 64 * 1024;

// A whole line (its '\n' not in `text`) and where it lies in the file.
struct LineAt {
  std::string_view text;
  std::uint64_t at = 0;
  std::uint64_t end = 0;  // just past its '\n'
  bool too_long = false;  // longer than kMaxLineSize: `text` is empty
};

// Calls `visit(const LineAt&)` for each whole line from `from` on, in order, until it returns
// false; a line still being written (no '\n' yet) is left for later. `end` becomes the end of the
// last whole line read. Reads a megabyte at a time, whatever the file's size.
template <class Visit>
std::error_code ForEachLine(const JournalFile& file, std::uint64_t from, std::uint64_t& end,
                            Visit&& visit);

// The journal's first line, its name, and where the lines after it begin; and the journal it was
// started from, when its second line is the reset that started it.
struct Header {
  std::string id;
  std::uint64_t end = 0;
  std::string line;
  std::string predecessor;
};
[[nodiscard]] std::error_code ReadHeader(const JournalFile& file, Header& header);

// --- Writing

// The player's journal at a path. Every call opens the file anew: a reset may replace it.
class Journal {
 public:
  explicit Journal(std::filesystem::path path) : path_(std::move(path)) {}

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

  // Opens the journal for reading, making it first (under a new name) when there is none. A file
  // there whose first line names no journal is moved aside to `aside` (Journal.txt.bad) and a
  // new journal made; `kept_aside` says so.
  [[nodiscard]] std::error_code Open(JournalFile& file, Header& header, bool* kept_aside = nullptr);

  struct Appended {
    bool taken = false;     // the line is whole at the journal's end
    std::error_code error;  // what went wrong, even where the line was taken
    std::string id;         // the journal's name
    std::uint64_t at = 0;   // where the line begins
  };
  // Appends `line` (with its '\n') under the journal's lock, waited for at most kAppendWait. What
  // the file holds decides whether it took the line, never a call's result alone: a write that
  // failed part-way is cut back, or, where it cannot be, ended with '#' by the next append so
  // that it counts nothing; a sync that failed after the line was written leaves it taken.
  // `unless`, with the lock held, sees the whole journal and may say the line is there already.
  [[nodiscard]] Appended Append(std::string_view line,
                                const std::function<bool(const JournalFile&)>& unless = {});

  [[nodiscard]] std::filesystem::path Aside() const;

 private:
  std::filesystem::path path_;
};

// Copies of one player's game hold the journal's lock for milliseconds; a copy stopped while it
// holds it must not stop the others' tours for long.
inline constexpr std::chrono::milliseconds kAppendWait{500};

// A name no other journal has had: two 32-bit draws of the system's entropy, in hex.
[[nodiscard]] std::string NewJournalId();
// The name of the journal a reset at `reset_at` of journal `id` starts: the same whoever works
// it out, so that a reset carried out twice (after a crash) names one journal.
[[nodiscard]] std::string ResetJournalId(std::string_view id, std::uint64_t reset_at);

template <class Visit>
std::error_code ForEachLine(const JournalFile& file, std::uint64_t from, std::uint64_t& end,
                            Visit&& visit) {
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::vector<char> buffer(kChunk);
  std::size_t kept = 0;     // the start of a line the last chunk cut, moved to the front
  std::uint64_t at = from;  // where buffer[0] lies in the file
  bool skipping = false;    // inside a line too long to hold, until its '\n'
  std::uint64_t skipped_from = 0;
  end = from;
  for (;;) {
    std::size_t got = 0;
    if (const std::error_code error =
            file.ReadAt(at + kept, std::span(buffer).subspan(kept), got)) {
      return error;
    }
    const std::size_t filled = kept + got;
    const std::string_view bytes(buffer.data(), filled);
    std::size_t line = 0;
    for (std::size_t stop = bytes.find('\n'); stop != std::string_view::npos;
         stop = bytes.find('\n', line)) {
      LineAt whole{bytes.substr(line, stop - line), at + line, at + stop + 1, false};
      if (skipping || whole.text.size() > kMaxLineSize) {
        whole = {{}, skipping ? skipped_from : whole.at, whole.end, true};
        skipping = false;
      }
      end = whole.end;
      if (!visit(static_cast<const LineAt&>(whole))) {
        return {};
      }
      line = stop + 1;
    }
    if (got == 0) {
      return {};  // the end: what is left is a line still being written
    }
    kept = filled - line;
    if (kept > kMaxLineSize) {
      // Too long to be a line of the game's: dropped up to its end, and told as damaged.
      if (!skipping) {
        skipped_from = at + line;
      }
      skipping = true;
      at += filled;
      kept = 0;
      continue;
    }
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(line),
              buffer.begin() + static_cast<std::ptrdiff_t>(filled), buffer.begin());
    at += line;
  }
}

}  // namespace zufta::store

template <>
struct std::is_error_code_enum<zufta::store::JournalError> : std::true_type {};
