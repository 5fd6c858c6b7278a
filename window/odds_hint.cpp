// SPDX-License-Identifier: GPL-3.0-or-later
#include "odds_hint.h"

#include <QCoreApplication>
#include <cmath>

namespace zufta::window {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("TMainWindow", text);
}

QString Percent(double p) {
  return QString::number(std::lround(p * 100.0));
}

// "42% побед, 49% поражений"
QString Chances(const Odds& odds) {
  return Tr("%1% побед, %2% поражений").arg(Percent(odds.win), Percent(odds.loss));
}

}  // namespace

QString MoveHint(const MoveOdds& odds) {
  QString text;
  if (odds.take) {
    text = Tr("Взять: %1").arg(Chances(*odds.take));
  }
  if (odds.pass && odds.take) {
    // The status bar of the narrowest window holds no more: the pass shows its wins alone.
    text += Tr(" · Пас: %1% побед").arg(Percent(odds.pass->win));
  } else if (odds.pass) {
    text = Tr("Пас: %1").arg(Chances(*odds.pass));
  }
  if (odds.advice) {
    text += *odds.advice == Move::Take ? Tr(" — лучше взять") : Tr(" — лучше пасовать");
  }
  return text;
}

QString TourHint(const Odds& best) {
  return Tr("Лучшая игра в туре: %1").arg(Chances(best));
}

}  // namespace zufta::window
