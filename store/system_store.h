// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the system keeps the statistics, and what it does for the journal (journal.h): each
// system has its own file of this, which CMake picks.
//   Linux    the file store (file_store.h) under ZUFTA_STORE_ROOT; the player's own key and
//            journal in $XDG_DATA_HOME/zufta (~/.local/share/zufta when it is unset)
//   Windows  the registry (registry_store.h): HKEY_LOCAL_MACHINE, and HKEY_CURRENT_USER for the
//            player's own key; the journal in %LOCALAPPDATA%\Zufta

#include <filesystem>
#include <memory>

#include "store.h"

namespace zufta::store {

struct SystemStore {
  std::unique_ptr<Store> machine;
  std::unique_ptr<Store> own;
  std::filesystem::path journal;
};

// The player's folder: `folder` when given (a test's or a tool's), else the system's own.
[[nodiscard]] SystemStore OpenSystemStore(const std::filesystem::path& folder = {});

}  // namespace zufta::store
