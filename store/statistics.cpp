// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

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

std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// --- Little-endian words in a value's bytes

void PutWord(Bytes& data, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

// Reads `bytes` bytes at `at`, moving it on; false past the end.
bool GetWord(const Bytes& data, std::size_t& at, int bytes, std::uint64_t& value) {
  if (data.size() - std::min(at, data.size()) < static_cast<std::size_t>(bytes)) {
    return false;
  }
  value = 0;
  for (int i = 0; i < bytes; ++i) {
    value |= std::uint64_t{data[at++]} << (8 * i);
  }
  return true;
}

void PutTally(Bytes& data, const Tally& tally) {
  for (std::size_t i = 0; i < 3; ++i) {
    PutWord(data, static_cast<std::uint32_t>(Counter(tally, i)), 4);
  }
}

bool GetTally(const Bytes& data, std::size_t& at, Tally& tally) {
  for (std::size_t i = 0; i < 3; ++i) {
    std::uint64_t word = 0;
    if (!GetWord(data, at, 4, word)) {
      return false;
    }
    Counter(tally, i) = static_cast<std::int32_t>(static_cast<std::uint32_t>(word));
  }
  return true;
}

// --- Marks

// 24 bytes: the end, the digest, the time. An earlier version's is a dword, the end alone.
void SetMark(Values& values, std::string_view id, const Mark& mark) {
  Bytes data;
  PutWord(data, mark.end, 8);
  PutWord(data, mark.digest, 8);
  PutWord(data, static_cast<std::uint64_t>(mark.time), 8);
  values.SetBytes(MarkName(id), std::move(data));
}

enum class MarkRead { kNone, kRead, kUnreadable };

MarkRead GetMark(const Values& values, std::string_view id, Mark& mark) {
  const Bytes* data = values.Find(MarkName(id));
  if (data == nullptr) {
    return MarkRead::kNone;
  }
  std::size_t at = 0;
  std::uint64_t time = 0;
  if (data->size() == 4 && GetWord(*data, at, 4, mark.end)) {
    mark.checked = false;
    return MarkRead::kRead;
  }
  if (data->size() == 24 && GetWord(*data, at, 8, mark.end) &&
      GetWord(*data, at, 8, mark.digest) && GetWord(*data, at, 8, time)) {
    mark.time = static_cast<std::int64_t>(time);
    return MarkRead::kRead;
  }
  return MarkRead::kUnreadable;
}

// --- The intent of a fold, for a store that writes one value at a time

// One binary value: a version word, the totals before and after, then every change: its kind
// (0 removed, 1 a dword, 2 bytes), its name's length and name, its data's length and data.
constexpr std::uint64_t kIntentVersion = 2;
// The intent of the version before: the journal's name (16 characters), the totals before and
// after, and the journal's new mark, 8 bytes.
constexpr std::size_t kOldIntentSize = 16 + 12 + 12 + 8;

struct Intent {
  Tally from;
  Tally to;
  std::vector<Values::Change> changes;
};

Bytes Encode(const Intent& intent) {
  Bytes data;
  PutWord(data, kIntentVersion, 4);
  PutTally(data, intent.from);
  PutTally(data, intent.to);
  for (const Values::Change& c : intent.changes) {
    PutWord(data, !c.data ? 0 : c.dword ? 1 : 2, 1);
    PutWord(data, c.name.size(), 1);
    data.insert(data.end(), c.name.begin(), c.name.end());
    const Bytes none;
    const Bytes& bytes = c.data ? *c.data : none;
    PutWord(data, bytes.size(), 2);
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  return data;
}

std::optional<Intent> Decode(const Bytes& data) {
  Intent intent;
  std::size_t at = 0;
  std::uint64_t word = 0;
  if (data.size() == kOldIntentSize) {
    const std::string journal(data.begin(), data.begin() + 16);
    at = 16;
    if (!GetTally(data, at, intent.from) || !GetTally(data, at, intent.to) ||
        !GetWord(data, at, 8, word)) {
      return std::nullopt;
    }
    Values changes;
    SetTotals(changes, intent.to);
    changes.SetDword(MarkName(journal), static_cast<std::uint32_t>(word));
    intent.changes = changes.Changes();
    return intent;
  }
  if (!GetWord(data, at, 4, word) || word != kIntentVersion || !GetTally(data, at, intent.from) ||
      !GetTally(data, at, intent.to)) {
    return std::nullopt;
  }
  while (at < data.size()) {
    std::uint64_t kind = 0, name_size = 0, data_size = 0;
    if (!GetWord(data, at, 1, kind) || kind > 2 || !GetWord(data, at, 1, name_size) ||
        data.size() - at < name_size) {
      return std::nullopt;
    }
    Values::Change change{std::string(data.begin() + static_cast<std::ptrdiff_t>(at),
                                      data.begin() + static_cast<std::ptrdiff_t>(at + name_size)),
                          std::nullopt, kind == 1};
    at += name_size;
    if (!GetWord(data, at, 2, data_size) || data.size() - at < data_size) {
      return std::nullopt;
    }
    if (kind != 0) {
      change.data = Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                          data.begin() + static_cast<std::ptrdiff_t>(at + data_size));
    }
    at += data_size;
    intent.changes.push_back(std::move(change));
  }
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
    const Tally now = TotalsOf(values);
    bool between = true;
    for (std::size_t i = 0; i < 3; ++i) {
      between = between && (Counter(now, i) == Counter(intent->from, i) ||
                            Counter(now, i) == Counter(intent->to, i));
    }
    for (const Values::Change& change : between ? intent->changes : std::vector<Values::Change>{}) {
      values.Replay(change);
    }
  }
  values.Remove(kFoldIntent);
}

