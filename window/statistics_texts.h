// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "player_statistics.h"
#include "tour_record.h"

// The statistics in words, in the language of the installed translation: the numbers as the
// statistics window shows them, and the tours of its list. A noun after a number takes its form
// from the translation in Russian too, so the application object must hold the language
// (InstallLanguage) before these are called.
namespace zufta::window {

// "40,3%": a share from 0 to 1, written as the language writes numbers (QLocale's default, which
// InstallLanguage sets).
[[nodiscard]] QString PercentText(double share, int decimals);
// "0,42"
[[nodiscard]] QString DecimalText(double value, int decimals);

// "3 победы подряд", "2 поражения подряд", "нет"
[[nodiscard]] QString StreakText(std::int32_t streak);
// "85,0% (17 из 20)", "нет решений"
[[nodiscard]] QString AccuracyText(const PlayerTotals& totals);

// "победа", "поражение", "ничья"
[[nodiscard]] QString OutcomeName(Outcome outcome);
// "10H 6S 7C": the cards as the journal writes them (CardText), in the order dealt.
[[nodiscard]] QString HandText(const Hand& hand);
// "десятка червей, шестёрка пик, семёрка треф": the same for screen readers.
[[nodiscard]] QString HandName(const Hand& hand);
// The decisions that were not the better move: "взять при 17, лучше пас"; empty when none was.
[[nodiscard]] QString MistakesText(const TourRecord& tour);

}  // namespace zufta::window
