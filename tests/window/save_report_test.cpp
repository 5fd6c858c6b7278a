// SPDX-License-Identifier: GPL-3.0-or-later
// What the player is told of a save, in the status bar and on standard error.
#include "save_report.h"

#include <gtest/gtest.h>

namespace zufta::window {
namespace {

using store::Failure;
using store::SaveResult;

SaveResult Result(Failure shared, bool own, std::errc error = std::errc::io_error) {
  SaveResult result;
  result.shared = shared;
  result.shared_error = shared == Failure::kNone ? std::error_code() : std::make_error_code(error);
  result.own = own;
  return result;
}

struct ReportCase {
  const char* name;
  SaveResult result;
  const char* notice;  // the status bar's, the first time
  const char* exit_line;
};
[[maybe_unused]] void PrintTo(const ReportCase& row, std::ostream* os) {
  *os << row.name;
}

class SaveReportTest : public ::testing::TestWithParam<ReportCase> {};

// "{}" stands for the system's own words for the error.
std::string Expected(const char* text, const SaveResult& result) {
  std::string expected = text;
  if (const std::size_t at = expected.find("{}"); at != std::string::npos) {
    expected.replace(at, 2, result.shared_error.message());
  }
  return expected;
}

TEST_P(SaveReportTest, NamesTheCause) {
  SaveReport report;
  const SaveResult& result = GetParam().result;
  EXPECT_EQ(report.Notice(result).toStdString(), Expected(GetParam().notice, result));
  EXPECT_EQ(SaveReport::ExitLine(result).toStdString(), Expected(GetParam().exit_line, result));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SaveReportTest,
    ::testing::Values(
        ReportCase{"Saved", Result(Failure::kNone, false), "", ""},
        ReportCase{"OwnFileForLackOfRights", Result(Failure::kNoRights, true),
                   "Статистика сохранена только для вас: нет прав на запись в общую папку",
                   "zufta: statistics saved for this user only: no permission to write the "
                   "shared folder\n"},
        ReportCase{"ImmutableFile", Result(Failure::kProtected, false),
                   "Статистика не сохранена: файл защищён от изменений",
                   "zufta: statistics not saved: the file is protected against changes\n"},
        ReportCase{"ReadOnlyFileSystem", Result(Failure::kReadOnly, false),
                   "Статистика не сохранена: файловая система только для чтения",
                   "zufta: statistics not saved: the file system is read-only\n"},
        ReportCase{"DiskFull", Result(Failure::kDiskFull, true),
                   "Статистика сохранена только для вас: диск заполнен",
                   "zufta: statistics saved for this user only: the disk is full\n"},
        ReportCase{"LockHeld", Result(Failure::kLockHeld, false),
                   "Статистика не сохранена: файл занят другой копией игры",
                   "zufta: statistics not saved: the file is held by another copy of the game\n"},
        ReportCase{"AnythingElseInTheSystemsWords",
                   Result(Failure::kOther, false, std::errc::not_a_directory),
                   "Статистика не сохранена: ошибка записи ({})",
                   "zufta: statistics not saved: write error ({})\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveReport, SaysOnceThatTheNumbersGoToThePlayerAlone) {
  SaveReport report;
  const SaveResult own = Result(Failure::kNoRights, true);
  EXPECT_FALSE(report.Notice(own).isEmpty());
  EXPECT_TRUE(report.Notice(own).isEmpty());
  EXPECT_FALSE(report.Notice(Result(Failure::kNoRights, false)).isEmpty()) << "a lost save, each time";
}

TEST(SaveReport, AnUnreadableStoreIsSaidWithTheNameItIsKeptUnder) {
  SaveResult kept = Result(Failure::kNone, false);
  kept.kept_aside = "Statistic.reg.bad.1";
  EXPECT_EQ(SaveReport::Unreadable(kept).toStdString(),
            "Статистика не прочитана: файл отложен как Statistic.reg.bad.1, счёт начат заново");
  EXPECT_EQ(SaveReport::Unreadable(Result(Failure::kDiskFull, false)).toStdString(),
            "Статистика не прочитана и не сохранена: диск заполнен");
}

}  // namespace
}  // namespace zufta::window
