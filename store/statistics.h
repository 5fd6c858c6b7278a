// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The three counters and the four check marks that survive from one run to the next, as seven
// 32-bit values of one machine-wide key.

#include <string>
#include <string_view>
#include <system_error>

#include "game.h"
#include "registry.h"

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

// Only in a player's own key: what of its counters the machine-wide key has not taken yet.
inline constexpr std::string_view kPendingToursPlayed = "Pending ToursPlayed";
inline constexpr std::string_view kPendingYourWins = "Pending YourWins";
inline constexpr std::string_view kPendingComputerWins = "Pending ComputerWins";

// The check marks of the menu items AMC, ATC, SM and SH, at their defaults.
struct StoredOptions {
  bool amc = true;
  bool atc = false;
  bool sm = true;
  bool sh = false;

  friend bool operator==(const StoredOptions&, const StoredOptions&) = default;
};

// The counters as the key holds them. The tours count includes the tour on the table, whose
// number the next start takes over; all arithmetic wraps at 32 bits.
struct StoredCounters {
  std::int32_t tours = 0;
  std::int32_t player_wins = 0;
  std::int32_t computer_wins = 0;

  friend bool operator==(const StoredCounters&, const StoredCounters&) = default;
};

// What a run's counters come to in the key. A decided tour counts from the moment it is decided,
// its message still up or not, and it is then one of the tours played: the count is one higher,
// so that the next start deals a tour of its own instead of taking the decided one's number.
[[nodiscard]] StoredCounters ToStore(const GameState& state);

// --- Load

// When the key can be opened: reads the seven values in order (a missing counter keeps its value,
// a missing or unreadable option keeps its check mark; any value but 0 sets it), decreases
// ToursCount by one, wrapping, and returns true. The caller then sets its check marks from
// `options` and runs UpdateLabels. Otherwise changes nothing, returns false and says why in
// `error` (no_such_file_or_directory when there is no key).
[[nodiscard]] bool LoadStatistics(Registry& registry, GameState& state, StoredOptions& options,
                                  std::error_code& error);
[[nodiscard]] bool LoadStatistics(Registry& registry, GameState& state, StoredOptions& options);

struct LoadResult {
  bool loaded = false;  // read from one of the keys
  bool own = false;     // from the player's own key
  // A key that is there but could not be read: the numbers start again, and the next save keeps
  // what stands there aside. Empty otherwise.
  std::error_code unreadable;
};

// At start the player's own key, when there is one, is read instead of the machine-wide key:
// it holds what this player saved last, when the machine-wide key would not take it.
[[nodiscard]] LoadResult LoadStatistics(Registry& shared, Registry* own, GameState& state,
                                        StoredOptions& options);

// --- Save

// Writes the seven values in order over what the key holds, the counters as their bit patterns
// and the options as exactly 1 or 0, going on past a write that fails, then flushes. For tools
// and tests that put a known state in place; a run of the game saves with SaveStatistics below.
Failure WriteStatistics(Registry& registry, const StoredCounters& counters,
                        const StoredOptions& options);

// One save of a run: its counters now and as they stood at its last save that went through (or
// at its start). What it counted in between is added to what the key holds under its lock, so
// two copies of the game, or a hand that edits the key meanwhile, lose nothing of each other's;
// with one copy the key ends up holding `now`. The options are simply this run's.
struct SaveRequest {
  StoredCounters now;
  StoredCounters since;
  StoredOptions options;
};

struct SaveResult {
  Failure shared = Failure::kNone;  // why the machine-wide key did not take the save
  std::error_code shared_error;     // the error behind it
  bool own = false;                 // the save went to the player's own key instead
  // Set when this save kept what could not be read aside before writing the key anew.
  std::string kept_aside;
  [[nodiscard]] bool Saved() const { return shared == Failure::kNone || own; }
};

// Adds to the machine-wide key, together with whatever the player's own key holds beyond it,
// then removes the player's own key, so that the next start reads the machine-wide one again.
// When the machine-wide key refuses, adds to the player's own key instead, remembering there
// what the machine-wide key still lacks. Nothing is counted twice, nothing is dropped: what a
// save that goes nowhere leaves out stays for the next save of the same run to add.
SaveResult SaveStatistics(Registry& shared, Registry* own, const SaveRequest& request);

}  // namespace zufta::store
