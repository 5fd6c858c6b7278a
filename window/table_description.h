// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "game.h"

// The table in words, for screen readers: each side's cards and score, the deck, each deal and
// each outcome, in the language of the installed translation. A noun after a number takes its
// form from the translation in Russian too, so the application object must exist and hold the
// language (InstallLanguage) before these are called.
namespace zufta::window {

// "туз пик", "десятка треф"...
[[nodiscard]] QString CardName(Card card);

// "10♥", "В♠", "Т♦" (English "10♥", "J♠", "A♦"): the rank as a card's corner shows it, then the
// suit's sign.
[[nodiscard]] QString CardSign(Card card);
// Hearts and diamonds.
[[nodiscard]] constexpr bool IsRed(Card card) {
  return SuitOf(card) == kHearts || SuitOf(card) == kDiamonds;
}

// "1 очко", "3 очка", "20 очков": the noun agrees with the number (0 or more).
[[nodiscard]] QString PointsText(std::int32_t points);

// "Колода: 6 карт рубашкой вверх", the backs of the pile (0 or more).
[[nodiscard]] QString DeckText(std::int32_t backs);

// "Вы: туз пик, десятка треф, 21 очко. Компьютер: нет карт, 0 очков."
[[nodiscard]] QString DescribeTable(const GameState& state);

// "Вам: туз пик, 11 очков.": a card just dealt to a side, and that side's score with it.
[[nodiscard]] QString DescribeDeal(const GameState& state, Side side, Card card);

// The outcome's message: "Поздравляем, вы победили!"...
[[nodiscard]] QString OutcomeText(Outcome outcome);

}  // namespace zufta::window