// The changes `fold` makes, written after an intent that names them all, and the intent removed
// after them: all at once in a file; one value at a time in the registry, which Settle completes.
void WriteWithIntent(Values& values, const std::function<void(Values&)>& fold) {
  Values changed = values;
  const std::size_t before = changed.Changes().size();
  fold(changed);
  Intent intent{TotalsOf(values), TotalsOf(changed),
                {changed.Changes().begin() + static_cast<std::ptrdiff_t>(before),
                 changed.Changes().end()}};
  if (intent.changes.empty()) {
    return;
  }
  values.SetBytes(kFoldIntent, Encode(intent));
  for (const Values::Change& change : intent.changes) {
    values.Replay(change);
  }
  values.Remove(kFoldIntent);
}

// --- An older version's own key

// What it holds for the machine-wide key, and a name for those numbers that the journal keeps
// with the carry, so that they are never carried twice.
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

// --- What a journal holds beyond a mark

// Whether the journal holds, just before mark.end, the line the mark was taken after.
bool Holds(const JournalFile& file, const Header& header, const Mark& mark) {
  std::uint64_t size = 0;
  if (file.Size(size) || mark.end > size || mark.end < header.end) {
    return false;
  }
  if (mark.end == header.end) {
    return !mark.checked || Digest(header.line) == mark.digest;
  }
  const std::uint64_t from = std::max<std::uint64_t>(header.end, mark.end > kMaxLineSize + 1
                                                                     ? mark.end - kMaxLineSize - 1
                                                                     : 0);
  std::string bytes(mark.end - from, '\0');
  std::size_t got = 0;
  if (file.ReadAt(from, bytes, got) || got != bytes.size() || bytes.back() != '\n') {
    return false;
  }
  bytes.pop_back();
  const std::size_t start = bytes.rfind('\n');
  if (start == std::string::npos && from != header.end) {
    return false;  // longer than any line
  }
  return !mark.checked ||
         Digest(std::string_view(bytes).substr(start == std::string::npos ? 0 : start + 1)) ==
             mark.digest;
}

struct Beyond {
  Tally tally;                 // what the lines taken add, from the last reset with machine=1 on
  bool machine_reset = false;  // the totals start again from kNoTourDecided
  Mark end;                    // the mark after the last whole line
  std::int32_t damaged = 0;
  bool moved = false;                     // the mark was not where the journal said
  std::optional<std::uint64_t> reset_at;  // the last reset line seen
  std::vector<std::string> carried;       // the carries taken
};

