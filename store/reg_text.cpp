// SPDX-License-Identifier: GPL-3.0-or-later
#include "reg_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace zufta::store {
namespace {

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && blank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

// 1 to `digits` hex digits and nothing else.
std::optional<std::uint32_t> Hex(std::string_view s, std::size_t digits) {
  std::uint32_t value = 0;
  if (s.empty() || s.size() > digits || s.front() == '+' || s.front() == '-' ||
      std::from_chars(s.data(), s.data() + s.size(), value, 16).ptr != s.data() + s.size()) {
    return std::nullopt;
  }
  return value;
}

// regedit's "Version 5.00" exports are UTF-16LE; the parser reads UTF-8. An odd byte or a lone
// surrogate is not UTF-16: the file is refused rather than read with a stand-in character.
std::optional<std::string> FromUtf16(std::string_view b) {
  std::string out;
  if (b.size() % 2 != 0) {
    return std::nullopt;
  }
  const auto unit = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<std::uint8_t>(b[i]) |
                                 static_cast<std::uint8_t>(b[i + 1]) << 8);
  };
  for (std::size_t i = 0; i < b.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 2 < b.size() && unit(i + 2) >= 0xDC00 &&
        unit(i + 2) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      return std::nullopt;
    }
    const int tail = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    static constexpr std::uint8_t kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(kLead[tail] | (c >> (6 * tail)));
    for (int n = tail - 1; n >= 0; --n) {
      out += static_cast<char>(0x80 | ((c >> (6 * n)) & 0x3F));
    }
  }
  return out;
}

// The name at the start of a value line, "@" or quoted with \\ and \" escapes, and the '=' after
// it; gives the position just past the '='.
std::optional<std::size_t> ParseName(std::string_view line, std::string& name) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) {
    return std::nullopt;
  }
  if (line[i] == '@') {
    ++i;
  } else if (line[i] == '"') {
    for (++i;; ++i) {
      if (i >= line.size()) {
        return std::nullopt;
      }
      if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '"')) {
        name += line[++i];
      } else if (line[i] == '"') {
        ++i;
        break;
      } else {
        name += line[i];
      }
    }
  } else {
    return std::nullopt;
  }
  const std::string_view rest = Trim(line.substr(i));
  if (rest.empty() || rest.front() != '=') {
    return std::nullopt;
  }
  return line.size() - rest.size() + 1;
}

// The data of a value line after its '=', as the registry would hand it out.
std::optional<Bytes> Decode(std::string_view data) {
  const std::string_view s = Trim(data);
  Bytes out;
  if (!s.empty() && s.front() == '"') {
    // Its bytes and a terminating zero, as RegQueryValueExA hands out a string.
    std::size_t i = 1;
    for (; i < s.size() && s[i] != '"'; ++i) {
      if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
        ++i;
      }
      out.push_back(static_cast<std::uint8_t>(s[i]));
    }
    if (i + 1 != s.size()) {
      return std::nullopt;
    }
    out.push_back(0);
    return out;
  }
  if (StartsNoCase(s, "dword:")) {
    const auto value = Hex(s.substr(6), 8);
    if (!value) {
      return std::nullopt;
    }
    for (int shift = 0; shift < 32; shift += 8) {
      out.push_back(static_cast<std::uint8_t>(*value >> shift));
    }
    return out;
  }
  std::size_t list = 0;
  if (StartsNoCase(s, "hex:")) {
    list = 4;
  } else if (StartsNoCase(s, "hex(")) {
    const std::size_t close = s.find("):");
    if (close == std::string_view::npos || !Hex(s.substr(4, close - 4), 8)) {
      return std::nullopt;
    }
    list = close + 2;
  } else {
    return std::nullopt;
  }
  // "xx,xx,..." with 1 or 2 digits a byte; each line but the last ends in a backslash.
  std::string joined;
  for (std::string_view rest = s.substr(list); !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view part = Trim(rest.substr(0, end));
    if (!part.empty() && part.back() == '\\') {
      part.remove_suffix(1);
    }
    joined += Trim(part);
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  for (std::string_view rest = joined; !rest.empty();) {
    const std::size_t comma = rest.find(',');
    const auto byte = Hex(Trim(rest.substr(0, comma)), 2);
    if (!byte) {
      return std::nullopt;
    }
    out.push_back(static_cast<std::uint8_t>(*byte));
    rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
    if (comma != std::string_view::npos && rest.empty()) {
      return std::nullopt;  // a list that ends in a comma
    }
  }
  return out;
}

