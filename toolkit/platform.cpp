// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace zufta::toolkit {

std::int64_t CalendarTime() {
  // std::time's failure value, (time_t)-1, comes back as -1.
  return static_cast<std::int64_t>(std::time(nullptr));
}

void Sleep(std::int32_t milliseconds) {
  // A zero or negative count returns at once; otherwise the thread sleeps at least that long.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace zufta::toolkit
