// SPDX-License-Identifier: GPL-3.0-or-later
#include "store.h"

#include <algorithm>

namespace zufta::store {

// Names match when they are equal but for ASCII letter case, so "Show Hints" matches "SHOW HINTS";
// names of different lengths never match.
bool SameName(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

// Returns the first value whose name matches, or null when none does; the pointer is into values_
// and lasts only until that list changes.
const Bytes* Values::Find(std::string_view name) const {
  for (const auto& [n, data] : values_) {
    if (SameName(n, name)) {
      return &data;
    }
  }
  return nullptr;
}

std::optional<std::uint32_t> Values::Dword(std::string_view name) const {
  const Bytes* d = Find(name);
  // Only a value of exactly four bytes reads as a number; any other size reads as missing.
  if (d == nullptr || d->size() != 4) {
    return std::nullopt;
  }
  // Little-endian: the bytes 2C 01 00 00 read as 300.
  return std::uint32_t{(*d)[0]} | std::uint32_t{(*d)[1]} << 8 | std::uint32_t{(*d)[2]} << 16 |
         std::uint32_t{(*d)[3]} << 24;
}

void Values::SetDword(std::string_view name, std::uint32_t value) {
  Set(name,
      Bytes{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)},
      true);
}

void Values::SetBytes(std::string_view name, Bytes data) {
  Set(name, std::move(data), false);
}

void Values::Remove(std::string_view name) {
  Set(name, std::nullopt, false);
}

// Takes in a value as it is held, replacing any of the same name in any case, and records no
// change.
void Values::Read(std::string_view name, Bytes data) {
  std::erase_if(values_, [&](const auto& v) { return SameName(v.first, name); });
  values_.emplace_back(name, std::move(data));
}

void Values::Set(std::string_view name, std::optional<Bytes> data, bool dword) {
  const auto same = [&](const auto& v) { return SameName(v.first, name); };
  const auto found = std::find_if(values_.begin(), values_.end(), same);
  if (!data) {
    if (found == values_.end()) {
      return;  // nothing to remove
    }
    values_.erase(found);
  } else if (found != values_.end()) {
    // Writing back what is already there records nothing, so a write with no difference produces
    // no change.
    if (found->second == *data) {
      return;  // unchanged: nothing to write
    }
    // The stored name keeps its first spelling; the change record carries the name as given here.
    found->second = *data;
  } else {
    values_.emplace_back(name, *data);
  }
  changes_.push_back({std::string(name), std::move(data), dword});
}

// Errors match by std::errc equivalence; a timeout means another holder kept the lock, and
// anything unlisted is kOther.
Failure FailureOf(std::error_code error) {
  if (!error) {
    return Failure::kNone;
  }
  if (error == std::errc::permission_denied) {
    return Failure::kNoRights;
  }
  if (error == std::errc::operation_not_permitted) {
    return Failure::kProtected;
  }
  if (error == std::errc::read_only_file_system) {
    return Failure::kReadOnly;
  }
  if (error == std::errc::no_space_on_device) {
    return Failure::kDiskFull;
  }
  if (error == std::errc::timed_out) {
    return Failure::kLockHeld;
  }
  return Failure::kOther;
}

}  // namespace zufta::store
