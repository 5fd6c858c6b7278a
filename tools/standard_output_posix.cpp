// SPDX-License-Identifier: GPL-3.0-or-later
#include "standard_output.h"

namespace zufta::tools {

void UseBinaryStandardOutput() {
  // POSIX has no text mode: the bytes go out as written already.
}

}  // namespace zufta::tools
