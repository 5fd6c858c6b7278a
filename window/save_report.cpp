// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_report.h"

#include <QCoreApplication>

namespace zufta::window {
namespace {

// The window's texts share the main window's context, so a translator finds them together.
class Texts {
  Q_DECLARE_TR_FUNCTIONS(TMainWindow)
};

QString CauseText(const store::SaveResult& result) {
  switch (result.shared) {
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
  return Texts::tr("ошибка записи (%1)")
      .arg(QString::fromLocal8Bit(result.shared_error.message().c_str()));
}

const char* CauseLine(store::Failure cause) {
  switch (cause) {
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

QString SaveReport::Notice(const store::SaveResult& result) {
  if (!result.Saved()) {
    return Texts::tr("Статистика не сохранена: %1").arg(CauseText(result));
  }
  if (result.own && !told_own_only_) {
    told_own_only_ = true;
    return Texts::tr("Статистика сохранена только для вас: %1").arg(CauseText(result));
  }
  return {};
}

QString SaveReport::Unreadable(const store::SaveResult& result) {
  if (!result.Saved()) {
    return Texts::tr("Статистика не прочитана и не сохранена: %1").arg(CauseText(result));
  }
  if (result.kept_aside.empty()) {
    return Texts::tr("Статистика не прочитана, счёт начат заново");
  }
  return Texts::tr("Статистика не прочитана: файл отложен как %1, счёт начат заново")
      .arg(QString::fromStdString(result.kept_aside));
}

QString SaveReport::ExitLine(const store::SaveResult& result) {
  if (result.shared == store::Failure::kNone) {
    return {};
  }
  const char* cause = CauseLine(result.shared);
  return QStringLiteral("zufta: statistics %1: %2\n")
      .arg(QLatin1String(result.own ? "saved for this user only" : "not saved"),
           cause != nullptr ? QLatin1String(cause)
                            : QStringLiteral("write error (%1)")
                                  .arg(QString::fromStdString(result.shared_error.message())));
}

}  // namespace zufta::window
