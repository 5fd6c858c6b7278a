// SPDX-License-Identifier: GPL-3.0-or-later
// What the player is told of the statistics, in the status bar and on standard error.
#include "save_report.h"

#include <gtest/gtest.h>

namespace zufta::window {
namespace {

// Checks what SaveReport tells the player after a statistics fold: a Russian status-bar notice and
// an English line for standard error. A table of machine-wide failure causes pairs each with both
// texts, where "{}" stands for the error's own message. Further tests show which notices are said
// once per report object and which every time, how the tour journal's own failures are worded, how
// the exit line tells lost tours, and how a store set aside is named. Refused builds a default
// Folded with only its machine error set.
store::Folded Refused(std::errc why) {
  store::Folded folded;
  folded.machine = std::make_error_code(why);
  return folded;
}

struct ReportCase {
  const char* name;
  store::Folded folded;
  const char* notice;  // the status bar's, the first time; "{}" is the system's own words
  const char* exit_line;
};
// Lets googletest print a failing row by its name alone instead of the struct's raw bytes.
[[maybe_unused]] void PrintTo(const ReportCase& row, std::ostream* os) {
  *os << row.name;
}

class SaveReportTest : public ::testing::TestWithParam<ReportCase> {};

// Only the first "{}" is replaced. The NotADirectory row, for instance, becomes "ошибка записи ("
// + the system's message + ")". Texts without a placeholder, such as the empty ones of the
// "Folded" row, come back unchanged.
std::string Expected(const char* text, const store::Folded& folded) {
  std::string expected = text;
  if (const std::size_t at = expected.find("{}"); at != std::string::npos) {
    expected.replace(at, 2, folded.machine.message());
  }
  return expected;
}

// A fresh report each time, so Notice meets the cause for the first time and a lasting condition
// is still said.
TEST_P(SaveReportTest, NamesTheCause) {
  SaveReport report;
  const store::Folded& folded = GetParam().folded;
  EXPECT_EQ(report.Notice(folded, false).toStdString(), Expected(GetParam().notice, folded));
  EXPECT_EQ(SaveReport::ExitLine(folded).toStdString(), Expected(GetParam().exit_line, folded));
}

// The last argument names each case after its row, so a failure reads as DiskFull and not as an
// index. The default Folded row expects no notice and no exit line at all.
INSTANTIATE_TEST_SUITE_P(
    Rows, SaveReportTest,
    ::testing::Values(
        ReportCase{"Folded", store::Folded{}, "", ""},
        ReportCase{"NoRightsKeepsThemForThePlayer", Refused(std::errc::permission_denied),
                   "Статистика сохранена только для вас: нет прав на запись в общую папку",
                   "zufta: statistics kept for this user only: no permission to write the "
                   "shared folder\n"},
        ReportCase{"ImmutableFile", Refused(std::errc::operation_not_permitted),
                   "Общая статистика не обновлена: файл защищён от изменений",
                   "zufta: shared statistics not updated: the file is protected against "
                   "changes; the tours wait in the journal\n"},
        ReportCase{"ReadOnlyFileSystem", Refused(std::errc::read_only_file_system),
                   "Общая статистика не обновлена: файловая система только для чтения",
                   "zufta: shared statistics not updated: the file system is read-only; the "
                   "tours wait in the journal\n"},
        ReportCase{"DiskFull", Refused(std::errc::no_space_on_device),
                   "Общая статистика не обновлена: диск заполнен",
                   "zufta: shared statistics not updated: the disk is full; the tours wait in "
                   "the journal\n"},
        ReportCase{"LockHeld", Refused(std::errc::timed_out),
                   "Общая статистика не обновлена: файл занят другой копией игры",
                   "zufta: shared statistics not updated: the file is held by another copy of "
                   "the game; the tours wait in the journal\n"},
        ReportCase{"AnythingElseInTheSystemsWords", Refused(std::errc::not_a_directory),
                   "Общая статистика не обновлена: ошибка записи ({})",
                   "zufta: shared statistics not updated: write error ({}); the tours wait in "
                   "the journal\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Said once a run: what stays so for the whole run. A fold that fails is said each time.
TEST(SaveReport, LastingConditionsAreSaidOnce) {
  SaveReport report;
  const store::Folded no_rights = Refused(std::errc::permission_denied);
  EXPECT_FALSE(report.Notice(no_rights, false).isEmpty());
  // The same lasting cause asked again on this report gives nothing.
  EXPECT_TRUE(report.Notice(no_rights, false).isEmpty());
  store::Folded own_kept;
  // A failure on the player's own file is a separate condition from the shared folder's, so it is
  // said once in its own right.
  own_kept.own = std::make_error_code(std::errc::operation_not_permitted);
  EXPECT_EQ(report.Notice(own_kept, false).toStdString(),
            "Ваш файл статистики не изменён: файл защищён от изменений");
  EXPECT_TRUE(report.Notice(own_kept, false).isEmpty());
  const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
  // The journal's failure is remembered separately too: said once, then silent.
  EXPECT_EQ(report.Journal(full, false).toStdString(),
            "Журнал туров не записан: диск заполнен; туры считаются, пока игра открыта");
  EXPECT_TRUE(report.Journal(full, false).isEmpty());
  // Moved has something to say the first time and nothing after.
  EXPECT_TRUE(report.Moved().size() > 0);
  EXPECT_TRUE(report.Moved().isEmpty());
  const store::Folded held = Refused(std::errc::timed_out);
  // A lock held by another copy is not lasting, so both calls give text.
  EXPECT_FALSE(report.Notice(held, false).isEmpty());
  EXPECT_FALSE(report.Notice(held, false).isEmpty());
}

// The journal's failures are told by their own causes, not the shared folder's.
TEST(SaveReport, TheJournalsCausesAreItsOwn) {
  const std::pair<std::error_code, const char*> rows[] = {
      {std::make_error_code(std::errc::permission_denied),
       "Журнал туров не записан: журнал туров недоступен для записи; туры считаются, пока игра "
       "открыта"},
      {std::make_error_code(std::errc::read_only_file_system),
       "Журнал туров не записан: журнал туров недоступен для записи; туры считаются, пока игра "
       "открыта"},
      {make_error_code(store::JournalError::kNotAFile),
       "Журнал туров не записан: журнал туров — не файл; туры считаются, пока игра открыта"},
      {make_error_code(store::JournalError::kNoHeader),
       "Журнал туров не записан: у журнала туров нет первой строки; туры считаются, пока игра "
       "открыта"},
      {std::make_error_code(std::errc::timed_out),
       "Журнал туров не записан: журнал туров занят другой копией игры; туры считаются, пока "
       "игра открыта"},
  };
  for (const auto& [error, text] : rows) {
    // Each row gets a new report, so no text is held back as already said.
    SaveReport report;
    EXPECT_EQ(report.Journal(error, false).toStdString(), text) << error.message();
  }
  SaveReport report;
  // With true as the second argument the tour was written but the disk reported an error; the
  // system's message is quoted in brackets.
  EXPECT_EQ(report.Journal(std::make_error_code(std::errc::io_error), true).toStdString(),
            "Журнал туров: тур записан, но диск сообщил об ошибке: ошибка записи (" +
                std::make_error_code(std::errc::io_error).message() + ")");
  // NotReset words permission_denied as the journal not being writable.
  EXPECT_EQ(SaveReport::NotReset(std::make_error_code(std::errc::permission_denied)).toStdString(),
            "Статистика не сброшена: журнал туров недоступен для записи");
}

TEST(SaveReport, TheLastLineSaysWhetherToursAreLost) {
  const store::Folded held = Refused(std::errc::timed_out);
  // The first of the three numbers, 2, is the count of tours the journal could not take. Empty
  // braces fall back to "the tours wait in the journal".
  EXPECT_EQ(SaveReport::ExitLine(held, {2, 1, 1}).toStdString(),
            "zufta: shared statistics not updated: the file is held by another copy of the game; "
            "2 tours the journal could not take are lost\n");
  EXPECT_EQ(SaveReport::ExitLine(held, {}).toStdString(),
            "zufta: shared statistics not updated: the file is held by another copy of the game; "
            "the tours wait in the journal\n");
}

TEST(SaveReport, AnUnreadableStoreIsSaidWithTheNameItIsKeptUnder) {
  SaveReport report;
  store::Folded kept;
  // The set-aside name is quoted in the notice exactly as given.
  kept.kept_aside = "Statistic.reg.bad";
  EXPECT_EQ(report.Notice(kept, true).toStdString(),
            "Статистика не прочитана: файл отложен как Statistic.reg.bad, счёт начат заново");
  // With true, a machine failure is worded as "not read and not saved".
  EXPECT_EQ(report.Notice(Refused(std::errc::no_space_on_device), true).toStdString(),
            "Статистика не прочитана и не сохранена: диск заполнен");
  EXPECT_EQ(SaveReport::Damaged(3).toStdString(), "Журнал туров: пропущено повреждённых строк: 3");
  // Zero damaged lines gives an empty text, so nothing is shown.
  EXPECT_TRUE(SaveReport::Damaged(0).isEmpty());
}

}  // namespace
}  // namespace zufta::window
