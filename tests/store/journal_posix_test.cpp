// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's name taken by what POSIX systems can put there: a pipe, which an open would wait
// on; a link to a device that never ends; a link to a journal elsewhere. Each is refused at
// once, never followed, waited on or read.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "journal.h"
#include "store_test_support.h"

namespace zufta::store {
namespace {

using testing::TempDir;
using testing::WriteBytes;

TEST(JournalOpen, WhatIsNoFileIsRefusedAtOnce) {
  TempDir dir;
  const std::filesystem::path path = dir.Path() / "player" / "Journal.txt";
  std::filesystem::create_directories(path.parent_path());
  const auto refused = [&](const char* what) {
    Journal journal(path);
    JournalFile file;
    Header header;
    bool kept_aside = false;
    EXPECT_EQ(journal.Open(file, header, &kept_aside), JournalError::kNotAFile) << what;
    EXPECT_EQ(journal.Append("tour\n").error, JournalError::kNotAFile) << what;
    EXPECT_FALSE(kept_aside) << what;
  };
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  refused("a pipe, which an open would wait on");
  std::filesystem::remove(path);
  std::filesystem::create_symlink("/dev/full", path);
  refused("a link to a device that never ends");
  std::filesystem::remove(path);
  WriteBytes(dir.Path() / "elsewhere", HeaderLine("5f0c2a9e81b4d7f3"));
  std::filesystem::create_symlink(dir.Path() / "elsewhere", path);
  refused("a link to a journal");
}

}  // namespace
}  // namespace zufta::store
