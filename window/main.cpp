// SPDX-License-Identifier: GPL-3.0-or-later
// The game. Exit code 0, but 2 for an option it does not know.
#include "file_registry.h"
#include "game_entry.h"
#include "system_platform.h"

int main(int argc, char** argv) {
  zufta::window::SystemPlatform platform;
  zufta::store::FileRegistry registry(zufta::store::DefaultStoreRoot());
  zufta::store::FileRegistry own(zufta::store::OwnStoreRoot(),
                                 zufta::store::FileRegistry::kLockWait,
                                 zufta::store::FileRegistry::Kind::kOwn);
  return zufta::window::RunGame(argc, argv, &registry, platform, &own);
}
