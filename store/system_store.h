// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The statistics store of the system the game runs on: the machine-wide store, and the player's
// own behind it for a player who may not write the machine-wide one. Each system has its own
// file of this (CMake picks it): on Linux the file store (file_registry.h) under
// ZUFTA_STORE_ROOT and $XDG_DATA_HOME/zufta; on Windows the registry (windows_registry.h) under
// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.

#include <memory>

#include "registry.h"

namespace zufta::store {

struct SystemStore {
  std::unique_ptr<Registry> shared;
  std::unique_ptr<Registry> own;
};

[[nodiscard]] SystemStore OpenSystemStore();

}  // namespace zufta::store
