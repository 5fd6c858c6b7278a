#pragma once

#include "game_view.h"

namespace zufta::store {
class Registry;
}

namespace zufta::window {

// The whole run of the game: the application object, its title, the one main window and the
// event loop, with the store and the platform given. Always returns 0; an exception that
// escapes is shown by the exception display.
int RunGame(int argc, char** argv, store::Registry* registry, Platform& platform);

}  // namespace zufta::window
