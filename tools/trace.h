// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

namespace zufta::tools {

enum class TraceAction : std::uint8_t { Take, Pass, Next, ToggleAMC, ToggleATC, ToggleSM };

struct TraceOptions {
  std::uint32_t seed = 0;
  bool amc = true;
  bool atc = false;
  bool sm = true;
  // Counters of a store that could be opened: tours, the player's wins, the computer's wins.
  std::optional<std::array<std::int32_t, 3>> load;
  std::vector<TraceAction> actions;
};

// Runs the start-up and the actions, printing every effect as one JSON object per line.
void RunTrace(const TraceOptions& options, std::ostream& out);

}  // namespace zufta::tools
