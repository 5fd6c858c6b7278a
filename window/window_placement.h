// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// Where another of the game's windows goes beside the table, as a pure function of rectangles, so
// that it can be checked against worked examples with plain numbers.
namespace zufta::window {

// The gap between the table's frame and a window beside it.
inline constexpr int kBesideGap = 8;

// The top-left corner of a frame of `size` on `screen` (its available area) clear of the table at
// its widest (`widest`: the table's frame as far as a tour widens it, to the right), in this
// order: right of it, below it, left of it, above it; then, where none of those has room, as far
// right as the screen goes while clear of the table as it is now (`table`). Each kBesideGap from
// the table's edge, the other way aligned with the table and kept on the screen. Nothing where no
// place has room.
[[nodiscard]] std::optional<QPoint> PlaceBeside(const QRect& table, const QRect& widest,
                                                const QSize& size, const QRect& screen);

}  // namespace zufta::window
