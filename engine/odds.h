// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Exact odds of a tour for the player, over the rules as BasicGame plays them: the first take
// deals two cards, a take is refused at 21 or more, the computer draws against the player's
// final score, and DecideOutcome settles the tour. Every draw is uniform over the cards in
// neither hand, as the card source draws again on a refused candidate.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "card.h"

namespace zufta {

struct Odds {
  double win = 0;
  double loss = 0;
  double tie = 0;

  // Expected result per tour: a win counts +1, a loss -1.
  [[nodiscard]] double Edge() const { return win - loss; }
};

enum class Move : std::uint8_t { Take, Pass };

// The two moves open to the player holding a given hand during the player's turn.
struct MoveOdds {
  std::optional<Odds> take;  // none at 21 or more: the take is refused
  std::optional<Odds> pass;  // none with fewer than two cards: there is no pass before a take
  // Take or pass by the larger edge, pass when equal; none unless both moves are open.
  std::optional<Move> advice;
};

// Standing rules: take while the score is below K, then pass.
inline constexpr std::int32_t kFirstStand = 12;
inline constexpr std::int32_t kLastStand = 21;
inline constexpr std::size_t kStandCount = kLastStand - kFirstStand + 1;

// The odds of a whole tour from its start.
struct TourOdds {
  std::array<Odds, kStandCount> stand;    // stand[i] is the rule K = kFirstStand + i
  Odds best;                              // taking or passing at best at every point
  std::int32_t best_stand = kFirstStand;  // the rule with the largest edge, the lowest K if equal
};

// Works out the odds over how many cards of each point value are left in the deck, not over
// which cards they are: each rank has a value of its own, so a hand is its count per rank. While
// the player plays the computer's hand is empty, so the player's hand alone tells the deck, and
// every answer worked out is kept for all later questions. Not for use from two threads at once.
class OddsCalculator {
 public:
  OddsCalculator();

  // The player's moves with `cards` in hand: distinct cards, 0 to 9 of them, in any order.
  [[nodiscard]] MoveOdds ForHand(std::span<const Card> cards);
  // The standing rules and the best play from a tour's start.
  [[nodiscard]] TourOdds ForTour();

 // Cards of each rank in a hand, in rank order six .. ace.
  using RankCounts = std::array<std::int8_t, 9>;

 private:

  // What one hand within reach of the rules is worth: each move, and each way of playing on.
  struct Worth {
    bool done = false;
    Odds pass;
    Odds take;
    Odds best;
    std::array<Odds, kStandCount> stand;
  };

  // Hands are numbered open ones (below 21) first; see odds.cpp.
  const Worth& WorthOf(std::int32_t hand);
  const Odds& ClosedPass(std::int32_t hand);
  // The computer's turn against `player`, from the computer's empty hand.
  [[nodiscard]] Odds PassWith(const RankCounts& player, std::int32_t score, std::int32_t cards);

  std::vector<Worth> worth_;                   // by open hand
  std::vector<std::pair<bool, Odds>> closed_;  // the pass, by closed hand: done, odds

  // The computer's turn from each of its open hands, for the one pass being worked out.
  std::vector<Odds> computer_;
};

}  // namespace zufta
