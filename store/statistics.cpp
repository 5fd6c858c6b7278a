// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zufta::store {
namespace {

constexpr std::array<std::string_view, 3> kCounters = {kToursPlayed, kYourWins, kComputerWins};
constexpr std::array<std::string_view, 3> kPending = {kPendingToursPlayed, kPendingYourWins,
                                                      kPendingComputerWins};

std::int32_t& Counter(Tally& tally, std::size_t i) {
  return i == 0 ? tally.tours : i == 1 ? tally.player_wins : tally.computer_wins;
}
std::int32_t Counter(const Tally& tally, std::size_t i) {
  return i == 0 ? tally.tours : i == 1 ? tally.player_wins : tally.computer_wins;
}

void SetTotals(Values& values, Tally totals) {
  for (std::size_t i = 0; i < kCounters.size(); ++i) {
    values.SetDword(kCounters[i], static_cast<std::uint32_t>(Counter(totals, i)));
  }
}

void WriteOptions(Values& values, const StoredOptions& options) {
  values.SetDword(kAutoMoveChange, options.amc ? 1 : 0);
  values.SetDword(kAutoTourChange, options.atc ? 1 : 0);
  values.SetDword(kShowMessages, options.sm ? 1 : 0);
  values.SetDword(kShowHints, options.sh ? 1 : 0);
  values.SetDword(kTraining, options.tr ? 1 : 0);
}

// The intent of a fold, one binary value: the journal's name (16 characters), the totals before
// and after (3 little-endian words each) and the new mark (8 bytes).
struct Intent {
  std::string journal;
  Tally from;
  Tally to;
  std::uint64_t mark = 0;
};
constexpr std::size_t kIntentSize = 16 + 12 + 12 + 8;

Bytes Encode(const Intent& intent) {
  Bytes data(intent.journal.begin(), intent.journal.end());
  data.resize(16);
  for (Tally tally : {intent.from, intent.to}) {
    for (std::size_t i = 0; i < 3; ++i) {
      for (int shift = 0; shift < 32; shift += 8) {
        data.push_back(
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(Counter(tally, i)) >> shift));
      }
    }
  }
  for (int shift = 0; shift < 64; shift += 8) {
    data.push_back(static_cast<std::uint8_t>(intent.mark >> shift));
  }
  return data;
}

std::optional<Intent> Decode(const Bytes& data) {
  if (data.size() != kIntentSize) {
    return std::nullopt;
  }
  Intent intent;
  intent.journal.assign(data.begin(), data.begin() + 16);
  std::size_t at = 16;
  const auto word = [&](int bytes) {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 8 * bytes; shift += 8) {
      value |= std::uint64_t{data[at++]} << shift;
    }
    return value;
  };
  for (Tally* tally : {&intent.from, &intent.to}) {
    for (std::size_t i = 0; i < 3; ++i) {
      Counter(*tally, i) = static_cast<std::int32_t>(static_cast<std::uint32_t>(word(4)));
    }
  }
  intent.mark = word(8);
  return intent;
}

// A fold cut short: completed when each total is still where it started or already where it was
// going (the values go one at a time), dropped when another writer has changed them since, as a
// hand in regedit may; then the journal's tours are taken again by the next fold.
void Settle(Values& values) {
  const Bytes* data = values.Find(kFoldIntent);
  if (data == nullptr) {
    return;
  }
  if (const std::optional<Intent> intent = Decode(*data)) {
    Tally now = TotalsOf(values);
    Tally from = intent->from;
    Tally to = intent->to;
    bool between = true;
    for (std::size_t i = 0; i < 3; ++i) {
      between =
          between && (Counter(now, i) == Counter(from, i) || Counter(now, i) == Counter(to, i));
    }
    if (between) {
      SetTotals(values, to);
      values.SetDword(MarkName(intent->journal), static_cast<std::uint32_t>(intent->mark));
    }
  }
  values.Remove(kFoldIntent);
}

// An own key of an older version: what it holds for the machine-wide key, and a name for those
// numbers that the journal keeps with the carry, so that they are never carried twice.
std::optional<std::pair<Tally, std::string>> OldCounters(const Values& own, const Tally& machine) {
  std::string from = "own";
  bool any = false;
  bool pending = false;
  Tally counters;
  Tally kept;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto counter = own.Dword(kCounters[i]);
    const auto later = own.Dword(kPending[i]);
    Counter(counters, i) = static_cast<std::int32_t>(counter.value_or(0));
    Counter(kept, i) = static_cast<std::int32_t>(later.value_or(0));
    any = any || counter || later;
    pending = pending || later;
    from.append(i == 0 ? ":" : ",").append(counter ? std::to_string(*counter) : "-");
  }
  for (std::size_t i = 0; i < 3; ++i) {
    from.append(",").append(std::to_string(Counter(kept, i)));
  }
  if (!any) {
    return std::nullopt;
  }
  if (!pending) {
    // Older still: the player's whole numbers, which replaced the machine-wide ones. What they
    // hold beyond them comes over; nothing of the others' is taken away.
    for (std::size_t i = 0; i < 3; ++i) {
      Counter(kept, i) = std::max(0, SubtractWrapping(Counter(counters, i), Counter(machine, i)));
    }
  }
  return std::pair{kept, from};
}

}  // namespace

