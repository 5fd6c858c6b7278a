// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_store.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <utility>

namespace zufta::store::testing {
namespace {

// Parses the text as base 16 with from_chars, which stops at the first character that is not a hex
// digit and leaves `value` at 0 when it reads none, so "2a" gives 42, "2a)" also 42, and "" gives
// 0.
std::uint32_t HexNumber(std::string_view text) {
  std::uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return value;
}

// Splits a comma list of hex bytes such as "2a,00,ff" into {0x2a, 0x00, 0xff}; each item keeps
// only its low 8 bits, and the min() keeps remove_prefix in range when the last item has no comma
// after it.
Bytes HexList(std::string_view list) {
  Bytes bytes;
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    bytes.push_back(static_cast<std::uint8_t>(HexNumber(list.substr(0, comma))));
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return bytes;
}

// The registry's text types, which the store reads as missing.
bool IsText(std::uint32_t type) {
  // ReadAll skips values of these types, so the store never sees them and reads them as missing.
  return type == 1 || type == 2 || type == 6 || type == 7;
}

// A key in memory, shared by every store object that opens it.
struct MemoryKey {
  // Held for the whole of UpdateThen or Remove; it is timed so that a holder that never lets go
  // makes the next writer fail with timed_out after kLockWait rather than hang.
  std::timed_mutex lock;  // the key's lock, as the registry's named mutex
  // Taken only around one read or one change, so a reader can see a write with some of its values
  // done, but never one value half replaced.
  std::mutex data;        // keeps a reader off a value while it is being replaced
  bool exists = false;
  std::vector<ValueLine> values;

  // Removes any value SameName matches, then appends, so a key holds at most one value of a name
  // and the latest one set goes to the end.
  void Set(ValueLine value) {
    std::erase_if(values, [&](const ValueLine& v) { return SameName(v.name, value.name); });
    values.push_back(std::move(value));
  }
};

// Writes as the registry store does: under the key's lock, each change on its own after the
// step "value", in order, then the step "flush". A fault at a step keeps what went before it.
class OneValueAtATimeStore final : public Store {
 public:
  explicit OneValueAtATimeStore(std::shared_ptr<MemoryKey> key) : key_(std::move(key)) {}

  std::error_code Read(Values& values) override {
    const std::lock_guard data(key_->data);
    if (!key_->exists) {
      return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    ReadAll(values);
    return {};
  }

  std::error_code UpdateThen(const std::function<bool(Values&)>& change,
                             const std::function<void()>& after) override {
    const std::unique_lock lock(key_->lock, kLockWait);
    if (!lock.owns_lock()) {
      return std::make_error_code(std::errc::timed_out);
    }
    Values values;
    {
      const std::lock_guard data(key_->data);
      ReadAll(values);
      // Marked as existing before `change` runs, so even a change that returns false leaves the
      // key made.
      key_->exists = true;  // made when missing, as RegCreateKeyEx makes it
    }
    // No changes means nothing is written, no step is counted and `after` is not run, yet the call
    // succeeds.
    if (!change(values)) {
      return {};
    }
    // Each change is applied on its own after its "value" step: a fault at the third step returns
    // with the first two changes in the key and the rest missing.
    for (const Values::Change& c : values.Changes()) {
      if (const std::error_code fault = Fault("value")) {
        return fault;
      }
      const std::lock_guard data(key_->data);
      if (c.data) {
        // Dword changes are kept as type 4 and the others as type 3; a change without data deletes
        // the value.
        key_->Set({c.name, c.dword ? 4U : 3U, *c.data});
      } else {
        std::erase_if(key_->values, [&](const ValueLine& v) { return SameName(v.name, c.name); });
      }
    }
    // A fault here leaves every value written but returns an error, and `after` is never run.
    if (const std::error_code fault = Fault("flush")) {
      return fault;
    }
    if (after) {
      after();
    }
    return {};
  }

  std::error_code Remove() override {
    const std::unique_lock lock(key_->lock, kLockWait);
    if (!lock.owns_lock()) {
      return std::make_error_code(std::errc::timed_out);
    }
    const std::lock_guard data(key_->data);
    key_->exists = false;
    key_->values.clear();
    return {};
  }

 private:
  // Callers hold key_->data; text-typed values are left out, as the registry store reads them.
  void ReadAll(Values& values) const {
    values.exists = key_->exists;
    for (const ValueLine& v : key_->values) {
      if (!IsText(v.type)) {
        values.Read(v.name, v.data);
      }
    }
  }

  // Shared with MemoryTestStore's map and every reopened store, so every object on one key number
  // contends on the same two mutexes.
  std::shared_ptr<MemoryKey> key_;
};

class MemoryTestStore final : public TestStore {
 public:
  // One store per key number, made on first use, so every call returns the same object.
  Store& Key(int which) override {
    std::unique_ptr<Store>& store = stores_[which];
    if (!store) {
      store = std::make_unique<OneValueAtATimeStore>(KeyOf(which));
    }
    return *store;
  }
  // A new store object on the same MemoryKey, as a second copy of the game would open it.
  std::unique_ptr<Store> Reopened(int which) override {
    return std::make_unique<OneValueAtATimeStore>(KeyOf(which));
  }
  // Takes only the data mutex, not the key's lock, so a Put can land between two values of a write
  // under way.
  void Put(int which, std::string_view value_lines) override {
    MemoryKey& key = *KeyOf(which);
    const std::lock_guard data(key.data);
    key.exists = true;
    for (ValueLine& value : ParseValueLines(value_lines)) {
      key.Set(std::move(value));
    }
  }
  std::optional<Bytes> Data(int which, std::string_view name) override {
    MemoryKey& key = *KeyOf(which);
    const std::lock_guard data(key.data);
    for (const ValueLine& v : key.values) {
      if (SameName(v.name, name)) {
        return v.data;
      }
    }
    return std::nullopt;
  }
  bool Exists(int which) override {
    MemoryKey& key = *KeyOf(which);
    const std::lock_guard data(key.data);
    return key.exists;
  }
  // Memory has nothing that cannot be read.
  std::optional<std::string> PutUnreadable() override { return std::nullopt; }
  bool ValueAtATime() const override { return true; }

