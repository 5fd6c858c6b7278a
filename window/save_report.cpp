// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_report.h"

#include <QCoreApplication>

namespace zufta::window {
namespace {

// The window's texts share the main window's context, so a translator finds them together.
class Texts {
  Q_DECLARE_TR_FUNCTIONS(TMainWindow)
};

QString CauseText(std::error_code error) {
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
  return Texts::tr("ошибка записи (%1)").arg(QString::fromLocal8Bit(error.message().c_str()));
}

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
  if (store::FailureOf(folded.machine) == store::Failure::kNoRights) {
    if (told_own_only_) {
      return {};
    }
    told_own_only_ = true;
    return Texts::tr("Статистика сохранена только для вас: %1").arg(CauseText(folded.machine));
  }
  if (folded.machine) {
    return Texts::tr("Общая статистика не обновлена: %1").arg(CauseText(folded.machine));
  }
  if (folded.own && !told_own_kept_) {
    told_own_kept_ = true;
    return Texts::tr("Ваш файл статистики не изменён: %1").arg(CauseText(folded.own));
  }
  return {};
}

QString SaveReport::Journal(std::error_code error) {
  if (!error || told_journal_) {
    return {};
  }
  told_journal_ = true;
  return Texts::tr("Журнал туров не записан: %1").arg(CauseText(error));
}

QString SaveReport::Damaged(std::int32_t lines) {
  return lines > 0 ? Texts::tr("Журнал туров: пропущено повреждённых строк: %1").arg(lines)
                   : QString();
}

QString SaveReport::ExitLine(const store::Folded& folded) {
  if (!folded.machine) {
    return {};
  }
  const char* cause = CauseLine(folded.machine);
  const QString why = cause != nullptr ? QLatin1String(cause)
                                       : QStringLiteral("write error (%1)")
                                             .arg(QString::fromStdString(folded.machine.message()));
  if (store::FailureOf(folded.machine) == store::Failure::kNoRights) {
    return QStringLiteral("zufta: statistics kept for this user only: %1\n").arg(why);
  }
  return QStringLiteral("zufta: shared statistics not updated: %1; the tours wait in the journal\n")
      .arg(why);
}

}  // namespace zufta::window
