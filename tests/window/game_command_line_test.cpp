// SPDX-License-Identifier: GPL-3.0-or-later
// The built game answering --help, --version and a bad option without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_window.h"
#include "process_runner.h"

namespace zufta::window {
namespace {

using zufta::testing::LinesOf;
using zufta::testing::ProcessOptions;
using zufta::testing::ProgramRun;
using zufta::testing::RunProgram;

// The built game with no display to reach: had it made its application object, Qt would have
// failed to connect and aborted. `language` is the LANG it runs under ("" for the tests' own).
ProgramRun Game(const std::vector<std::string>& args, const std::string& language = "",
                const std::string& output_file = "") {
  ProcessOptions options;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    options.environment.remove(name);
  }
  if (!language.empty()) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
      options.environment.insert(name, "");
    }
    options.environment.insert("LANG", QString::fromStdString(language));
  }
  options.output_file = output_file;
  return RunProgram(ZUFTA_GAME, args, options);
}

TEST(GameCommandLine, HelpListsTheOptionsWithoutADisplay) {
  for (const char* help : {"--help", "-h"}) {
    const auto run = Game({help});
    EXPECT_EQ(run.exit_code, 0) << help << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--help"), std::string::npos) << run.out;
    // Qt's options are passed on to Qt, not offered as the game's own.
    EXPECT_EQ(run.out.find("platform"), std::string::npos) << run.out;
  }
}

TEST(GameCommandLine, HelpSpeaksTheSystemsLanguage) {
  const auto english = Game({"--help"}, "en_US.UTF-8");
  EXPECT_NE(english.out.find("Show this help and exit."), std::string::npos) << english.out;
  const auto russian = Game({"--help"}, "C.UTF-8");
  EXPECT_NE(russian.out.find("Показать эту справку и выйти."), std::string::npos) << russian.out;
}

TEST(GameCommandLine, VersionIsTheAboutBoxVersion) {
  const auto run = Game({"--version"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "zufta " + VersionText.toStdString() + "\n");
  EXPECT_EQ(run.err, "");
}

TEST(GameCommandLine, BadOptionIsOneLineAndExitTwo) {
  for (const char* args : {"--fullscreen", "-platform"}) {
    const auto run = Game({args});
    EXPECT_EQ(run.exit_code, 2) << args << run.err;
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(LinesOf(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("zufta: ", 0), 0u) << run.err;
  }
}

TEST(GameCommandLine, AnswerThatCannotBeWrittenIsAnError) {
  const auto run = Game({"--version"}, "", "/dev/full");
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
}

}  // namespace
}  // namespace zufta::window
