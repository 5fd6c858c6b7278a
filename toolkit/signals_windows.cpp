// SPDX-License-Identifier: GPL-3.0-or-later
#include "signals.h"

namespace zufta::toolkit {

void CloseOnTerminationSignals(QWidget* window) {
  // Windows asks a window program to stop with messages, not signals, and Qt already turns each
  // into the normal close path: WM_CLOSE (taskkill without /F, Task Manager's "End task") closes
  // the window as its close box would, and WM_QUERYENDSESSION at the end of the session raises
  // commitDataRequest. Nothing to install.
  (void)window;
}

}  // namespace zufta::toolkit
