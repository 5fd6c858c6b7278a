// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The game's language. Its texts are written in Russian; an English translation is built into
// the program and is installed when the system asks for English.
namespace zufta::window {

enum class Language { Russian, English };

// messages_locale: the first set of LC_ALL, LC_MESSAGES and LANG ("" when none is). Under the C
// or POSIX locale the game stays Russian whatever LANGUAGE asks, as gettext does. Otherwise the
// first of ui_languages (QLocale's list, which follows LANGUAGE) that is Russian or English
// decides; a list with neither stays Russian.
[[nodiscard]] Language ChooseLanguage(const QString& messages_locale,
                                      const QStringList& ui_languages);

// The messages locale as this system keeps it, for ChooseLanguage (one file per system, picked by
// CMake): on Linux the first set of LC_ALL, LC_MESSAGES and LANG; on Windows, which has no C
// locale and no such variables of its own, the user's locale, so the display language decides.
[[nodiscard]] QString MessagesLocale();

// The language that the process environment and the system locale ask for.
[[nodiscard]] Language SystemLanguage();

// Installs the language's translations into the running application, replacing those installed
// before: the Russian forms of the texts with a number for either language, and the English
// texts over them for English. Returns false when a built-in translation cannot be loaded or
// there is no application object.
bool InstallLanguage(Language language);

}  // namespace zufta::window
