#pragma once

#include <QString>

#include "game.h"

// The table in words, for screen readers: each side's cards and score.
namespace zufta::window {

// "туз пик", "десятка треф"...
[[nodiscard]] QString CardName(Card card);

// "1 очко", "3 очка", "20 очков": the noun agrees with the number.
[[nodiscard]] QString PointsText(std::int32_t points);

// "Вы: туз пик, десятка треф, 21 очко. Компьютер: нет карт, 0 очков."
[[nodiscard]] QString DescribeTable(const GameState& state);

}  // namespace zufta::window
