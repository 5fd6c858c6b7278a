// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A machine-wide key held in memory, the same on every system, for the window's tests whose
// machine-wide numbers are not what they look at: it takes every write at once.

#include <string>
#include <utility>
#include <vector>

#include "store.h"

namespace zufta::testing {

class MemoryStore final : public store::Store {
 public:
  std::error_code Read(store::Values& values) override {
    if (!exists_) {
      return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    values = store::Values();
    for (const auto& [name, data] : values_) {
      values.Read(name, data);
    }
    values.exists = true;
    return {};
  }

  std::error_code UpdateThen(const std::function<bool(store::Values&)>& change,
                             const std::function<void()>& after) override {
    store::Values values;
    (void)Read(values);
    if (!change(values)) {
      return {};
    }
    for (const store::Values::Change& made : values.Changes()) {
      std::erase_if(values_,
                    [&](const auto& value) { return store::SameName(value.first, made.name); });
      if (made.data) {
        values_.emplace_back(made.name, *made.data);
      }
    }
    exists_ = true;
    if (after) {
      after();
    }
    return {};
  }

  std::error_code Remove() override {
    values_.clear();
    exists_ = false;
    return {};
  }

 private:
  bool exists_ = false;
  std::vector<std::pair<std::string, store::Bytes>> values_;
};

}  // namespace zufta::testing
