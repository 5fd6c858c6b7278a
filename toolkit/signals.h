// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace zufta::toolkit {

// On Linux (signals_posix.cpp): SIGTERM, SIGHUP and SIGINT ask `window` to close through its
// normal close path, as the close box would, instead of ending the process where it stands. The
// handler only writes to a pipe; the event loop reads it and closes the window. A second signal
// of the same kind ends the process at once, for a close that hangs. SIGPIPE is ignored, so that
// a display that goes away ends the run through exit, never unsaved. Call once, after the
// application object exists.
// On Windows (signals_windows.cpp) there is nothing to catch: a request to stop comes as a window
// message, which Qt turns into the same close.
void CloseOnTerminationSignals(QWidget* window);

}  // namespace zufta::toolkit
