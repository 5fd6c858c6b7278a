// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the key file parser: no input may crash it or make it hold more than a
// small multiple of the input, and every file it accepts must come back the same once written.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reg_file.h"

namespace {

constexpr std::string_view kKey = "Software\\Tarvik Software\\Zufta\\Statistic";

void Require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

bool IsToursPlayed(const zufta::store::RegEntry& entry) {
  if (!entry.is_value || entry.name.size() != 11) {
    return false;
  }
  for (std::size_t i = 0; i < 11; ++i) {
    if ((entry.name[i] | 0x20) != ("toursplayed"[i] | 0x20)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zufta::store;
  if (size > kMaxRegFileSize) {
    return -1;  // the store never reads past the cap
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<RegFile> file = ParseRegFile(bytes);
  if (!file) {
    return 0;
  }
  for (const RegEntry& entry : file->entries) {
    (void)QueryDword(*file, entry.name);
  }

  // Written again, an accepted file reads back as the same entries.
  const std::optional<RegFile> again = ParseRegFile(SerializeRegFile(*file, kKey));
  Require(again.has_value() && *again == *file);

  // A value set on top of whatever was there reads back, and every other entry stays as it was.
  RegFile changed = *file;
  Require(SetDword(changed, "ToursPlayed", 0x12345678U));
  const std::optional<RegFile> reread = ParseRegFile(SerializeRegFile(changed, kKey));
  Require(reread.has_value() && QueryDword(*reread, "ToursPlayed") == 0x12345678U);
  Require(reread->other_keys == file->other_keys);
  auto before = file->entries.begin();
  for (const RegEntry& entry : reread->entries) {
    if (IsToursPlayed(entry)) {
      continue;
    }
    while (before != file->entries.end() && IsToursPlayed(*before)) {
      ++before;
    }
    Require(before != file->entries.end() && *before == entry);
    ++before;
  }
  while (before != file->entries.end() && IsToursPlayed(*before)) {
    ++before;
  }
  Require(before == file->entries.end());
  return 0;
}
