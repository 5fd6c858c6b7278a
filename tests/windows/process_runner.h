// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Windows twin of tests/process_runner.h, for what the Windows build's tests need of it: a
// program run to its end, as a user would type it at cmd.exe, with what it printed on each
// stream. No Qt: the tests of the engine, the store and zufta-sim also build without it.
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../process_text.h"

namespace zufta::testing {

struct ProcessOptions {
  // Standard output goes to this file rather than to the test.
  std::string output_file{};
  // Standard error joins standard output, in the order they were written.
  bool errors_to_output = false;
};

// A run to its end.
struct ProgramRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// An argument as the C runtime reads it back from a command line.
inline std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
    return arg;
  }
  std::string quoted = "\"";
  for (const char c : arg) {
    quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
  }
  return quoted + "\"";
}

// Both streams are read as bytes, so a line that ends in CR LF shows as such.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const ProcessOptions& options = ProcessOptions()) {
  ProgramRun run;
  std::array<char, MAX_PATH + 1> folder{};
  std::array<char, MAX_PATH + 1> err_path{};
  if (GetTempPathA(static_cast<DWORD>(folder.size()), folder.data()) == 0 ||
      GetTempFileNameA(folder.data(), "zft", 0, err_path.data()) == 0) {
    run.err = "RunProgram: no temporary file (error " + std::to_string(GetLastError()) + ")";
    return run;
  }
  std::string command = Quoted(program);
  for (const std::string& arg : args) {
    command += ' ' + Quoted(arg);
  }
  if (!options.output_file.empty()) {
    command += " >\"" + options.output_file + "\"";
  }
  command += options.errors_to_output ? " 2>&1" : " 2>\"" + std::string(err_path.data()) + "\"";
  // cmd.exe takes off the quotes around a line that starts with one: one more pair for them.
  const std::string line = "\"" + command + "\"";
  FILE* pipe = _popen(line.c_str(), "rb");
  if (pipe == nullptr) {
    // cmd.exe could not be started at all (Wine, busy): once more, then say why.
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

}  // namespace zufta::testing
