#pragma once

#include "game_view.h"

namespace zufta::window {

// The real clock and a real blocking pause: the game's pauses are part of its feel.
class SystemPlatform final : public Platform {
 public:
  [[nodiscard]] std::int64_t Time() override;
  void Sleep(std::int32_t milliseconds) override;
};

}  // namespace zufta::window