// What the journal holds beyond the machine-wide key's mark for it: with `whole`, every line is
// read (and given to `each`), those beyond the mark counted.
std::error_code ReadBeyond(const JournalFile& file, const Header& header, MarkRead read,
                           const Mark& mark, const Values& machine,
                           const std::filesystem::path& path, bool whole, const EachLine& each,
                           Beyond& out) {
  // Where counting begins, and from when: beyond the mark; or, where the journal does not hold
  // the mark's line, every line decided after it; or, where that cannot be told (a mark of an
  // earlier version, or one that cannot be read), nothing that is there now.
  const bool held = read == MarkRead::kRead && Holds(file, header, mark);
  out.moved = read == MarkRead::kUnreadable || (read == MarkRead::kRead && !held);
  const std::uint64_t count_from = held ? mark.end : header.end;
  const bool by_time = out.moved && read == MarkRead::kRead && mark.checked;
  const bool none = out.moved && !by_time;
  out.end = held ? mark : Mark{header.end, Digest(header.line), 0, true};
  out.end.checked = true;
  std::int64_t latest = held || by_time ? mark.time : 0;
  std::uint64_t stop = 0;
  const std::error_code error =
      ForEachLine(file, whole ? header.end : count_from, stop, [&](const LineAt& at) {
        const JournalLine line =
            at.too_long ? JournalLine{} : ReadJournalLine(at.text);
        if (each) {
          each(line, at);
        }
        if (line.kind == JournalLine::Kind::kReset && line.id.empty()) {
          out.reset_at = at.at;
        }
        if (at.at < count_from) {
          return true;
        }
        const bool kept = line.kind == JournalLine::Kind::kTour ||
                          line.kind == JournalLine::Kind::kCarry ||
                          (line.kind == JournalLine::Kind::kReset && line.id.empty());
        const bool taken = kept && !none && (!by_time || line.time > mark.time);
        if (line.kind == JournalLine::Kind::kDamaged) {
          ++out.damaged;
        }
        if (taken && line.kind == JournalLine::Kind::kTour) {
          out.tally = out.tally + TallyOf(line.tour.outcome);
        } else if (taken && line.kind == JournalLine::Kind::kCarry) {
          const std::string name = CarriedName(path, line.from);
          if (machine.Find(name) == nullptr &&
              std::find(out.carried.begin(), out.carried.end(), name) == out.carried.end()) {
            out.tally = out.tally + line.carried;
            out.carried.push_back(name);
          }
        } else if (taken && line.kind == JournalLine::Kind::kReset && line.machine) {
          out.tally = {};
          out.machine_reset = true;
        }
        latest = std::max(latest, kept ? line.time : latest);
        out.end = {at.end, Digest(at.text), latest, true};
        return true;
      });
  return error;
}

// The journal a reset starts: its first line, the reset line naming the journal it was started
// from, the carries before the reset (so that none is carried again), then every line after the
// reset. `counted` is how far the fold took the old journal: the new journal's mark covers the
// lines up to there.
bool StartAnew(const JournalFile& file, const Header& header, std::uint64_t reset_at,
               std::uint64_t counted, std::string& bytes, std::string& id, Mark& mark) {
  std::uint64_t stop = 0;
  JournalLine reset;
  std::uint64_t reset_end = 0;
  std::string first;
  if (ForEachLine(file, reset_at, stop,
                  [&](const LineAt& at) {
                    first = at.too_long ? std::string() : std::string(at.text);
                    reset_end = at.end;
                    return false;
                  }) ||
      (reset = ReadJournalLine(first)).kind != JournalLine::Kind::kReset || !reset.id.empty()) {
    return false;
  }
  id = ResetJournalId(header.id, reset_at);
  bytes = HeaderLine(id) + ResetLine(reset.time, reset.machine, header.id);
  std::int64_t latest = reset.time;
  const auto keep = [&](const LineAt& at, bool carries_alone) {
    if (at.too_long) {
      return true;
    }
    const JournalLine line = ReadJournalLine(at.text);
    if (line.kind == JournalLine::Kind::kDamaged || line.kind == JournalLine::Kind::kBlank ||
        (carries_alone && line.kind != JournalLine::Kind::kCarry)) {
      return true;
    }
    bytes.append(at.text).append("\n");
    if (at.end <= counted) {
      latest = std::max(latest, line.time);
      mark = {bytes.size(), Digest(at.text), latest, true};
    }
    return true;
  };
  mark = {bytes.size(), Digest(std::string_view(bytes).substr(bytes.find('\n') + 1,
                                                              bytes.size() - bytes.find('\n') - 2)),
          latest, true};
  return !ForEachLine(file, header.end, stop,
                      [&](const LineAt& at) { return at.at < reset_at && keep(at, true); }) &&
         !ForEachLine(file, reset_end, stop, [&](const LineAt& at) { return keep(at, false); });
}

}  // namespace

std::string MarkName(std::string_view journal_id) {
  return "Journal " + std::string(journal_id);
}

std::string ApartName(std::string_view run) {
  return "Apart " + std::string(run);
}

