#pragma once

#include <cstdint>

#include "card.h"
#include "geometry.h"

// The geometry of the table as pure functions of the window's outer width W and the controls'
// sizes, so that it can be checked against worked examples with plain numbers. Division
// truncates toward zero, as C++ integer division does.
namespace zufta::window {

using toolkit::Rect;

// The controls that the layout reads or moves.
struct TableControls {
  Rect Info, InfoBar, HLine, UScores, CScores, VL1, VL2, VL3, VL4, YS, CS, NT, NM, TC, CL, TTP, TP,
      L1, L2, YW, CW;

  friend bool operator==(const TableControls&, const TableControls&) = default;
};

// --- the table ---
inline constexpr std::int32_t kSlotLeft = 10;
inline constexpr std::int32_t kPlayerRowTop = 30;
inline constexpr std::int32_t kComputerRowTop = 200;
inline constexpr std::int32_t kDeckFromRight = 101;
inline constexpr std::int32_t kDeckTop = 22;
inline constexpr std::int32_t kDeckStep = 2;
inline constexpr std::int32_t kDeckBacks = 6;
inline constexpr std::int32_t kWidenMargin = 66;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Where the card of `slot` in a side's row has its top-left corner; w is the picture width.
[[nodiscard]] constexpr Point CardPosition(std::int32_t slot, Side side, std::int32_t w) {
  return {kSlotLeft + slot * (w + 2), side == Side::Player ? kPlayerRowTop : kComputerRowTop};
}

// The pile loses one back for every two cards on the table; zero or less draws none.
[[nodiscard]] constexpr std::int32_t DeckBackCount(std::int32_t np, std::int32_t nc) {
  return kDeckBacks - (np + nc) / 2;
}

[[nodiscard]] constexpr Point DeckPosition(std::int32_t W) {
  return {W - kDeckFromRight, kDeckTop};
}

// The player's row runs at the height of the pile, so it must clear the pile's left edge; the
// computer's row lies below the pile and only has to stay inside the window.
[[nodiscard]] constexpr bool NeedsWidening(Side side, std::int32_t count, std::int32_t w,
                                           std::int32_t W) {
  const std::int32_t cards = side == Side::Player ? count + 1 : count;
  return cards * w + kWidenMargin > W;
}

// --- the controls ---
// Centres the four number labels between their separators; 265 = 110 + 155 and 525 = 240 + 285,
// the separators' Left values in the window description, fixed here on purpose.
void CenterNumbers(TableControls& c);

// The resize layout for outer width W, its assignments in order, CenterNumbers last.
void FormResize(TableControls& c, std::int32_t W);

// Shortens the two left separators to fit inside the panel's frame.
void FormShow(TableControls& c);

}  // namespace zufta::window
