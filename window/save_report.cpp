// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_report.h"

#include <QCoreApplication>

namespace zufta::window {
namespace {

// The window's texts share the main window's context, so a translator finds them together.
class Texts {
  // Gives Texts a static tr() in the TMainWindow context.
  Q_DECLARE_TR_FUNCTIONS(TMainWindow)
};

QString SystemWords(std::error_code error) {
  // The system's message is in the local 8-bit encoding and is converted from it.
  return QString::fromLocal8Bit(error.message().c_str());
}

QString CauseText(std::error_code error) {
  // Known kinds of failure get their own words. kNone and kOther fall through to the general text
  // carrying the system's message.
  switch (store::FailureOf(error)) {
    case store::Failure::kNoRights:
      return Texts::tr("нет прав на запись в общую папку");
    case store::Failure::kProtected:
      return Texts::tr("файл защищён от изменений");
    case store::Failure::kReadOnly:
      return Texts::tr("файловая система только для чтения");
    case store::Failure::kDiskFull:
      return Texts::tr("диск заполнен");
    case store::Failure::kLockHeld:
      return Texts::tr("файл занят другой копией игры");
    case store::Failure::kNone:
    case store::Failure::kOther:
      break;
  }
  return Texts::tr("ошибка записи (%1)").arg(SystemWords(error));
}

// The same for the player's journal, which lies in the player's own folder.
QString JournalCause(std::error_code error) {
  // The journal's own errors are checked before the kinds of failure that FailureOf sorts.
  if (error == store::JournalError::kNotAFile) {
    return Texts::tr("журнал туров — не файл");
  }
  if (error == store::JournalError::kNoHeader) {
    return Texts::tr("у журнала туров нет первой строки");
  }
  switch (store::FailureOf(error)) {
    // Whatever keeps the journal from being written, the player is told one and the same thing.
    case store::Failure::kNoRights:
    case store::Failure::kProtected:
    case store::Failure::kReadOnly:
      return Texts::tr("журнал туров недоступен для записи");
    case store::Failure::kLockHeld:
      return Texts::tr("журнал туров занят другой копией игры");
    case store::Failure::kDiskFull:
      return Texts::tr("диск заполнен");
    case store::Failure::kNone:
    case store::Failure::kOther:
      break;
  }
  return Texts::tr("ошибка записи (%1)").arg(SystemWords(error));
}

// English for standard error, not translated. nullptr for kinds with no line of their own, and the
// caller then uses the system's message.
const char* CauseLine(std::error_code error) {
  switch (store::FailureOf(error)) {
    case store::Failure::kNoRights:
      return "no permission to write the shared folder";
    case store::Failure::kProtected:
      return "the file is protected against changes";
    case store::Failure::kReadOnly:
      return "the file system is read-only";
    case store::Failure::kDiskFull:
      return "the disk is full";
    case store::Failure::kLockHeld:
      return "the file is held by another copy of the game";
    case store::Failure::kNone:
    case store::Failure::kOther:
      break;
  }
  return nullptr;
}

}  // namespace

QString SaveReport::Notice(const store::Folded& folded, bool unreadable_at_start) {
  // When the statistics could not be read at start, a machine-wide failure is reported first. A
  // file moved aside comes next, and then the plain fresh start.
  if (unreadable_at_start) {
    if (folded.machine) {
      return Texts::tr("Статистика не прочитана и не сохранена: %1").arg(CauseText(folded.machine));
    }
    if (!folded.kept_aside.empty()) {
      return Texts::tr("Статистика не прочитана: файл отложен как %1, счёт начат заново")
          .arg(QString::fromStdString(folded.kept_aside));
    }
    return Texts::tr("Статистика не прочитана, счёт начат заново");
  }
  // Without rights to the shared folder, the player is told once a run. Later folds with the same
  // failure return empty and never reach the branches below.
  if (store::FailureOf(folded.machine) == store::Failure::kNoRights) {
    if (told_own_only_) {
      return {};
    }
    told_own_only_ = true;
    return Texts::tr("Статистика сохранена только для вас: %1").arg(CauseText(folded.machine));
  }
  // Any other machine-wide failure is told at every fold.
  if (folded.machine) {
    return Texts::tr("Общая статистика не обновлена: %1").arg(CauseText(folded.machine));
  }
  // The player's own file is mentioned once a run, and only on a fold whose machine-wide part went
  // through.
  if (folded.own && !told_own_kept_) {
    told_own_kept_ = true;
    return Texts::tr("Ваш файл статистики не изменён: %1").arg(CauseText(folded.own));
  }
  return {};
}

QString SaveReport::Journal(std::error_code error, bool taken) {
  // Only a change of error is told. With errors A, B, A in turn, each is told, because only the
  // last one is remembered.
  if (!error || error == told_journal_) {
    return {};
  }
  told_journal_ = error;
  return taken ? Texts::tr("Журнал туров: тур записан, но диск сообщил об ошибке: %1")
                     .arg(JournalCause(error))
               : Texts::tr("Журнал туров не записан: %1; туры считаются, пока игра открыта")
                     .arg(JournalCause(error));
}

QString SaveReport::Moved() {
  if (told_moved_) {
    return {};
  }
  told_moved_ = true;
  // Said once a run, however often the journal is found changed.
  return Texts::tr("Журнал туров изменён вне игры: уже учтённые туры не считаются снова");
}

QString SaveReport::Damaged(std::int32_t lines) {
  // Zero or negative gives an empty string.
  return lines > 0 ? Texts::tr("Журнал туров: пропущено повреждённых строк: %1").arg(lines)
                   : QString();
}

QString SaveReport::KeptAside(const std::filesystem::path& aside) {
  // Only the file name is shown, not its folder.
  return Texts::tr("Журнал туров без первой строки отложен как %1, начат новый")
      .arg(QString::fromStdString(aside.filename().string()));
}

QString SaveReport::NotReset(std::error_code error) {
  return Texts::tr("Статистика не сброшена: %1").arg(JournalCause(error));
}

QString SaveReport::ResetWaits(std::error_code machine) {
  // The machine-wide key's lock, or else the journal's, which the reset takes to start it anew.
  return Texts::tr("Сброс статистики будет сделан, как только это станет возможно: %1")
      .arg(machine ? CauseText(machine)
                   : JournalCause(std::make_error_code(std::errc::timed_out)));
}

QString SaveReport::CaughtUp() {
  return Texts::tr("Общая статистика обновлена");
}

QString SaveReport::ExitLine(const store::Folded& folded, const Tally& lost) {
  const auto why = [](std::error_code error) {
    const char* cause = CauseLine(error);
    // A known cause in English, or else the system's own message.
    return cause != nullptr ? QLatin1String(cause)
                            : QStringLiteral("write error (%1)")
                                  .arg(QString::fromStdString(error.message()));
  };
  QString line;
  // The rights failure ends the line itself, with no count of lost tours.
  if (folded.machine && store::FailureOf(folded.machine) == store::Failure::kNoRights) {
    line = QStringLiteral("zufta: statistics kept for this user only: %1\n").arg(why(folded.machine));
  } else if (folded.machine) {
    line = QStringLiteral("zufta: shared statistics not updated: %1; ").arg(why(folded.machine)) +
           (lost.tours != 0
                ? QStringLiteral("%1 tours the journal could not take are lost\n").arg(lost.tours)
                : QStringLiteral("the tours wait in the journal\n"));
  }
  // Empty when the machine-wide fold went through, even if the player's own file failed.
  return line;
}

}  // namespace zufta::window
