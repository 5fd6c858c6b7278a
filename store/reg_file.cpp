// SPDX-License-Identifier: GPL-3.0-or-later
#include "reg_file.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <algorithm>

namespace zufta::store {
namespace {

constexpr std::string_view kRegedit4 = "REGEDIT4";
constexpr std::string_view kRegedit5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) {
    s.remove_prefix(1);
  }
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

std::string_view Trim(std::string_view s) {
  return TrimLeft(TrimRight(s));
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  const char lower = LowerAscii(c);
  if (lower >= 'a' && lower <= 'f') {
    return lower - 'a' + 10;
  }
  return -1;
}

// 1 to `max_digits` hex digits and nothing else; at most 8 digits, so the value fits.
std::optional<std::uint32_t> ParseHexNumber(std::string_view digits, std::size_t max_digits) {
  if (digits.empty() || digits.size() > max_digits) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) {
      return std::nullopt;
    }
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return value;
}

// regedit's "Version 5.00" exports are UTF-16LE; the rest of the parser reads UTF-8. `bytes`
// follow the byte order mark, so one more at their start is text. An odd byte or a lone
// surrogate is not UTF-16: the file is refused rather than read with a stand-in character.
std::optional<std::string> Utf16LeToUtf8(std::string_view bytes) {
  if (bytes.size() % 2 != 0) {
    return std::nullopt;  // the decoder would keep the last byte back, awaiting its pair
  }
  QStringDecoder decode(QStringConverter::Utf16LE, QStringConverter::Flag::ConvertInitialBom);
  const QString text = decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (decode.hasError() || !text.isValidUtf16()) {
    return std::nullopt;
  }
  return text.toStdString();
}

// Hands out the lines of a text one at a time, without their '\n' and trailing '\r's; a final
// '\n' does not start another line.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest_(text) {}

  bool Next(std::string_view& line) {
    if (rest_.empty()) {
      return false;
    }
    const std::size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    while (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    return true;
  }

 private:
  std::string_view rest_;
};

// Reads the name at the start of a value line, "@" or a quoted name with \\ and \" escapes, and
// the '=' after it. Gives the position just past the '='.
std::optional<std::size_t> ParseName(std::string_view line, std::string& name) {
  std::size_t i = line.size() - TrimLeft(line).size();
  name.clear();
  if (i < line.size() && line[i] == '@') {
    ++i;
  } else if (i < line.size() && line[i] == '"') {
    ++i;
    for (;;) {
      if (i >= line.size()) {
        return std::nullopt;
      }
      const char c = line[i];
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '"')) {
        name += line[i + 1];
        i += 2;
      } else if (c == '"') {
        ++i;
        break;
      } else {
        name += c;
        ++i;
      }
    }
  } else {
    return std::nullopt;
  }
  while (i < line.size() && IsBlank(line[i])) {
    ++i;
  }
  if (i >= line.size() || line[i] != '=') {
    return std::nullopt;
  }
  return i + 1;
}

// A quoted string's data is what RegQueryValueExA hands out: its bytes and a terminating zero.
std::optional<std::vector<std::uint8_t>> DecodeString(std::string_view s) {
  std::vector<std::uint8_t> data;
  std::size_t i = 1;
  for (;;) {
    if (i >= s.size()) {
      return std::nullopt;
    }
    const char c = s[i];
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      data.push_back(static_cast<std::uint8_t>(s[i + 1]));
      i += 2;
    } else if (c == '"') {
      break;
    } else {
      data.push_back(static_cast<std::uint8_t>(c));
      ++i;
    }
  }
  if (i + 1 != s.size()) {
    return std::nullopt;
  }
  data.push_back(0);
  return data;
}

// "xx,xx,..." with 1 or 2 hex digits a byte; each line but the last ends in a backslash.
std::optional<std::vector<std::uint8_t>> DecodeHexList(std::string_view list) {
  std::string joined;
  joined.reserve(list.size());
  LineReader lines(list);
  std::string_view line;
  while (lines.Next(line)) {
    std::string_view part = TrimRight(line);
    if (!part.empty() && part.back() == '\\') {
      part.remove_suffix(1);
    }
    joined += Trim(part);
  }
  std::vector<std::uint8_t> data;
  if (joined.empty()) {
    return data;
  }
  std::string_view rest = joined;
  for (;;) {
    const std::size_t comma = rest.find(',');
    const auto byte = ParseHexNumber(Trim(rest.substr(0, comma)), 2);
    if (!byte) {
      return std::nullopt;
    }
    data.push_back(static_cast<std::uint8_t>(*byte));
    if (comma == std::string_view::npos) {
      return data;
    }
    rest.remove_prefix(comma + 1);
  }
}

