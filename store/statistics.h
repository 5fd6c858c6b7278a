// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The statistics on top of the store: three counters and the menu's check marks, kept in one
// machine-wide key, and every tour each player decided, kept in the player's journal first. The
// machine-wide key takes a journal's tours by folding them in.

#include <string>
#include <string_view>
#include <system_error>

#include "game.h"
#include "journal.h"
#include "store.h"

namespace zufta::store {

// --- The stored names: a file format, spelled exactly so and never renamed

inline constexpr std::string_view kStatisticKey = "Software\\Tarvik Software\\Zufta\\Statistic";

inline constexpr std::string_view kToursPlayed = "ToursPlayed";
inline constexpr std::string_view kYourWins = "YourWins";
inline constexpr std::string_view kComputerWins = "ComputerWins";
inline constexpr std::string_view kAutoMoveChange = "Auto Move Change";
inline constexpr std::string_view kAutoTourChange = "Auto Tour Change";
inline constexpr std::string_view kShowMessages = "Show Messages";
// Added after the first six: a key written before it lacks the value and reads as off.
inline constexpr std::string_view kShowHints = "Show Hints";
// Added with the trainer: a key written before it lacks the value and reads as off.
inline constexpr std::string_view kTraining = "Training";

// In a player's own key written by an older version: what the machine-wide key had not taken.
inline constexpr std::string_view kPendingToursPlayed = "Pending ToursPlayed";
inline constexpr std::string_view kPendingYourWins = "Pending YourWins";
inline constexpr std::string_view kPendingComputerWins = "Pending ComputerWins";

// A fold being written into a store that writes one value at a time (Fold).
inline constexpr std::string_view kFoldIntent = "Fold";
// How far the machine-wide key has taken a journal, in bytes: "Journal 5f0c2a9e81b4d7f3".
[[nodiscard]] std::string MarkName(std::string_view journal_id);

// The check marks of the menu items AMC, ATC, SM, SH and TR, at their defaults.
struct StoredOptions {
  bool amc = true;
  bool atc = false;
  bool sm = true;
  bool sh = false;
  bool tr = false;

  friend bool operator==(const StoredOptions&, const StoredOptions&) = default;
};

// The counters a key holds: a missing one of a key that is there reads 0, and a key that is not
// there holds kNoTourDecided.
[[nodiscard]] Tally TotalsOf(const Values& values);
// A check mark is set by any value but 0; one that is missing or cannot be read stays as it is.
void ReadOptions(const Values& values, StoredOptions& options);

// --- Load

struct Loaded {
  Tally totals;  // the machine-wide key's, with what this player's journal holds beyond them
  StoredOptions options;
  // The machine-wide key is there but could not be read: its numbers start again, and the first
  // fold keeps it aside.
  std::error_code unreadable;
  std::error_code journal;   // why the journal could not be read or written
  std::int32_t damaged = 0;  // lines of the journal that could not be read
  bool unfolded = false;          // the journal holds more than the machine-wide key has taken
  std::uint64_t journal_end = 0;  // where the lines written from now on begin
  bool own_carried = false;  // an own key of an older version was taken into the journal
};

// Reads the machine-wide key, the player's own key (whose check marks are this player's) and the
// journal, making it when missing. An own key with counters, written by an older version, is
// taken into the journal as a carry, once: its pending numbers, or (older still) what its
// numbers hold beyond the machine-wide ones. Never waits for another player.
[[nodiscard]] Loaded Load(Store& machine, Store* own, Journal& journal, std::int64_t now);

// --- Fold

struct FoldRequest {
  StoredOptions options;
  Tally unjournaled;         // tours the journal could not take, counted here instead
  bool machine = true;       // false: this player may not write the machine-wide key
  bool own_carried = false;  // the own key's old counters are in the journal: they may go
  bool reset = false;        // the totals start again from kNoTourDecided
};

struct Folded {
  std::error_code machine;   // why the machine-wide key took nothing (kNoRights: never will)
  std::error_code own;       // why the player's own key could not be written or removed
  Tally added;               // what the fold added to the machine-wide key
  Tally totals;              // what the machine-wide key holds after it (as read, when refused)
  std::string kept_aside;    // what the machine-wide key could not read, kept under this name
  bool own_written = false;  // the check marks went to the player's own key instead
};

// Under the machine-wide key's lock: adds what the journal holds beyond what the key has taken
// from it (its mark), with `unjournaled`, and moves the mark on; the check marks are this run's.
// The totals and the mark change together: in one rename in the file store; in the registry,
// which writes one value at a time, after an intent naming both the totals before and after and
// the new mark, which the next writer, whoever it is, completes or drops by the totals it finds.
// A kill at any point thus neither loses nor doubles a tour. Once the machine-wide key has taken
// it, the player's own key goes; when it will not, the check marks go to the own key.
[[nodiscard]] Folded Fold(Store& machine, Store* own, const Journal& journal,
                          const FoldRequest& request);

}  // namespace zufta::store
