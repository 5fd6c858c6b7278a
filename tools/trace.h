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
  bool amc = DefaultCheck(Option::AMC);
  bool atc = DefaultCheck(Option::ATC);
  bool sm = DefaultCheck(Option::SM);
  // Counters of a store that could be opened.
  std::optional<zufta::Tally> load;
  std::vector<TraceAction> actions;
  // After the effects, one more line: what the store holds once the decided tours are in it.
  bool stored = false;
  // After the start-up, the tour dealt from this many draws of the seed's card source, as the
  // game deals a tour again: counted nowhere.
  std::optional<std::uint64_t> deal;
};

// Runs the start-up and the actions, printing every effect as one JSON object per line.
void RunTrace(const TraceOptions& options, std::ostream& out);

}  // namespace zufta::tools
