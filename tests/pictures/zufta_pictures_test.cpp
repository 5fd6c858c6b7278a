// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built zufta-pictures as the install step and a developer would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QImage>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct ToolRun {
  int exit_code = -1;
  std::string out;  // standard output and standard error together
};

ToolRun Pictures(const std::string& args) {
  const std::string command = std::string(ZUFTA_PICTURES) + " " + args + " 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return run;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::filesystem::path Scratch(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("zufta-pictures-test-" + name);
}

TEST(ZuftaPictures, WritesTheContactSheet) {
  const auto file = Scratch("sheet.png");
  const ToolRun run = Pictures("--contact-sheet " + file.string());
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out, "");
  const QImage sheet(QString::fromStdString(file.string()));
  ASSERT_FALSE(sheet.isNull());
  // Two blocks: 36 faces in four rows plus the back, and the icons, at 1 and at 2.
  EXPECT_GT(sheet.width(), 10 * 142);
  EXPECT_GT(sheet.height(), 4 * 96 + 4 * 192 + 16 + 32);
  std::filesystem::remove(file);
}

TEST(ZuftaPictures, WritesTheApplicationIconAtEachHicolorSize) {
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    const auto file = Scratch("icon" + std::to_string(size) + ".png");
    const ToolRun run = Pictures("--icon " + std::to_string(size) + " " + file.string());
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const QImage icon(QString::fromStdString(file.string()));
    EXPECT_EQ(icon.size(), QSize(size, size));
    EXPECT_TRUE(icon.hasAlphaChannel());
    std::filesystem::remove(file);
  }
}

TEST(ZuftaPictures, BadArgumentsGiveOneLineAndExitCode2) {
  for (const std::string& args :
       {std::string("--bogus"), std::string(""), std::string("--icon 8 x.png"),
        std::string("--icon big x.png"), std::string("--icon 64"),
        std::string("--contact-sheet a.png extra"),
        std::string("--icon 64 a.png --contact-sheet b"),
        std::string("--icon 64 /nonexistent-folder/x.png")}) {
    const ToolRun run = Pictures(args);
    EXPECT_EQ(run.exit_code, 2) << args;
    ASSERT_FALSE(run.out.empty()) << args;
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << args << ": " << run.out;
    EXPECT_EQ(run.out.rfind("zufta-pictures: ", 0), 0u) << run.out;
  }
}

}  // namespace
