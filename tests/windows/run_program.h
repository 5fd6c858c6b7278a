// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Windows twin of tests/run_program.h: runs a command through cmd.exe, as a user would type
// it, and keeps what it printed on each stream apart. Both streams are read as bytes, so a line
// ending in CR LF shows as such.
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace zufta::testing {

struct ProgramRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline ProgramRun RunProgram(const std::string& command) {
  ProgramRun run;
  std::array<char, MAX_PATH + 1> folder{};
  std::array<char, MAX_PATH + 1> err_path{};
  if (GetTempPathA(static_cast<DWORD>(folder.size()), folder.data()) == 0 ||
      GetTempFileNameA(folder.data(), "zft", 0, err_path.data()) == 0) {
    run.err = "RunProgram: no temporary file (error " + std::to_string(GetLastError()) + ")";
    return run;
  }
  const std::string line = command + " 2>\"" + err_path.data() + "\"";
  FILE* pipe = _popen(line.c_str(), "rb");
  if (pipe == nullptr) {
    // cmd.exe could not be started at all: once more, then say why.
    pipe = _popen(line.c_str(), "rb");
  }
  if (pipe == nullptr) {
    run.err = "RunProgram: cmd.exe did not start (errno " + std::to_string(errno) + ")";
    DeleteFileA(err_path.data());
    return run;
  }
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    run.out.append(buffer.data(), n);
  }
  run.exit_code = _pclose(pipe);
  std::ifstream err(err_path.data(), std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  err.close();
  DeleteFileA(err_path.data());
  return run;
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
