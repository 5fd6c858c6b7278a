#include "system_platform.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace zufta::window {

std::int64_t SystemPlatform::Time() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

void SystemPlatform::Sleep(std::int32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace zufta::window
