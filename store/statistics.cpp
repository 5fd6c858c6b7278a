// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics.h"

#include <cstdint>
#include <memory>
#include <optional>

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

StoredCounters Plus(const StoredCounters& a, const StoredCounters& b) {
  return {AddWrapping(a.tours, b.tours), AddWrapping(a.player_wins, b.player_wins),
          AddWrapping(a.computer_wins, b.computer_wins)};
}

StoredCounters Minus(const StoredCounters& a, const StoredCounters& b) {
  return {SubtractWrapping(a.tours, b.tours), SubtractWrapping(a.player_wins, b.player_wins),
          SubtractWrapping(a.computer_wins, b.computer_wins)};
}

// The counters the key holds, a missing one as 0, as the load reads them. `created`: the key
// stands for `fresh`, what a store that holds nothing yet comes to.
StoredCounters ReadCounters(Key& key, const StoredCounters& fresh) {
  if (key.Created()) {
    return fresh;
  }
  StoredCounters counters;
  ReadCounter(key, kToursPlayed, counters.tours);
  ReadCounter(key, kYourWins, counters.player_wins);
  ReadCounter(key, kComputerWins, counters.computer_wins);
  return counters;
}

// What a player's own key holds beyond the machine-wide one. A key written before it said so
// has none of the three values: its counters were the player's whole numbers, which then
// replaced the machine-wide ones; nullopt for such a key.
std::optional<StoredCounters> ReadPending(Key& key) {
  StoredCounters pending;
  if (key.Created()) {
    return pending;
  }
  std::uint32_t value = 0;
  if (!key.QueryValue(kPendingToursPlayed, value) && !key.QueryValue(kPendingYourWins, value) &&
      !key.QueryValue(kPendingComputerWins, value)) {
    return std::nullopt;
  }
  ReadCounter(key, kPendingToursPlayed, pending.tours);
  ReadCounter(key, kPendingYourWins, pending.player_wins);
  ReadCounter(key, kPendingComputerWins, pending.computer_wins);
  return pending;
}

void SetCounters(Key& key, const StoredCounters& counters, const StoredOptions& options) {
  (void)key.SetValue(kToursPlayed, static_cast<std::uint32_t>(counters.tours));
  (void)key.SetValue(kYourWins, static_cast<std::uint32_t>(counters.player_wins));
  (void)key.SetValue(kComputerWins, static_cast<std::uint32_t>(counters.computer_wins));
  (void)key.SetValue(kAutoMoveChange, options.amc ? 1U : 0U);
  (void)key.SetValue(kAutoTourChange, options.atc ? 1U : 0U);
  (void)key.SetValue(kShowMessages, options.sm ? 1U : 0U);
  (void)key.SetValue(kShowHints, options.sh ? 1U : 0U);
}

// A store that holds nothing yet is read as the first start leaves it: its first tour on the
// table, which the load does not take away, and no wins.
constexpr StoredCounters kFreshStore{1, 0, 0};

}  // namespace

StoredCounters ToStore(const GameState& state) {
  StoredCounters counters{state.ToursCount, state.PlayerWins, state.ComputerWinsCount};
  if (state.phase == Phase::Decided || state.phase == Phase::Finished) {
    counters.tours = AddWrapping(counters.tours, 1);
  }
  if (state.phase == Phase::Decided) {  // decided, its count still to come after the message
    if (state.outcome == Outcome::PlayerWon) {
      counters.player_wins = AddWrapping(counters.player_wins, 1);
    } else if (state.outcome == Outcome::ComputerWon) {
      counters.computer_wins = AddWrapping(counters.computer_wins, 1);
    }
  }
  return counters;
}

