// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The values a writer of the process tests saves in its n-th save: six values that all follow
// from n and the writer's tag, so that any mixture of two saves shows, plus "Saves", which each
// save raises by one under the key's lock.

#include <cstdint>
#include <optional>
#include <string_view>

#include "reg_file.h"
#include "statistics.h"

namespace zufta::store::testing {

inline constexpr std::string_view kSavesValue = "Saves";

struct SavePattern {
  std::uint32_t tag = 0;  // 1 or 2
  std::uint32_t n = 0;
  std::uint32_t saves = 0;
};

inline void FillPattern(std::uint32_t tag, std::uint32_t n, GameState& state,
                        StoredOptions& options) {
  state.ToursCount = static_cast<std::int32_t>(n);
  state.PlayerWins = static_cast<std::int32_t>(n * 3 + tag);
  state.ComputerWinsCount = static_cast<std::int32_t>(~n);
  options = StoredOptions{(n & 1) != 0, (n & 2) != 0, (tag & 1) != 0};
}

// The save a whole file holds; std::nullopt for a file that is not one writer's one save.
inline std::optional<SavePattern> ReadPattern(const RegFile& file) {
  const auto tours = QueryDword(file, kToursPlayed);
  const auto wins = QueryDword(file, kYourWins);
  const auto saves = QueryDword(file, kSavesValue);
  if (!tours || !wins || !saves) {
    return std::nullopt;
  }
  const std::uint32_t tag = *wins - *tours * 3;
  if (tag != 1 && tag != 2) {
    return std::nullopt;
  }
  if (QueryDword(file, kComputerWins) != ~*tours ||
      QueryDword(file, kAutoMoveChange) != (*tours & 1) ||
      QueryDword(file, kAutoTourChange) != ((*tours >> 1) & 1) ||
      QueryDword(file, kShowMessages) != (tag & 1)) {
    return std::nullopt;
  }
  return SavePattern{tag, *tours, *saves};
}

}  // namespace zufta::store::testing
