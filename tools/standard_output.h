// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zufta::tools {

// Standard output takes the bytes as they are written: a line ends in LF alone on every system,
// so `zufta-sim trace` prints the same bytes on Windows as on Linux. Call before any output.
void UseBinaryStandardOutput();

}  // namespace zufta::tools