bool LoadStatistics(Registry& registry, GameState& state, StoredOptions& options,
                    std::error_code& error) {
  const std::unique_ptr<Key> key = registry.OpenKey(kStatisticKey, error);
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

bool LoadStatistics(Registry& registry, GameState& state, StoredOptions& options) {
  std::error_code ignored;
  return LoadStatistics(registry, state, options, ignored);
}

LoadResult LoadStatistics(Registry& shared, Registry* own, GameState& state,
                          StoredOptions& options) {
  LoadResult result;
  std::error_code error;
  const auto unreadable = [](const std::error_code& e) {
    return e && e != std::errc::no_such_file_or_directory;
  };
  if (own != nullptr) {
    if (LoadStatistics(*own, state, options, error)) {
      result.loaded = true;
      result.own = true;
      return result;
    }
    if (unreadable(error)) {
      result.unreadable = error;
    }
  }
  result.loaded = LoadStatistics(shared, state, options, error);
  if (!result.loaded && unreadable(error)) {
    result.unreadable = error;
  }
  return result;
}

Failure WriteStatistics(Registry& registry, const StoredCounters& counters,
                        const StoredOptions& options) {
  std::error_code error;
  const std::unique_ptr<Key> key = registry.CreateKey(kStatisticKey, error);
  if (!key) {
    return FailureOf(error);
  }
  SetCounters(*key, counters, options);
  return FailureOf(key->Flush());
}

namespace {

// Adds to the machine-wide key, taking in the player's own key; the error of the save.
std::error_code SaveShared(Registry& shared, Registry* own, const SaveRequest& request,
                           const StoredCounters& counted, std::string& kept_aside) {
  std::error_code error;
  const std::unique_ptr<Key> key = shared.CreateKey(kStatisticKey, error);
  if (!key) {
    return error;
  }
  // What the player's own key holds beyond the machine-wide one comes along, under the own
  // key's lock until the own key is gone, so that no save of another copy slips in between.
  std::unique_ptr<Key> own_key;
  if (own != nullptr && (own->OpenKey(kStatisticKey, error) != nullptr ||
                         error != std::errc::no_such_file_or_directory)) {
    own_key = own->CreateKey(kStatisticKey, error);
  }
  StoredCounters merged = Plus(ReadCounters(*key, kFreshStore), counted);
  if (own_key) {
    const std::optional<StoredCounters> pending = ReadPending(*own_key);
    merged = pending ? Plus(merged, *pending)
                     : Plus(ReadCounters(*own_key, request.since), counted);
  }
  SetCounters(*key, merged, request.options);
  error = key->Flush();
  kept_aside = key->KeptAside();
  if (own_key && !error) {
    // Should the removal fail, the next start reads the own key, and the next save adds what
    // it holds again: a count too many rather than a tour lost.
    (void)own_key->Remove();
    if (kept_aside.empty()) {
      kept_aside = own_key->KeptAside();
    }
  }
  return error;
}

// Adds to the player's own key and to what it keeps for the machine-wide key.
bool SaveOwn(Registry& own, const SaveRequest& request, const StoredCounters& counted,
             std::string& kept_aside) {
  std::error_code error;
  const std::unique_ptr<Key> key = own.CreateKey(kStatisticKey, error);
  if (!key) {
    return false;
  }
  // A new own key starts from this run's numbers, as the player last saw them.
  SetCounters(*key, Plus(ReadCounters(*key, request.since), counted), request.options);
  // An own key from before the pending values stays as it was written: its whole numbers
  // replace the machine-wide ones at the next save that goes through.
  if (const std::optional<StoredCounters> before = ReadPending(*key)) {
    const StoredCounters pending = Plus(*before, counted);
    (void)key->SetValue(kPendingToursPlayed, static_cast<std::uint32_t>(pending.tours));
    (void)key->SetValue(kPendingYourWins, static_cast<std::uint32_t>(pending.player_wins));
    (void)key->SetValue(kPendingComputerWins, static_cast<std::uint32_t>(pending.computer_wins));
  }
  const bool saved = !key->Flush();
  if (kept_aside.empty()) {
    kept_aside = key->KeptAside();
  }
  return saved;
}

}  // namespace

SaveResult SaveStatistics(Registry& shared, Registry* own, const SaveRequest& request) {
  const StoredCounters counted = Minus(request.now, request.since);
  SaveResult result;
  result.shared_error = SaveShared(shared, own, request, counted, result.kept_aside);
  result.shared = FailureOf(result.shared_error);
  if (result.shared != Failure::kNone && own != nullptr) {
    result.own = SaveOwn(*own, request, counted, result.kept_aside);
  }
  return result;
}

}  // namespace zufta::store
