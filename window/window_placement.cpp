// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_placement.h"

#include <algorithm>

namespace zufta::window {

// On a screen from 0 to 1079, a frame 400 high can start no lower than 680, so a table at top 900
// gives top 680; a frame taller than the screen starts at the screen's top.
std::optional<QPoint> PlaceBeside(const QRect& table, const QRect& widest, const QSize& size,
                                  const QRect& screen) {
  // The table's top or left, moved as little as keeps the frame on the screen.
  const int top = std::clamp(table.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - size.height()));
  const int left = std::clamp(table.left(), screen.left(),
                              std::max(screen.left(), screen.right() + 1 - size.width()));
  // Right and below are measured from the widest frame, left and above from the current one.
  const QPoint beside[] = {{widest.right() + 1 + kBesideGap, top},
                           {left, widest.bottom() + 1 + kBesideGap},
                           {table.left() - kBesideGap - size.width(), top},
                           {left, table.top() - kBesideGap - size.height()}};
  for (const QPoint& at : beside) {
    // A place is taken only if the whole frame is on the screen and clear of the widest frame.
    if (screen.contains(QRect(at, size)) && !QRect(at, size).intersects(widest)) {
      return at;
    }
  }
  const QPoint rightmost(screen.right() + 1 - size.width(), top);
  // This last place need only clear the table as it is now.
  if (screen.contains(QRect(rightmost, size)) && rightmost.x() >= table.right() + 1 + kBesideGap) {
    return rightmost;
  }
  return std::nullopt;
}

}  // namespace zufta::window