std::string LineFor(std::string_view name, const Values::Change& change) {
  std::string line = "\"";
  for (const char c : name) {
    line += c == '\\' || c == '"' ? std::string{'\\', c} : std::string{c};
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  const Bytes& d = *change.data;
  if (change.dword) {
    line += "\"=dword:";
    for (auto byte = d.rbegin(); byte != d.rend(); ++byte) {
      line += {kDigits[*byte >> 4], kDigits[*byte & 15]};
    }
    return line;
  }
  line += "\"=hex:";
  for (std::size_t i = 0; i < d.size(); ++i) {
    line += std::string(i == 0 ? "" : ",") + kDigits[d[i] >> 4] + kDigits[d[i] & 15];
  }
  return line;
}

}  // namespace

std::optional<RegText> ParseRegText(std::string_view bytes) {
  std::string decoded;
  if (bytes.starts_with("\xFF\xFE")) {
    auto utf8 = FromUtf16(bytes.substr(2));
    if (!utf8) {
      return std::nullopt;
    }
    decoded = std::move(*utf8);
    bytes = decoded;
  } else if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  }
  // The lines without their '\n' and trailing '\r's; a final '\n' starts no line.
  const auto next = [&bytes](std::string_view& line) {
    if (bytes.empty()) {
      return false;
    }
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    line = bytes.substr(0, end);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    while (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    return true;
  };
  std::string_view line;
  if (!next(line) ||
      (Trim(line) != "REGEDIT4" && Trim(line) != "Windows Registry Editor Version 5.00")) {
    return std::nullopt;
  }
  RegText text;
  bool in_section = false;
  while (next(line)) {
    const std::string_view body = Trim(line);
    if (body.empty() || (!in_section && body.front() == ';')) {
      continue;
    }
    if (!in_section) {
      // Only comments may come before the key's section line; "[-...]" deletes a key.
      if (body.size() < 3 || body.front() != '[' || body.back() != ']' || body[1] == '-') {
        return std::nullopt;
      }
      in_section = true;
    } else if (body.front() == '[') {
      do {
        text.other_keys.append(line).push_back('\n');
      } while (next(line));
    } else if (body.front() == ';') {
      text.lines.push_back({{}, false, std::string(line)});
    } else {
      RegText::Line value{{}, true, std::string(line)};
      const auto data = ParseName(line, value.name);
      if (!data) {
        return std::nullopt;
      }
      // Only binary data goes on over several lines; a string may well end in a backslash. A
      // continuation cut off by the end of the file is closed by an empty line.
      if (StartsNoCase(Trim(line.substr(*data)), "hex")) {
        for (std::string_view more = line; Trim(more).ends_with('\\');) {
          value.text += '\n';
          if (!next(more)) {
            break;
          }
          value.text += more;
        }
      }
      text.lines.push_back(std::move(value));
    }
  }
  return text;
}

Values ValuesOf(const RegText& text) {
  Values values;
  for (const RegText::Line& line : text.lines) {
    std::string name;
    const auto data = line.is_value ? ParseName(line.text, name) : std::nullopt;
    std::optional<Bytes> bytes =
        data ? Decode(std::string_view(line.text).substr(*data)) : std::nullopt;
    if (bytes) {
      values.Read(line.name, std::move(*bytes));
    } else if (line.is_value && values.Find(line.name) != nullptr) {
      values.Read(line.name, {});  // the last of the name decides, and it cannot be read
    }
  }
  return values;
}

void Apply(RegText& text, const Values& values) {
  for (const Values::Change& change : values.Changes()) {
    const auto same = [&](const RegText::Line& l) {
      return l.is_value && SameName(l.name, change.name);
    };
    auto first = std::find_if(text.lines.begin(), text.lines.end(), same);
    if (change.data && first != text.lines.end()) {
      first->text = LineFor(change.name, change);
      ++first;
    } else if (change.data) {
      text.lines.push_back({change.name, true, LineFor(change.name, change)});
      continue;
    }
    text.lines.erase(std::remove_if(first, text.lines.end(), same), text.lines.end());
  }
}

std::string Serialize(const RegText& text, std::string_view key) {
  std::string out = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\";
  out.append(key).append("]\n");
  for (const RegText::Line& line : text.lines) {
    out.append(line.text).push_back('\n');
  }
  if (!text.other_keys.empty()) {
    out.append("\n").append(text.other_keys);
  }
  return out;
}

}  // namespace zufta::store
