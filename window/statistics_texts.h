// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "game.h"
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
// "40,3%" of the tours won; "нет" where there is no tour.
[[nodiscard]] QString WinRateText(const PlayerTotals& totals);
// "0,42"
[[nodiscard]] QString DecimalText(double value, int decimals);

// "3 победы подряд", "2 поражения подряд", "нет"
[[nodiscard]] QString StreakText(std::int32_t streak);
// "85,0% (17 из 20)", "нет решений"
[[nodiscard]] QString AccuracyText(const PlayerTotals& totals);

// "победа", "поражение", "ничья"
[[nodiscard]] QString OutcomeName(Outcome outcome);
// "10♥ 6♠ 7♣", in the order dealt (CardSign); the journal and the CSV keep their own codes.
[[nodiscard]] QString HandText(const Hand& hand);
// "десятка червей, шестёрка пик, семёрка треф": the same for screen readers.
[[nodiscard]] QString HandName(const Hand& hand);
// The decisions that were not the better move: "взять при 17, лучше перевести ход"; empty when
// none was.
[[nodiscard]] QString MistakesText(const TourRecord& tour);

// Why the main window's numbers differ from the tours decided and their wins, or empty where they
// do not: the main window counts a tour from its deal, and shows an outcome's win from the next
// tour on. "В главном окне 56, с идущим туром".
[[nodiscard]] QString TableNote(const Tally& decided, const Tally& shown);

}  // namespace zufta::window
