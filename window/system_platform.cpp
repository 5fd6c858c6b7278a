// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_platform.h"

#include "platform.h"

namespace zufta::window {

// Forwards to the toolkit's calendar clock and sleep, so the rules run on real time.
std::int64_t SystemPlatform::Time() {
  return toolkit::CalendarTime();
}

void SystemPlatform::Sleep(std::int32_t milliseconds) {
  toolkit::Sleep(milliseconds);
}

}  // namespace zufta::window
