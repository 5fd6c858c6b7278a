// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game_view.h"

namespace zufta::window {

// The rules' clock and pause on the real ones.
class SystemPlatform final : public Platform {
 public:
  [[nodiscard]] std::int64_t Time() override;
  void Sleep(std::int32_t milliseconds) override;
};

}  // namespace zufta::window
