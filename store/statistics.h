// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The three counters and the four check marks that survive from one run to the next, as seven
// 32-bit values of one machine-wide key.

#include <string_view>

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

// The check marks of the menu items AMC, ATC, SM and SH, at their defaults.
struct StoredOptions {
  bool amc = true;
  bool atc = false;
  bool sm = true;
  bool sh = false;

  friend bool operator==(const StoredOptions&, const StoredOptions&) = default;
};

// --- Load and save

// When the key can be opened: reads the seven values in order (a missing counter keeps its value,
// a missing or unreadable option keeps its check mark; any value but 0 sets it), decreases
// ToursCount by one, wrapping, and returns true. The caller then sets its check marks from
// `options` and runs UpdateLabels. Otherwise changes nothing and returns false.
[[nodiscard]] bool LoadStatistics(Registry& registry, GameState& state, StoredOptions& options);

// Creates or opens the key; if that fails nothing is written. Writes the seven values in order,
// the counters as their bit patterns and the options as exactly 1 or 0, going on past a write
// that fails, then flushes. kNone once the values are durable; otherwise why they are not.
Failure SaveStatistics(Registry& registry, const GameState& state, const StoredOptions& options);

// --- The machine-wide key with the player's own file behind it

// At start the player's own key, when there is one, is read instead of the machine-wide key:
// it holds what this player saved last, when the machine-wide key would not take it.
[[nodiscard]] bool LoadStatistics(Registry& shared, Registry* own, GameState& state,
                                  StoredOptions& options);

struct SaveResult {
  Failure shared = Failure::kNone;  // why the machine-wide key did not take the save
  bool own = false;                 // the save went to the player's own key instead
  [[nodiscard]] bool Saved() const { return shared == Failure::kNone || own; }
};

// Saves to the machine-wide key; when it fails, to the player's own. Once a machine-wide save is
// durable, the player's own key goes, so that the next start reads the machine-wide one again.
SaveResult SaveStatistics(Registry& shared, Registry* own, const GameState& state,
                          const StoredOptions& options);

}  // namespace zufta::store
