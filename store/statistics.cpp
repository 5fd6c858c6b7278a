// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics.h"

#include <cstdint>
#include <memory>

namespace zufta::store {
namespace {

void ReadCounter(Key& key, std::string_view name, std::int32_t& counter) {
  std::uint32_t value = 0;
  if (key.QueryValue(name, value)) {
    counter = static_cast<std::int32_t>(value);
  }
}

void ReadOption(Key& key, std::string_view name, bool& check_mark) {
  std::uint32_t value = 0;
  if (key.QueryValue(name, value)) {
    check_mark = value != 0;
  }
}

}  // namespace

bool LoadStatistics(Registry& registry, GameState& state, StoredOptions& options) {
  const std::unique_ptr<Key> key = registry.OpenKey(kStatisticKey);
  if (!key) {
    return false;
  }
  ReadCounter(*key, kToursPlayed, state.ToursCount);
  ReadCounter(*key, kYourWins, state.PlayerWins);
  ReadCounter(*key, kComputerWins, state.ComputerWinsCount);
  ReadOption(*key, kAutoMoveChange, options.amc);
  ReadOption(*key, kAutoTourChange, options.atc);
  ReadOption(*key, kShowMessages, options.sm);
  ReadOption(*key, kShowHints, options.sh);
  // The stored count includes the tour in progress at closing; the first NewTour counts it
  // again, so the number on screen goes on from where it stopped.
  state.ToursCount = AddWrapping(state.ToursCount, -1);
  return true;
}

Failure SaveStatistics(Registry& registry, const GameState& state, const StoredOptions& options) {
  const std::unique_ptr<Key> key = registry.CreateKey(kStatisticKey);
  if (!key) {
    return registry.LastFailure();
  }
  (void)key->SetValue(kToursPlayed, static_cast<std::uint32_t>(state.ToursCount));
  (void)key->SetValue(kYourWins, static_cast<std::uint32_t>(state.PlayerWins));
  (void)key->SetValue(kComputerWins, static_cast<std::uint32_t>(state.ComputerWinsCount));
  (void)key->SetValue(kAutoMoveChange, options.amc ? 1U : 0U);
  (void)key->SetValue(kAutoTourChange, options.atc ? 1U : 0U);
  (void)key->SetValue(kShowMessages, options.sm ? 1U : 0U);
  (void)key->SetValue(kShowHints, options.sh ? 1U : 0U);
  return key->Flush() ? Failure::kNone : registry.LastFailure();
}

bool LoadStatistics(Registry& shared, Registry* own, GameState& state, StoredOptions& options) {
  if (own != nullptr && LoadStatistics(*own, state, options)) {
    return true;
  }
  return LoadStatistics(shared, state, options);
}

SaveResult SaveStatistics(Registry& shared, Registry* own, const GameState& state,
                          const StoredOptions& options) {
  SaveResult result;
  result.shared = SaveStatistics(shared, state, options);
  if (own == nullptr) {
    return result;
  }
  if (result.shared == Failure::kNone) {
    // Left in place it would hide the machine-wide key at the next start; should the removal
    // fail, the next save tries again.
    (void)own->DeleteKey(kStatisticKey);
  } else {
    result.own = SaveStatistics(*own, state, options) == Failure::kNone;
  }
  return result;
}

}  // namespace zufta::store
