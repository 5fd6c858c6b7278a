// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/*
 * The registry's export text, as regedit writes it and the file store keeps one key a file:
 *
 *   REGEDIT4
 *
 *   [HKEY_LOCAL_MACHINE\Software\Tarvik Software\Zufta\Statistic]
 *   "ToursPlayed"=dword:00000005
 *   "Player"=hex:01,02,\
 *     03,04
 *
 * Standard C++ only: the file comes from a folder that every player of the machine can write,
 * so this parser is fuzzed on its own.
 */

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store.h"

namespace zufta::store {

// The most of a file that is ever read: the counters and check marks need a few hundred bytes,
// and each player's journal a mark of about 110 (a reset replaces the player's mark), so a megabyte
// holds the marks of some nine thousand players; the cap bounds what an outside file can make the
// parser hold.
inline constexpr std::size_t kMaxRegTextSize = 1024 * 1024;

struct RegText {
  // The lines of the key's section, a value with its continuation lines joined by '\n'. Lines
  // that are not rewritten go back to the file exactly as they came.
  struct Line {
    std::string name;  // the value's name, escapes undone; empty for a comment and for "@"
    bool is_value = false;
    std::string text;
  };
  std::vector<Line> lines;
  // Sections of further keys (subkeys in an export), kept after ours with '\n' line ends.
  std::string other_keys;
};

// Accepts a UTF-8 byte order mark, UTF-16LE with its byte order mark, CRLF or LF line ends, and
// the headers "REGEDIT4" and "Windows Registry Editor Version 5.00". The section's key is not
// checked: a key exported on 64-bit Windows reads "...\WOW6432Node\..." there. nullopt for a text
// that is not a registry export: no header, a line that is neither a value, a comment nor a
// blank, a badly quoted name, broken UTF-16. Linear in the input's length.
[[nodiscard]] std::optional<RegText> ParseRegText(std::string_view bytes);

// The values a registry import would leave (the last of each name), with the data it would hand
// out: a "dword:", "hex:" or "hex(N):" value's bytes, a quoted string's bytes and its final zero.
// A value in any other form reads as missing.
[[nodiscard]] Values ValuesOf(const RegText& text);

// The changes made to `values` applied: a value set replaces the first line of its name (later
// ones go) or is added at the end, as "dword:" or "hex:"; a value removed loses all its lines.
void Apply(RegText& text, const Values& values);

// "REGEDIT4", a blank line, the section line of `key` under HKEY_LOCAL_MACHINE, the lines, then
// the other keys after a blank line; LF line ends.
[[nodiscard]] std::string Serialize(const RegText& text, std::string_view key);

}  // namespace zufta::store
