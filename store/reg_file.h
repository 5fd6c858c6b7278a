// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/*
 * The registry's export text, as regedit writes it and this store keeps one key per file:
 *
 *   REGEDIT4
 *
 *   [HKEY_LOCAL_MACHINE\Software\Tarvik Software\Zufta\Statistic]
 *   "ToursPlayed"=dword:00000005
 *   "Player"=hex:01,02,\
 *     03,04
 *
 * Standard C++ only: the file comes from a folder that every player of the machine can write,
 * so this parser is fuzzed on its own, outside the toolkit.
 */

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zufta::store {

// The most of a file that is ever read. A key of six numbers needs a few hundred bytes; the cap
// bounds what an outside file can make the parser hold.
inline constexpr std::size_t kMaxRegFileSize = 64 * 1024;

// One entry of the key's section: a value with its continuation lines, or a comment line.
struct RegEntry {
  bool is_value = false;
  // The value's name with the escapes undone; empty for the default value "@".
  std::string name;
  // The entry as the file holds it, without line ends; continuation lines joined by '\n'. An
  // entry that is not rewritten goes back to the file exactly as this text.
  std::string text;
  // The value's data as the registry would hand it out; std::nullopt when the data part is not
  // a form this parser decodes (a deletion mark "-", a malformed number, an unknown type).
  std::optional<std::vector<std::uint8_t>> data;

  friend bool operator==(const RegEntry&, const RegEntry&) = default;
};

// A parsed file. The file's place in the store names the key, so the name in the first section
// line is not checked: a key exported on 64-bit Windows reads "...\WOW6432Node\..." there.
struct RegFile {
  std::vector<RegEntry> entries;  // of the first section, in file order
  // Sections of further keys (subkeys in an export), from their first "[" line to the end,
  // with '\n' line ends; kept after ours when the file is written again.
  std::string other_keys;

  friend bool operator==(const RegFile&, const RegFile&) = default;
};

// Accepts a UTF-8 byte order mark, UTF-16LE with its byte order mark, CRLF or LF line ends, and
// the headers "REGEDIT4" and "Windows Registry Editor Version 5.00". std::nullopt when the text
// is not a registry export: no header, a line in the section that is neither a value, a comment
// nor a blank, a badly quoted name, a broken UTF-16 text. Linear in the input's length.
[[nodiscard]] std::optional<RegFile> ParseRegFile(std::string_view bytes);

// "REGEDIT4", a blank line, the section line of `key_path` under HKEY_LOCAL_MACHINE, the entries
// one per line, then the other keys after a blank line; LF line ends.
[[nodiscard]] std::string SerializeRegFile(const RegFile& file, std::string_view key_path);

// The data of the value a registry import would leave in place (the last of that name, names
// compared without regard to ASCII case) when it is exactly 4 bytes, as a little-endian number.
[[nodiscard]] std::optional<std::uint32_t> QueryDword(const RegFile& file, std::string_view name);

// Replaces the first value of that name by a dword entry and drops any later ones; appends the
// value when the key has none. False, and nothing changed, for a name that cannot stand on one
// line (empty, or holding a line break).
bool SetDword(RegFile& file, std::string_view name, std::uint32_t value);

// The data part of a value line, "dword:0000002a" or "hex(4):2a,00,00,00" or "\"text\"", with
// continuation backslashes and line breaks already in it as the file had them.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> DecodeRegData(std::string_view data);

}  // namespace zufta::store