std::string CarriedName(const std::filesystem::path& journal, std::string_view from) {
  return "Carried " + Hex(Digest(journal.generic_string() + "\n" + std::string(from)));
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

Loaded Load(const PlayerStores& store, std::int64_t now, const EachLine& each_line, bool carry) {
  Loaded loaded;
  Values machine;
  if (const std::error_code error = store.machine.Read(machine);
      error && error != std::errc::no_such_file_or_directory) {
    loaded.unreadable = error;
    machine = Values();
  }
  // A fold cut short between two values is read as the next writer will leave it.
  Settle(machine);
  loaded.totals = TotalsOf(machine);
  ReadOptions(machine, loaded.options);
  Journal journal(store.journal);
  JournalFile file;
  Header header;
  loaded.journal = journal.Open(file, header, &loaded.journal_kept_aside);
  Values own;
  if (store.own != nullptr && !store.own->Read(own)) {
    ReadOptions(own, loaded.options);
    const auto old = OldCounters(own, loaded.totals);
    if (old && carry && !loaded.journal) {
      if (old->first == Tally{} || machine.Find(CarriedName(store.journal, old->second))) {
        loaded.own_carried = true;  // nothing to carry, or the key has it already
      } else {
        // Once, however many copies of the player's game try at once: under the journal's lock,
        // unless a carry of the same numbers is there.
        const std::string& from = old->second;
        const Journal::Appended carried = journal.Append(
            CarryLine(now, old->first, from), [&](const JournalFile& locked) {
              bool found = false;
              std::uint64_t stop = 0;
              (void)ForEachLine(locked, 0, stop, [&](const LineAt& at) {
                const JournalLine line = ReadJournalLine(at.text);
                found = line.kind == JournalLine::Kind::kCarry && line.from == from;
                return !found;
              });
              return found;
            });
        loaded.own_carried = carried.taken;
        loaded.journal = carried.taken ? std::error_code() : carried.error;
      }
    }
  }
  if (loaded.journal) {
    return loaded;
  }
  Mark mark;
  const MarkRead read = GetMark(machine, header.id, mark);
  Beyond beyond;
  if (!(loaded.journal =
            ReadBeyond(file, header, read, mark, machine, store.journal, true, each_line, beyond))) {
    loaded.totals = (beyond.machine_reset ? kNoTourDecided : loaded.totals) + beyond.tally;
    loaded.damaged = beyond.damaged;
    loaded.unfolded = beyond.tally != Tally{} || beyond.machine_reset || beyond.moved;
    loaded.reset_at = beyond.reset_at;
    loaded.journal_id = header.id;
  }
  return loaded;
}

Folded Fold(const PlayerStores& store, const FoldRequest& request) {
  Folded folded;
  std::string anew;  // the journal a reset starts, put in place once the key has its mark
  JournalFile locked;
  // The journal a reset starts, read with the journal's lock held: the copies of this player's
  // game stay out until it is in place.
  const auto start_anew = [&](const JournalFile& file, const Header& header, std::uint64_t reset_at,
                              std::uint64_t counted, std::string& id, Mark& mark) {
    if (locked.Open(store.journal, false) || locked.Lock(kAppendWait) ||
        !locked.Current(store.journal) ||
        !StartAnew(file, header, reset_at, counted, anew, id, mark)) {
      anew.clear();
      locked = JournalFile();
      return false;
    }
    return true;
  };
  const auto put_anew = [&] {
    if (!anew.empty()) {
      locked.CloseKeepingLock();
      folded.journal = ReplaceDurably(store.journal, anew);
      folded.reset_done = !folded.journal;
    }
    locked = JournalFile();
  };
  // The reset to carry out: the last one the journal holds beyond its mark, or the one asked for
  // while the journal is still the one it is in (another copy may have carried it out).
  const auto reset_in = [&](const Header& header, const Beyond& beyond) {
    if (beyond.reset_at) {
      return beyond.reset_at;
    }
    if (request.reset_at && header.id != request.reset_journal) {
      folded.reset_done = true;
      return std::optional<std::uint64_t>();
    }
    return request.reset_at;
  };

  if (request.machine) {
    folded.machine = store.machine.UpdateThen(
        [&](Values& values) {
          anew.clear();
          Settle(values);
          JournalFile file;
          Header header;
          Beyond beyond;
          folded.journal = file.Open(store.journal, false);
          if (!folded.journal) {
            folded.journal = ReadHeader(file, header);
          }
          if (!folded.journal) {
            Mark mark;
            const MarkRead read = GetMark(values, header.id, mark);
            folded.journal = ReadBeyond(file, header, read, mark, values, store.journal, false, {},
                                        beyond);
          }
          if (folded.journal) {
            beyond = {};  // not read: its tours wait there for the next fold
          }
          folded.moved = beyond.moved;
          folded.reset_at = folded.journal ? request.reset_at : reset_in(header, beyond);
          folded.reset_journal = folded.journal ? request.reset_journal : header.id;
          std::string anew_id;
          Mark anew_mark;
          const bool reset = folded.reset_at &&
                             start_anew(file, header, *folded.reset_at, beyond.end.end, anew_id,
                                        anew_mark);
          WriteWithIntent(values, [&](Values& changed) {
            Tally apart_taken;
            std::size_t at = 0;
            if (const Bytes* data = changed.Find(ApartName(request.run))) {
              (void)GetTally(*data, at, apart_taken);
            }
            if (beyond.machine_reset && request.apart_at_reset) {
              // Those from before the reset go with the numbers it starts again.
              for (std::size_t i = 0; i < 3; ++i) {
                Counter(apart_taken, i) =
                    std::max(Counter(apart_taken, i), Counter(*request.apart_at_reset, i));
              }
            }
            folded.added = beyond.tally + (request.apart - apart_taken);
            if (folded.added != Tally{} || beyond.machine_reset || !changed.exists) {
              // A new key gets its counters first, in the order the game always wrote them.
              SetTotals(changed,
                        (beyond.machine_reset ? kNoTourDecided : TotalsOf(changed)) + folded.added);
            }
            WriteOptions(changed, request.options);
            if (!folded.journal) {
              SetMark(changed, header.id, beyond.end);
              if (!header.predecessor.empty()) {
                changed.Remove(MarkName(header.predecessor));  // that journal is gone
              }
            }
            if (reset) {
              SetMark(changed, anew_id, anew_mark);
            }
            for (const std::string& name : beyond.carried) {
              changed.SetDword(name, 1);
            }
            if (request.last || request.apart == Tally{}) {
              changed.Remove(ApartName(request.run));
            } else {
              Bytes data;
              PutTally(data, request.apart);
              changed.SetBytes(ApartName(request.run), std::move(data));
            }
            folded.totals = TotalsOf(changed);
          });
          return !values.Changes().empty() || reset;
        },
        put_anew);
    locked = JournalFile();
    anew.clear();
    if (folded.reset_done) {
      folded.reset_at.reset();
    }
    folded.kept_aside = store.machine.KeptAside();
    if (!folded.machine) {
      folded.apart_taken = request.apart;
      Values own;
      if (store.own != nullptr && !store.own->Read(own) &&
          (request.own_carried || !OldCounters(own, {}))) {
        folded.own = store.own->Remove();  // the machine-wide key has the numbers and check marks
      }
      return folded;
    }
    folded.added = {};
    if (store::FailureOf(folded.machine) != Failure::kNoRights) {
      folded.reset_at = request.reset_at;
      return folded;  // the lock was not had, or the disk failed: all of it waits for the next
    }
  }
  // This player may not write the machine-wide key: nothing is owed to it. A reset starts the
  // journal anew all the same, and the check marks go to the player's own key.
  Values values;
  if (!store.machine.Read(values)) {
    folded.totals = TotalsOf(values);
  }
  if (request.reset_at) {
    folded.reset_at = request.reset_at;
    bool ready = false;
    {
      JournalFile file;
      Header header;
      std::string id;
      Mark mark;
      if (!(folded.journal = file.Open(store.journal, false)) &&
          !(folded.journal = ReadHeader(file, header))) {
        folded.reset_at = reset_in(header, Beyond{});
        ready = folded.reset_at && start_anew(file, header, *folded.reset_at, 0, id, mark);
      }
    }
    if (ready) {
      put_anew();  // the journal read, its file closed
    }
    if (folded.reset_done) {
      folded.reset_at.reset();
    }
  }
  if (store.own != nullptr) {
    folded.own = store.own->Update([&](Values& own) {
      WriteOptions(own, request.options);
      for (std::size_t i = 0; request.own_carried && i < 3; ++i) {
        own.Remove(kCounters[i]);
        own.Remove(kPending[i]);
      }
      return !own.Changes().empty();
    });
    folded.own_written = !folded.own;
  }
  return folded;
}

}  // namespace zufta::store
