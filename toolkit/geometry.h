// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace zufta::toolkit {

// A control's Left, Top, Width and Height, in the window's client coordinates.
struct Rect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace zufta::toolkit
