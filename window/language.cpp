// SPDX-License-Identifier: GPL-3.0-or-later
#include "language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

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
  // Asked in the reverse order of installing: English first, then the Russian forms of the texts
  // with a number, which the source texts lack and an untranslated text falls back on.
  static std::vector<std::unique_ptr<QTranslator>> installed;
  for (const auto& translator : installed) {
    QCoreApplication::removeTranslator(translator.get());
  }
  installed.clear();
  // Numbers as the language writes them: "41,2" in Russian, "41.2" in English.
  QLocale::setDefault(language == Language::English
                          ? QLocale(QLocale::English, QLocale::UnitedStates)
                          : QLocale(QLocale::Russian, QLocale::Russia));
  std::vector<QString> files = {QStringLiteral(":/i18n/zufta_ru.qm")};
  if (language == Language::English) {
    files.push_back(QStringLiteral(":/i18n/zufta_en.qm"));
  }
  for (const QString& file : files) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator.get())) {
      return false;
    }
    installed.push_back(std::move(translator));
  }
  return true;
}

}  // namespace zufta::window
