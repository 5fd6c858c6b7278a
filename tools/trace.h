// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "game.h"

namespace zufta::tools {

enum class TraceAction : std::uint8_t { Take, Pass, Next, ToggleAMC, ToggleATC, ToggleSM };

struct TraceOptions {
  std::uint32_t seed = 0;
  bool amc = true;
  bool atc = false;
  bool sm = true;
  // Counters of a store that could be opened.
  std::optional<zufta::Tally> load;
  std::vector<TraceAction> actions;
  // After the effects, one more line: what the store holds once the decided tours are in it.
  bool stored = false;
};

// Runs the start-up and the actions, printing every effect as one JSON object per line.
void RunTrace(const TraceOptions& options, std::ostream& out);

}  // namespace zufta::tools
