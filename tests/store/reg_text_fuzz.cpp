// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the registry text parser: no input may crash it, and every text it accepts
// must read the same once written again, and keep all it does not change when a value is set.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reg_text.h"

namespace {

using namespace zufta::store;

constexpr std::string_view kKey = "Software\\Tarvik Software\\Zufta\\Statistic";

void Require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

bool SameLines(const RegText& a, const RegText& b) {
  if (a.lines.size() != b.lines.size() || a.other_keys != b.other_keys) {
    return false;
  }
  for (std::size_t i = 0; i < a.lines.size(); ++i) {
    if (a.lines[i].name != b.lines[i].name || a.lines[i].is_value != b.lines[i].is_value ||
        a.lines[i].text != b.lines[i].text) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxRegTextSize) {
    return -1;  // the store never reads past the cap
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<RegText> text = ParseRegText(bytes);
  if (!text) {
    return 0;
  }
  const Values values = ValuesOf(*text);

  // Written again, an accepted text reads back as the same lines.
  const std::optional<RegText> again = ParseRegText(Serialize(*text, kKey));
  Require(again.has_value() && SameLines(*again, *text));

  // A value set on top of whatever was there reads back; every other line stays as it was.
  RegText changed = *text;
  Values change = values;
  change.SetDword("ToursPlayed", 0x12345678U);
  change.SetBytes("Fold", {1, 2, 3});
  Apply(changed, change);
  const std::optional<RegText> reread = ParseRegText(Serialize(changed, kKey));
  Require(reread.has_value());
  const Values read = ValuesOf(*reread);
  Require(read.Dword("toursplayed") == 0x12345678U);
  const Bytes* fold = read.Find("FOLD");
  Require(fold != nullptr && *fold == Bytes{1, 2, 3});
  Require(reread->other_keys == text->other_keys);
  auto before = text->lines.begin();
  for (const RegText::Line& line : reread->lines) {
    if (line.is_value && (SameName(line.name, "ToursPlayed") || SameName(line.name, "Fold"))) {
      continue;
    }
    while (before != text->lines.end() && before->is_value &&
           (SameName(before->name, "ToursPlayed") || SameName(before->name, "Fold"))) {
      ++before;
    }
    Require(before != text->lines.end() && before->text == line.text);
    ++before;
  }
  return 0;
}
