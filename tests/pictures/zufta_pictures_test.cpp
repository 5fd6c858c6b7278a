// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built zufta-pictures as the install step and a developer would.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>

#include "process_runner.h"

namespace {

using zufta::testing::ProgramRun;

// zufta-pictures' standard output and standard error together.
ProgramRun Pictures(const std::string& args) {
  // Words splits the line at spaces, so an empty string runs the program with no arguments at all.
  // Merging standard error into standard output lets every check read run.out alone.
  return zufta::testing::RunProgram(ZUFTA_PICTURES, zufta::testing::Words(args),
                                    {.errors_to_output = true});
}

// Each test uses its own file name in the system temp folder, so tests do not overwrite each
// other's output; the file is removed only if the test gets as far as its remove call.
std::filesystem::path Scratch(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("zufta-pictures-test-" + name);
}

TEST(ZuftaPictures, WritesTheContactSheet) {
  const auto file = Scratch("sheet.png");
  const ProgramRun run = Pictures("--contact-sheet " + file.string());
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out, "");
  const QImage sheet(QString::fromStdString(file.string()));
  ASSERT_FALSE(sheet.isNull());
  // Two blocks: 36 faces in four rows plus the back, and the icons, at 1 and at 2.
  EXPECT_GT(sheet.width(), 10 * 142);
  // Both bounds are lower limits, so margins and spacing can change without failing the test; only
  // a sheet smaller than its blocks fails.
  EXPECT_GT(sheet.height(), 4 * 96 + 4 * 192 + 16 + 32);
  std::filesystem::remove(file);
}

TEST(ZuftaPictures, WritesTheApplicationIconAtEachHicolorSize) {
  // Each size must come back as exactly that square with an alpha channel; a failed run stops the
  // test before the file is read.
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    const auto file = Scratch("icon" + std::to_string(size) + ".png");
    const ProgramRun run = Pictures("--icon " + std::to_string(size) + " " + file.string());
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const QImage icon(QString::fromStdString(file.string()));
    EXPECT_EQ(icon.size(), QSize(size, size));
    EXPECT_TRUE(icon.hasAlphaChannel());
    std::filesystem::remove(file);
  }
}

TEST(ZuftaPictures, BadArgumentsGiveOneLineAndExitCode2) {
  // Each case must exit with 2 and print exactly one line. The cases are an unknown option, no
  // arguments, a refused size, a size that is not a number, a missing file, an extra word, two
  // modes at once, and a folder that does not exist.
  for (const std::string& args :
       {std::string("--bogus"), std::string(""), std::string("--icon 8 x.png"),
        std::string("--icon big x.png"), std::string("--icon 64"),
        std::string("--contact-sheet a.png extra"),
        std::string("--icon 64 a.png --contact-sheet b"),
        std::string("--icon 64 /nonexistent-folder/x.png")}) {
    const ProgramRun run = Pictures(args);
    EXPECT_EQ(run.exit_code, 2) << args;
    ASSERT_FALSE(run.out.empty()) << args;
    // find gives the first newline, which equals size()-1 only when the sole newline is the last
    // character; for "zufta-pictures: x\n" both are 17. The check above keeps size()-1 from
    // wrapping on empty output.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << args << ": " << run.out;
    // rfind starting at position 0 can only match at the start, so this is a starts-with check.
    EXPECT_EQ(run.out.rfind("zufta-pictures: ", 0), 0u) << run.out;
  }
}

}  // namespace
