// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_store.h"
#include "windows_registry.h"

namespace zufta::store {

SystemStore OpenSystemStore() {
  return {std::make_unique<WindowsRegistry>(WindowsRegistry::Root::kLocalMachine),
          std::make_unique<WindowsRegistry>(WindowsRegistry::Root::kCurrentUser)};
}

}  // namespace zufta::store
