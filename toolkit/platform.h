// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The old platform's clock and pause: the real calendar clock and a real blocking pause.
namespace zufta::toolkit {

// Calendar time in whole seconds, as std::time gives it.
[[nodiscard]] std::int64_t CalendarTime();

// Blocks the calling thread; the game's pauses are part of its feel.
void Sleep(std::int32_t milliseconds);

}  // namespace zufta::toolkit