std::string MarkName(std::string_view journal_id) {
  return "Journal " + std::string(journal_id);
}

Tally TotalsOf(const Values& values) {
  if (!values.exists) {
    return kNoTourDecided;
  }
  Tally totals;
  for (std::size_t i = 0; i < 3; ++i) {
    Counter(totals, i) = static_cast<std::int32_t>(values.Dword(kCounters[i]).value_or(0));
  }
  return totals;
}

void ReadOptions(const Values& values, StoredOptions& options) {
  const auto read = [&values](std::string_view name, bool& check_mark) {
    if (const auto value = values.Dword(name)) {
      check_mark = *value != 0;
    }
  };
  read(kAutoMoveChange, options.amc);
  read(kAutoTourChange, options.atc);
  read(kShowMessages, options.sm);
  read(kShowHints, options.sh);
  read(kTraining, options.tr);
}

Loaded Load(Store& machine, Store* own, Journal& journal, std::int64_t now) {
  Loaded loaded;
  Values values;
  if (const std::error_code error = machine.Read(values);
      error && error != std::errc::no_such_file_or_directory) {
    loaded.unreadable = error;
    values = Values();
  }
  loaded.totals = TotalsOf(values);
  ReadOptions(values, loaded.options);
  loaded.journal = journal.Open();
  Values own_values;
  if (own != nullptr && !own->Read(own_values)) {
    ReadOptions(own_values, loaded.options);
    const auto old = OldCounters(own_values, loaded.totals);
    if (old && !loaded.journal) {
      loaded.journal = old->first == Tally{} ? std::error_code()
                                             : journal.CarryOnce(now, old->first, old->second);
      loaded.own_carried = !loaded.journal;
    }
  }
  JournalPart part;
  if (!loaded.journal &&
      !(loaded.journal = journal.Sum(values.Dword(MarkName(journal.Id())).value_or(0), part))) {
    loaded.totals = loaded.totals + part.tally;
    loaded.damaged = part.damaged;
    loaded.unfolded = part.tally != Tally{};
    loaded.journal_end = part.end;
  }
  return loaded;
}

Folded Fold(Store& machine, Store* own, const Journal& journal, const FoldRequest& request) {
  Folded folded;
  if (request.machine) {
    folded.machine = machine.Update([&](Values& values) {
      Settle(values);
      const std::string mark = MarkName(journal.Id());
      const std::uint64_t taken = values.Dword(mark).value_or(0);
      JournalPart part{{}, taken, 0};
      if (!journal.Id().empty() && journal.Sum(taken, part)) {
        part = {{}, taken, 0};  // not read: its tours wait there for the next fold
      }
      folded.added = part.tally + request.unjournaled;
      // A new key gets its counters first, in the original's order, whatever the fold adds.
      if (folded.added != Tally{} || part.end != taken || !values.exists || request.reset) {
        const Tally from = TotalsOf(values);
        const Tally to = (request.reset ? kNoTourDecided : from) + folded.added;
        values.SetBytes(kFoldIntent, Encode({journal.Id(), from, to, part.end}));
        SetTotals(values, to);
      }
      folded.totals = TotalsOf(values);
      WriteOptions(values, request.options);
      if (part.end != taken) {
        values.SetDword(mark, static_cast<std::uint32_t>(part.end));
      }
      values.Remove(kFoldIntent);
      return !values.Changes().empty();
    });
    folded.kept_aside = machine.KeptAside();
  }
  if (request.machine && !folded.machine) {
    Values own_values;
    if (own != nullptr && !own->Read(own_values) &&
        (request.own_carried || !OldCounters(own_values, {}))) {
      folded.own = own->Remove();  // the machine-wide key has the numbers and the check marks
    }
    return folded;
  }
  folded.added = {};
  Values values;
  if (!machine.Read(values)) {
    folded.totals = TotalsOf(values);
  }
  if (own != nullptr) {
    folded.own = own->Update([&](Values& values) {
      WriteOptions(values, request.options);
      for (std::size_t i = 0; request.own_carried && i < 3; ++i) {
        values.Remove(kCounters[i]);
        values.Remove(kPending[i]);
      }
      return !values.Changes().empty();
    });
    folded.own_written = !folded.own;
  }
  return folded;
}

}  // namespace zufta::store
