// SPDX-License-Identifier: GPL-3.0-or-later
#include "language.h"

#include <gtest/gtest.h>

namespace zufta::window {
namespace {

// Each row holds the name used for the test and in failure output, the locale string passed first
// to ChooseLanguage, the language list passed second, and the language expected back.
struct LanguageRow {
  const char* name;
  const char* messages_locale;
  QStringList ui_languages;
  Language expected;
};
// GoogleTest calls PrintTo to show a parameter; printing only the name makes a failing row read as
// "GermanThenEnglish" and not as a raw dump of its fields.
[[maybe_unused]] void PrintTo(const LanguageRow& row, std::ostream* os) {
  *os << row.name;
}

// The rows are supplied by INSTANTIATE_TEST_SUITE_P below, and each one runs FollowsTheSystem
// once.
class ChooseLanguageTest : public ::testing::TestWithParam<LanguageRow> {};

// The rows bear out these rules: C, POSIX and an empty locale give Russian whatever the list says,
// an untranslated language gives Russian unless English comes later in the list, and with both
// present the earlier of Russian and English wins, even over an English locale.
TEST_P(ChooseLanguageTest, FollowsTheSystem) {
  EXPECT_EQ(ChooseLanguage(QString::fromUtf8(GetParam().messages_locale), GetParam().ui_languages),
            GetParam().expected);
}

// The ui_languages are what QLocale::system() gives under each environment.
INSTANTIATE_TEST_SUITE_P(
    Environments, ChooseLanguageTest,
    ::testing::Values(
        LanguageRow{"English", "en_US.UTF-8", {"en-US", "en-Latn-US", "en"}, Language::English},
        LanguageRow{"BritishEnglish", "en_GB.UTF-8", {"en-GB", "en-Latn-GB"}, Language::English},
        LanguageRow{"Russian", "ru_RU.UTF-8", {"ru-RU", "ru-Cyrl-RU", "ru"}, Language::Russian},
        LanguageRow{"CUtf8", "C.UTF-8", {"C"}, Language::Russian},
        LanguageRow{"Posix", "POSIX", {"C"}, Language::Russian},
        LanguageRow{"NothingSet", "", {"C"}, Language::Russian},
        // Qt reads LANGUAGE even under C; gettext does not, and neither does the game.
        LanguageRow{"LanguageUnderC", "C.UTF-8", {"en", "en-Latn-US", "en-US"}, Language::Russian},
        LanguageRow{"GermanHasNoTranslation", "de_DE.UTF-8", {"de-DE", "de"}, Language::Russian},
        LanguageRow{"GermanThenEnglish",
                    "de_DE.UTF-8",
                    {"de", "de-Latn-DE", "en", "en-US"},
                    Language::English},
        LanguageRow{"RussianBeforeEnglish",
                    "en_US.UTF-8",
                    {"ru", "ru-RU", "en", "en-US"},
                    Language::Russian},
        LanguageRow{"ModifierAndUnderscore", "en_US@euro", {"en_US"}, Language::English}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zufta::window
