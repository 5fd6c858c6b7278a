#pragma once

#include "game_view.h"

namespace zufta::store {
class Registry;
}

namespace zufta::window {

// The whole run of the game: the application object, its title, the one main window and the
// event loop, with the store (the machine-wide one and the player's own behind it) and the
// platform given. Always returns 0; an exception that escapes is shown by the exception
// display. The statistics are saved whichever way the run ends but a kill: at a close, on
// SIGTERM, SIGHUP or SIGINT, when the session ends, and when the display goes away.
int RunGame(int argc, char** argv, store::Registry* registry, Platform& platform,
            store::Registry* own = nullptr);

}  // namespace zufta::window
