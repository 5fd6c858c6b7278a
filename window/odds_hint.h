// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

#include "game.h"
#include "odds.h"
#include "tour_record.h"

// The hint of the status bar: the chances of the moves open to the player, in whole percent.
namespace zufta::window {

// "Взять: 42% побед, 49% поражений (лучше) · Перевести ход: 1% побед"; the take alone before the
// first two cards, the pass alone ("Перевести ход: 84% побед, 1% поражений") once a take is
// refused. The pass is called by the words of its button, «Перевод хода», everywhere.
[[nodiscard]] QString MoveHint(const MoveOdds& odds);

// Before the first take: "Лучшая игра в туре: 40% побед, 52% поражений".
[[nodiscard]] QString TourHint(const Odds& best);

// The trainer's word on a decision, better by the larger edge as the hint says, with the chances
// to win of the better move and of the other, to a tenth: "Верно: взять — 41,2% против 37,9%",
// "Лучше было перевести ход: 41,2% против 37,9%"; where the better move has no larger chance to
// win, their chances to lose: "Лучше было взять: поражений 71,9% против 76,9%".
[[nodiscard]] QString TrainerVerdict(const Decision& decision);

// The hint for where a tour stands: the moves' odds in the player's turn, the best play's before
// the first take, nothing otherwise. The calculator is made at the first hint and kept: what it
// has worked out holds for every later hand.
class OddsHint {
 public:
  [[nodiscard]] QString For(const GameState& state);
  // The moves open to the player holding `hand`, from the same calculator.
  [[nodiscard]] MoveOdds Moves(const Hand& hand);
  // The calculator itself, made at the first call; the rules keep the decisions' odds from it.
  [[nodiscard]] OddsCalculator& Calculator();

 private:
  std::unique_ptr<OddsCalculator> odds_;
};

}  // namespace zufta::window