 private:
  // Makes the key on first use; the returned reference stays valid because std::map never moves
  // its entries when others are added.
  std::shared_ptr<MemoryKey>& KeyOf(int which) {
    std::shared_ptr<MemoryKey>& key = keys_[which];
    if (!key) {
      key = std::make_shared<MemoryKey>();
    }
    return key;
  }

  std::map<int, std::shared_ptr<MemoryKey>> keys_;
  std::map<int, std::unique_ptr<Store>> stores_;
};

}  // namespace

// Only a value of exactly 4 bytes counts; {0x2a, 0, 0, 0} reads 42, and 3 or 8 bytes read as none.
std::optional<std::uint32_t> TestStore::Dword(int which, std::string_view name) {
  const std::optional<Bytes> data = Data(which, name);
  if (!data || data->size() != 4) {
    return std::nullopt;
  }
  return std::uint32_t{(*data)[0]} | std::uint32_t{(*data)[1]} << 8 |
         std::uint32_t{(*data)[2]} << 16 | std::uint32_t{(*data)[3]} << 24;
}

// A missing or wrongly sized counter reads 0, and the cast makes 0xffffffff read -1.
Tally TestStore::Totals(int which) {
  const auto counter = [&](std::string_view name) {
    return static_cast<std::int32_t>(Dword(which, name).value_or(0));
  };
  return {counter(kToursPlayed), counter(kYourWins), counter(kComputerWins)};
}

// Lines that do not start with a quote or have no `"=` are skipped, such as a REGEDIT4 header or a
// [key] line; "ToursPlayed"=dword:0000002a gives the name ToursPlayed, type 4 and the bytes {2a,
// 00, 00, 00}.
std::vector<ValueLine> ParseValueLines(std::string_view value_lines) {
  std::vector<ValueLine> values;
  while (!value_lines.empty()) {
    const std::size_t end = std::min(value_lines.find('\n'), value_lines.size());
    const std::string_view line = value_lines.substr(0, end);
    value_lines.remove_prefix(std::min(end + 1, value_lines.size()));
    const std::size_t equals = line.find("\"=");
    if (line.empty() || line.front() != '"' || equals == std::string_view::npos) {
      continue;
    }
    ValueLine value{std::string(line.substr(1, equals - 1)), 0, {}};
    const std::string_view data = line.substr(equals + 2);
    if (data.starts_with("dword:")) {
      const std::uint32_t n = HexNumber(data.substr(6));
      value.type = 4;
      value.data = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                    static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
    } else if (data.starts_with("hex:")) {
      value.type = 3;
      value.data = HexList(data.substr(4));
    } else if (data.starts_with("hex(")) {
      // For "hex(b):2a" the type is 0xb, that is 11, and the data {0x2a}.
      const std::size_t close = data.find("):");
      value.type = HexNumber(data.substr(4, close - 4));
      value.data = HexList(data.substr(close + 2));
    } else if (data.size() >= 2 && data.front() == '"' && data.back() == '"') {
      value.type = kText;
      value.data.assign(data.begin() + 1, data.end() - 1);
    } else {
      // Any other form of data drops the line.
      continue;
    }
    values.push_back(std::move(value));
  }
  return values;
}

std::vector<std::string> TestStoreKinds() {
  return {std::string(kSystemKind), std::string(kOneValueAtATime)};
}

// Any name other than kOneValueAtATime gets this system's own back end.
std::unique_ptr<TestStore> MakeTestStore(std::string_view kind) {
  if (kind == kOneValueAtATime) {
    return std::make_unique<MemoryTestStore>();
  }
  return MakeSystemTestStore();
}

}  // namespace zufta::store::testing
