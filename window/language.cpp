// SPDX-License-Identifier: GPL-3.0-or-later
#include "language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace zufta::window {

Language ChooseLanguage(const QString& messages_locale, const QStringList& ui_languages) {
  const QString name =
      messages_locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
  if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX")) {
    return Language::Russian;
  }
  for (const QString& tag : ui_languages) {
    const QString language = tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    if (language.compare(QLatin1String("ru"), Qt::CaseInsensitive) == 0) {
      return Language::Russian;
    }
    if (language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0) {
      return Language::English;
    }
  }
  return Language::Russian;
}

Language SystemLanguage() {
  return ChooseLanguage(MessagesLocale(), QLocale::system().uiLanguages());
}

bool InstallLanguage(Language language) {
  static std::unique_ptr<QTranslator> installed;
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  if (language == Language::Russian) {
    return true;
  }
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral(":/i18n/zufta_en.qm"))) {
    return false;
  }
  QCoreApplication::installTranslator(translator.get());
  installed = std::move(translator);
  return true;
}

}  // namespace zufta::window
