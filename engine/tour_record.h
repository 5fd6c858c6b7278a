// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What is kept of a decided tour: when it was played, where its cards came from, the cards, the
// player's decisions with their odds, and the outcome. The player's journal holds one a line.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "card.h"
#include "game_view.h"
#include "odds.h"

namespace zufta {

// A move made where both were open, with the exact odds of both at that moment.
struct Decision {
  Move move = Move::Take;
  std::int32_t score = 0;
  Move better = Move::Take;  // by the larger edge, the pass when equal (OddsCalculator)
  Odds take;
  Odds pass;

  [[nodiscard]] const Odds& Of(Move m) const { return m == Move::Take ? take : pass; }
  // The wins this decision gave away in expectation: none for the better move.
  [[nodiscard]] double WinsLost() const { return Of(better).win - Of(move).win; }
};

// A player's hand reaches at most 9 cards, so at most 7 decisions are made; room is kept for 8,
// and more are not kept.
inline constexpr std::size_t kMaxDecisions = 8;

struct TourRecord {
  std::int64_t time = 0;  // seconds since 1970-01-01 UTC
  // The deal: the run's seed and the outputs drawn before the tour's first card.
  std::uint32_t seed = 0;
  std::uint64_t draws = 0;
  Hand player;
  Hand computer;
  std::array<Decision, kMaxDecisions> decisions{};
  std::int32_t decision_count = 0;
  bool hint = false;
  Outcome outcome = Outcome::Tie;

  // The decisions kept, in the order made.
  [[nodiscard]] std::span<const Decision> Decisions() const {
    return {decisions.data(),
            std::min(static_cast<std::size_t>(std::max(decision_count, 0)), kMaxDecisions)};
  }
  void AddDecision(const Decision& decision) {
    if (static_cast<std::size_t>(decision_count) < kMaxDecisions) {
      decisions[static_cast<std::size_t>(decision_count++)] = decision;
    }
  }
};

}  // namespace zufta