void AppendEscapedName(std::string& out, std::string_view name) {
  out += '"';
  for (const char c : name) {
    if (c == '\\' || c == '"') {
      out += '\\';
    }
    out += c;
  }
  out += '"';
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeRegData(std::string_view data) {
  const std::string_view s = Trim(data);
  if (!s.empty() && s.front() == '"') {
    return DecodeString(s);
  }
  if (StartsWithNoCase(s, "dword:")) {
    const auto value = ParseHexNumber(s.substr(6), 8);
    if (!value) {
      return std::nullopt;
    }
    return std::vector<std::uint8_t>{
        static_cast<std::uint8_t>(*value), static_cast<std::uint8_t>(*value >> 8),
        static_cast<std::uint8_t>(*value >> 16), static_cast<std::uint8_t>(*value >> 24)};
  }
  if (StartsWithNoCase(s, "hex:")) {
    return DecodeHexList(s.substr(4));
  }
  if (StartsWithNoCase(s, "hex(")) {
    const std::size_t close = s.find("):");
    if (close == std::string_view::npos || !ParseHexNumber(s.substr(4, close - 4), 8)) {
      return std::nullopt;
    }
    return DecodeHexList(s.substr(close + 2));
  }
  return std::nullopt;
}

std::optional<RegFile> ParseRegFile(std::string_view bytes) {
  std::string decoded;
  std::string_view text = bytes;
  if (text.substr(0, kUtf16LeBom.size()) == kUtf16LeBom) {
    auto utf8 = Utf16LeToUtf8(text.substr(kUtf16LeBom.size()));
    if (!utf8) {
      return std::nullopt;
    }
    decoded = std::move(*utf8);
    text = decoded;
  } else if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    text.remove_prefix(kUtf8Bom.size());
  }

  LineReader lines(text);
  std::string_view line;
  if (!lines.Next(line)) {
    return std::nullopt;
  }
  const std::string_view header = TrimRight(line);
  if (header != kRegedit4 && header != kRegedit5) {
    return std::nullopt;
  }

  RegFile file;
  bool in_section = false;
  while (lines.Next(line)) {
    const std::string_view body = Trim(line);
    if (body.empty()) {
      continue;
    }
    if (!in_section) {
      // Only comments may come before the key's section line; "[-...]" deletes a key.
      if (body.front() == ';') {
        continue;
      }
      if (body.size() < 3 || body.front() != '[' || body.back() != ']' || body[1] == '-') {
        return std::nullopt;
      }
      in_section = true;
      continue;
    }
    if (body.front() == '[') {
      do {
        file.other_keys += line;
        file.other_keys += '\n';
      } while (lines.Next(line));
      break;
    }
    if (body.front() == ';') {
      file.entries.push_back(RegEntry{false, {}, std::string(line), std::nullopt});
      continue;
    }
    RegEntry entry;
    entry.is_value = true;
    const auto data_start = ParseName(line, entry.name);
    if (!data_start) {
      return std::nullopt;
    }
    entry.text = line;
    // Only binary data goes on over several lines; a string may well end in a backslash.
    if (StartsWithNoCase(TrimLeft(line.substr(*data_start)), "hex")) {
      std::string_view current = line;
      while (!TrimRight(current).empty() && TrimRight(current).back() == '\\') {
        if (!lines.Next(current)) {
          // A continuation cut off by the end of the file is closed by an empty line, so that
          // a value written after this one is not read as part of it.
          entry.text += '\n';
          break;
        }
        entry.text += '\n';
        entry.text += current;
      }
    }
    entry.data = DecodeRegData(std::string_view(entry.text).substr(*data_start));
    file.entries.push_back(std::move(entry));
  }
  return file;
}

std::string SerializeRegFile(const RegFile& file, std::string_view key_path) {
  std::string out;
  out += kRegedit4;
  out += "\n\n[HKEY_LOCAL_MACHINE\\";
  out += key_path;
  out += "]\n";
  for (const RegEntry& entry : file.entries) {
    out += entry.text;
    out += '\n';
  }
  if (!file.other_keys.empty()) {
    out += '\n';
    out += file.other_keys;
    if (file.other_keys.back() != '\n') {
      out += '\n';
    }
  }
  return out;
}

std::optional<std::uint32_t> QueryDword(const RegFile& file, std::string_view name) {
  const RegEntry* found = nullptr;
  for (const RegEntry& entry : file.entries) {
    if (entry.is_value && EqualsNoCase(entry.name, name)) {
      found = &entry;
    }
  }
  if (found == nullptr || !found->data || found->data->size() != 4) {
    return std::nullopt;
  }
  const std::vector<std::uint8_t>& d = *found->data;
  return static_cast<std::uint32_t>(d[0]) | static_cast<std::uint32_t>(d[1]) << 8 |
         static_cast<std::uint32_t>(d[2]) << 16 | static_cast<std::uint32_t>(d[3]) << 24;
}

bool SetDword(RegFile& file, std::string_view name, std::uint32_t value) {
  if (name.empty() || name.find_first_of("\r\n") != std::string_view::npos) {
    return false;
  }
  RegEntry entry;
  entry.is_value = true;
  entry.name = name;
  AppendEscapedName(entry.text, name);
  static constexpr char kDigits[] = "0123456789abcdef";
  entry.text += "=dword:";
  for (int shift = 28; shift >= 0; shift -= 4) {
    entry.text += kDigits[(value >> shift) & 0xF];
  }
  entry.data = std::vector<std::uint8_t>{
      static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
      static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};

  const auto same_name = [&](const RegEntry& e) {
    return e.is_value && EqualsNoCase(e.name, name);
  };
  const auto first = std::find_if(file.entries.begin(), file.entries.end(), same_name);
  if (first == file.entries.end()) {
    file.entries.push_back(std::move(entry));
    return true;
  }
  *first = std::move(entry);
  file.entries.erase(std::remove_if(std::next(first), file.entries.end(), same_name),
                     file.entries.end());
  return true;
}

}  // namespace zufta::store
