// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "standard_output.h"

namespace zufta::tools {

void UseBinaryStandardOutput() {
  // The C runtime's text mode would turn every LF into CR LF.
  (void)_setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace zufta::tools
