// SPDX-License-Identifier: GPL-3.0-or-later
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

// --- the score panel ---
// The separators stand where the window description puts them (110, 155, 240, 285), which the
// Russian captions fit with the description's gaps. A wider caption, as a translation may
// have, pushes its separator, and everything right of it, to the right.
inline constexpr std::int32_t kScoresLine = 110;        // VL1
inline constexpr std::int32_t kWinsLine = 240;          // VL3
inline constexpr std::int32_t kNumberColumn = 45;       // VL1 to VL2, VL3 to VL4
inline constexpr std::int32_t kScoresCaptionGap = 11;   // the wider of UScores, CScores to VL1
inline constexpr std::int32_t kWinsCaptionGap = 5;      // the wider of L1, L2 to VL3
inline constexpr std::int32_t kWinsCaptionIndent = 10;  // VL2 to L1, L2

struct PanelColumns {
  std::int32_t VL1, VL2, VL3, VL4;
  friend bool operator==(const PanelColumns&, const PanelColumns&) = default;
};

// The separators' Left values, from the captions' widths alone.
[[nodiscard]] PanelColumns Columns(const TableControls& c);

// --- the controls ---
// Centres the four number labels between their separators: on 265 = 110 + 155 and 525 = 240 +
// 285 with the Russian captions, whatever Left the separators hold now. Then keeps the tours
// count whole inside the panel, as its width changes with the number (PlaceToursCount).
void CenterNumbers(TableControls& c);

// TTP and TP right of VL4. On one line while they fit inside the panel's frame (TTP at
// VL4 + 10, 4 pixels before TP), moved left as far as VL4 + 4 when that is what it takes, and
// else on two lines: the caption in the upper row, the number below it.
void PlaceToursCount(TableControls& c);

// The resize layout for outer width W, its assignments in order, CenterNumbers last. It first
// sets the separators from Columns; the tours count's place comes from PlaceToursCount.
void FormResize(TableControls& c, std::int32_t W);

// Shortens the two left separators to fit inside the panel's frame.
void FormShow(TableControls& c);

}  // namespace zufta::window
