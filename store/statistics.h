// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The statistics on top of the store: three counters and the menu's check marks, kept in one
// machine-wide key, and every tour each player decided, kept in the player's journal first. The
// machine-wide key takes a journal's tours by folding them in.
//
// Exactly once, by what the files hold: a journal's tour counts in the machine-wide numbers
// exactly when a fold has taken its line, and every fold writes the totals together with the
// mark of how far it has taken that journal (Mark), in one write. A tour the journal did not take
// is counted apart, under a mark of the run's own, the same way; a carry of an older version's
// numbers under a record of its own; a reset is a line of the journal, carried out by the fold
// that takes it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "game.h"
#include "journal.h"
#include "store.h"
#include "system_store.h"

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

// A fold being written into a store that writes one value at a time: every change it makes.
inline constexpr std::string_view kFoldIntent = "Fold";
// "Journal 5f0c2a9e81b4d7f3": how far the machine-wide key has taken a journal (Mark).
[[nodiscard]] std::string MarkName(std::string_view journal_id);
// "Apart 1b2c...": the tours a run counted apart from its journal that the key has taken.
[[nodiscard]] std::string ApartName(std::string_view run);
// "Carried 9a8b...": an older version's numbers of one player, taken once.
[[nodiscard]] std::string CarriedName(const std::filesystem::path& journal, std::string_view from);

// The check marks of the menu items AMC, ATC, SM, SH and TR, at their defaults.
struct StoredOptions {
  bool amc = DefaultCheck(Option::AMC);
  bool atc = DefaultCheck(Option::ATC);
  bool sm = DefaultCheck(Option::SM);
  bool sh = false;
  bool tr = false;

  friend bool operator==(const StoredOptions&, const StoredOptions&) = default;
};

// The counters a key holds: a missing one of a key that is there reads 0, and a key that is not
// there holds kNoTourDecided.
[[nodiscard]] Tally TotalsOf(const Values& values);
// A check mark is set by any value but 0; one that is missing or cannot be read stays as it is.
void ReadOptions(const Values& values, StoredOptions& options);

// --- How far the machine-wide key has taken a journal

// The end of the last line taken, that line's digest and when it was decided: a journal that
// does not hold that line there (cut short, put back from an older copy, another journal under
// the same name) is taken from its first line decided after that time, and nothing before it is
// counted twice. A mark of an earlier version holds the end alone (`checked` false).
struct Mark {
  std::uint64_t end = 0;
  std::uint64_t digest = 0;
  std::int64_t time = 0;
  bool checked = true;
};

// Where one player's statistics are kept: the machine-wide key, the player's own key (none on a
// system without one) and the player's journal.
struct PlayerStores {
  Store& machine;
  Store* own = nullptr;
  std::filesystem::path journal;
};
[[nodiscard]] inline PlayerStores StoresOf(SystemStore& system) {
  return {*system.machine, system.own.get(), system.journal};
}

// --- Load

struct Loaded {
  Tally totals;  // the machine-wide key's, with what this player's journal holds beyond them
  StoredOptions options;
  // The machine-wide key is there but could not be read: its numbers start again, and the first
  // fold keeps it aside.
  std::error_code unreadable;
  std::error_code journal;   // why the journal could not be read or made
  bool journal_kept_aside = false;  // a file that was no journal went aside (Journal.txt.bad)
  std::int32_t damaged = 0;  // lines of the journal that could not be read
  bool unfolded = false;     // the journal holds more than the machine-wide key has taken
  bool own_carried = false;  // an own key of an older version is in the journal or the key
  // The last reset line of the journal, not yet carried out, and the journal's name.
  std::optional<std::uint64_t> reset_at;
  std::string journal_id;
};

// Every whole line of the journal after its first, as Load reads it.
using EachLine = std::function<void(const JournalLine& line, const LineAt& at)>;

// Reads the machine-wide key, the player's own key (whose check marks are this player's) and the
// journal, making it when missing. An own key with counters, written by an older version, is
// taken into the journal as a carry, once: its pending numbers, or (older still) what its
// numbers hold beyond the machine-wide ones. Never waits for another player; `carry` false
// reads alone.
[[nodiscard]] Loaded Load(const PlayerStores& store, std::int64_t now, const EachLine& each_line = {},
                          bool carry = true);

// --- Fold

struct FoldRequest {
  StoredOptions options;
  Tally apart;               // every tour this run counted apart from the journal, so far
  // What `apart` was when the player reset the machine-wide numbers too, until that reset is in
  // them: tours apart from before it are not counted after it.
  std::optional<Tally> apart_at_reset;
  std::string run;           // the run's name, for the mark of its tours apart
  bool machine = true;       // false: this player may not write the machine-wide key
  bool own_carried = false;  // the own key's old counters are carried: they may go
  // A reset line to carry out, and the journal it is in: once that journal has been started
  // anew (by this copy or another), the reset is done.
  std::optional<std::uint64_t> reset_at;
  std::string reset_journal;
  bool last = false;         // the run's last fold: its mark of tours apart goes with it
};

struct Folded {
  std::error_code machine;   // why the machine-wide key took nothing (kNoRights: never will)
  std::error_code own;       // why the player's own key could not be written or removed
  std::error_code journal;   // why the journal could not be read or started anew
  Tally added;               // what the fold added to the machine-wide key
  Tally totals;              // what the machine-wide key holds after it (as read, when refused)
  Tally apart_taken;         // how much of request.apart the key holds now
  std::string kept_aside;    // what the machine-wide key could not read, kept under this name
  bool own_written = false;  // the check marks went to the player's own key instead
  bool moved = false;        // the journal did not hold what its mark says: taken by time
  std::optional<std::uint64_t> reset_at;  // a reset still waits in the journal...
  std::string reset_journal;              // ...of this name
  bool reset_done = false;   // the journal has started anew
};

// Under the machine-wide key's lock: adds what the journal holds beyond what the key has taken
// from it (its mark), and what this run counted apart beyond the run's mark, and moves the marks
// on; the check marks are this run's. The journal's name is read from the journal there and then.
// Where the journal holds a reset, the totals start again at it (machine=1), and the journal is
// written anew under a derived name, the key's marks for both set in the same write as the
// totals, the old name's removed by a later fold. In the registry, which writes one value at a
// time, the write goes after an intent naming every change, which the next writer, whoever it
// is, completes or drops by the totals it finds. A kill or a failure at any point thus neither
// loses nor doubles a tour. Once the machine-wide key has taken them, the player's own key goes;
// where it will not, the check marks go to the own key.
[[nodiscard]] Folded Fold(const PlayerStores& store, const FoldRequest& request);

}  // namespace zufta::store
