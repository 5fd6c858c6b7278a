// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests make of a program's command line and output, on every system.

#include <sstream>
#include <string>
#include <vector>

namespace zufta::testing {

// The words of an argument line split at spaces; '' stands for an empty argument, as in a shell.
inline std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) {
    words.push_back(word == "''" ? "" : word);
  }
  return words;
}

inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace zufta::testing
