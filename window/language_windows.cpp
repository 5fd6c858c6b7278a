// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLocale>

#include "language.h"

namespace zufta::window {

QString MessagesLocale() {
  return QLocale::system().name();
}

}  // namespace zufta::window
