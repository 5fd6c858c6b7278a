// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_registry.h"
#include "system_store.h"

namespace zufta::store {

SystemStore OpenSystemStore() {
  return {std::make_unique<FileRegistry>(DefaultStoreRoot()),
          std::make_unique<FileRegistry>(OwnStoreRoot(), FileRegistry::kLockWait,
                                         FileRegistry::Kind::kOwn)};
}

}  // namespace zufta::store
