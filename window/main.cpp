// The game. Exit code 0, but 2 for an option it does not know.
#include "file_registry.h"
#include "game_entry.h"
#include "system_platform.h"

int main(int argc, char** argv) {
  zufta::window::SystemPlatform platform;
  zufta::store::FileRegistry registry(zufta::store::DefaultStoreRoot());
  return zufta::window::RunGame(argc, argv, &registry, platform);
}
