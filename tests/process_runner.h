// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs a program in a process of its own, as the tests need it: its standard output read line by
// line or whole, its standard error kept whole, signals sent to it, and its end awaited with a
// deadline. Everything waits through QProcess's waitFor* calls, so no event loop is needed.
#include <signal.h>
#include <sys/types.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process_text.h"

namespace zufta::testing {

struct ProcessOptions {
  // The whole environment the program sees; the tests' own by default.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Runs in the child between fork and exec (setgroups, setgid, setuid...); it may _exit.
  std::function<void()> in_child{};
  // Standard output goes to this file rather than to the test ("/dev/full" for a full disk).
  std::string output_file{};
  // Standard error joins standard output, in the order they were written.
  bool errors_to_output = false;
};

// How a process ended.
struct ProcessEnd {
  bool in_time = false;  // false when it was still running at the deadline and was killed
  int exit_code = -1;    // its exit code, -1 when a signal ended it
  int signal = 0;        // the signal that ended it, 0 when it exited

  [[nodiscard]] bool ExitedWith(int code) const { return in_time && exit_code == code; }
};

// One run of a program. One still running when this object goes is killed and reaped.
class Process {
 public:
  Process(const std::string& program, const std::vector<std::string>& args,
          const ProcessOptions& options = ProcessOptions()) {
    QStringList arguments;
    for (const std::string& arg : args) {
      arguments << QString::fromStdString(arg);
    }
    process_.setProcessEnvironment(options.environment);
    if (options.in_child) {
      process_.setChildProcessModifier(options.in_child);
    }
    if (!options.output_file.empty()) {
      process_.setStandardOutputFile(QString::fromStdString(options.output_file));
    }
    if (options.errors_to_output) {
      process_.setProcessChannelMode(QProcess::MergedChannels);
    }
    process_.start(QString::fromStdString(program), arguments);
    started_ = process_.waitForStarted();
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    if (Running()) {
      Signal(SIGKILL);
      process_.waitForFinished(-1);
    }
  }

  [[nodiscard]] bool Started() const { return started_; }

  // While it runs; 0 before it started and after it ended.
  [[nodiscard]] pid_t Pid() const { return static_cast<pid_t>(process_.processId()); }

  [[nodiscard]] bool Running() const {
    return process_.state() != QProcess::NotRunning && !process_.waitForFinished(0);
  }

  // Sends a signal to the process while it runs; a process that has ended gets nothing.
  void Signal(int signal_number) const {
    if (Running()) {
      kill(static_cast<pid_t>(process_.processId()), signal_number);
    }
  }

  // Writes to the program's standard input.
  void Write(std::string_view text) {
    process_.write(text.data(), static_cast<qint64>(text.size()));
    process_.waitForBytesWritten(1000);
  }

  // The next whole line (without its end) that starts with `prefix`, skipping the others;
  // nothing when none comes in time or the output ends first.
  std::optional<std::string> WaitForLine(std::string_view prefix,
                                         std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      while (process_.canReadLine()) {
        std::string line = process_.readLine().toStdString();
        line.pop_back();
        if (line.starts_with(prefix)) {
          return line;
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        return std::nullopt;
      }
      // A process that ends has its last lines taken in as it goes.
      if (!process_.waitForReadyRead(static_cast<int>(left.count())) && !process_.canReadLine()) {
        return std::nullopt;
      }
    }
  }

  // Waits for the end; one still running at the deadline is killed (in_time is then false).
  ProcessEnd Finish(std::chrono::milliseconds timeout) {
    ProcessEnd end;
    if (!started_) {
      return end;
    }
    end.in_time = process_.state() == QProcess::NotRunning ||
                  process_.waitForFinished(static_cast<int>(timeout.count()));
    if (!end.in_time) {
      Signal(SIGKILL);
      process_.waitForFinished(-1);
    }
    // On a crash QProcess gives the number of the signal that ended the process as its code.
    if (process_.exitStatus() == QProcess::CrashExit) {
      end.signal = process_.exitCode();
    } else {
      end.exit_code = process_.exitCode();
    }
    return end;
  }

  // Whatever of standard output has not been read as lines.
  std::string Output() { return process_.readAllStandardOutput().toStdString(); }

  // Standard error, all of it so far.
  [[nodiscard]] std::string Errors() const {
    if (process_.state() != QProcess::NotRunning) {
      process_.waitForReadyRead(0);  // takes in what the pipes hold now
    }
    errors_ += process_.readAllStandardError();
    return errors_.toStdString();
  }

 private:
  mutable QProcess process_;
  mutable QByteArray errors_;
  bool started_ = false;
};

// A run to its end.
struct ProgramRun {
  int exit_code = -1;  // -1 when a signal ended it
  std::string out;
  std::string err;
};

inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const ProcessOptions& options = ProcessOptions()) {
  Process process(program, args, options);
  ProgramRun run;
  run.exit_code = process.Finish(std::chrono::minutes(5)).exit_code;
  run.out = process.Output();
  run.err = process.Errors();
  return run;
}

}  // namespace zufta::testing
