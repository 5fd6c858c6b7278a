// SPDX-License-Identifier: GPL-3.0-or-later
#include "language.h"

namespace zufta::window {

// Returns the first non-empty value of LC_ALL, LC_MESSAGES and LANG, checked in that order, or an
// empty string when none is set.
QString MessagesLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    QString messages_locale = qEnvironmentVariable(variable);
    if (!messages_locale.isEmpty()) {
      return messages_locale;
    }
  }
  return {};
}

}  // namespace zufta::window
