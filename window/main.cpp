// SPDX-License-Identifier: GPL-3.0-or-later
// The game. Exit code 0, but 2 for an option it does not know.
#include "game_entry.h"
#include "system_platform.h"
#include "system_store.h"

int main(int argc, char** argv) {
  zufta::window::SystemPlatform platform;
  zufta::store::SystemStore store = zufta::store::OpenSystemStore();
  return zufta::window::RunGame(argc, argv, &store, platform);
}
