// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics_texts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <cmath>

#include "table_description.h"

namespace zufta::window {
namespace {

// The window's texts share the main window's context, so a translator finds them together.
class Words {
  Q_DECLARE_TR_FUNCTIONS(TMainWindow)
};

}  // namespace

QString DecimalText(double value, int decimals) {
  return QLocale().toString(value, 'f', decimals);
}

QString PercentText(double share, int decimals) {
  // The share is scaled before formatting, so 0.403 with one decimal becomes 40.3 and then "40,3%"
  // under a Russian default locale.
  return DecimalText(share * 100.0, decimals) + QLatin1Char('%');
}

QString WinRateText(const PlayerTotals& totals) {
  // With no tour played a word is shown rather than a percentage.
  if (totals.tours == 0) {
    return Words::tr("нет", "no win rate: no tour was played");
  }
  return PercentText(totals.WinRate(), 1);
}

QString StreakText(std::int32_t streak) {
  if (streak > 0) {
    // %n picks the noun's plural form from the translation, so the count goes in as the third
    // argument.
    return Words::tr("%n побед подряд", nullptr, static_cast<int>(streak));
  }
  if (streak < 0) {
    // A negative streak counts losses and is negated so %n gets a positive count: -2 gives "2
    // поражений подряд" before the plural form is applied.
    return Words::tr("%n поражений подряд", nullptr, static_cast<int>(-streak));
  }
  return Words::tr("нет", "no streak: the last tour was a tie, or there was none");
}

QString AccuracyText(const PlayerTotals& totals) {
  if (totals.decisions == 0) {
    return Words::tr("нет решений");
  }
  // 17 better choices out of 20 decisions gives "85,0% (17 из 20)".
  return Words::tr("%1 (%2 из %3)",
                   "the share of better decisions: the share, how many, of how many")
      .arg(PercentText(totals.Accuracy(), 1), QString::number(totals.better),
           QString::number(totals.decisions));
}

QString OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::PlayerWon:
      return Words::tr("победа");
    case Outcome::ComputerWon:
      return Words::tr("поражение");
    // A tie leaves the switch, so a value matching no case also gets the tie's name.
    case Outcome::Tie:
      break;
  }
  return Words::tr("ничья");
}

QString HandText(const Hand& hand) {
  QStringList cards;
  for (std::int32_t i = 0; i < hand.count; ++i) {
    cards << CardSign(hand.cards[static_cast<std::size_t>(i)]);
  }
  return cards.join(QLatin1Char(' '));
}

QString HandName(const Hand& hand) {
  QStringList cards;
  for (std::int32_t i = 0; i < hand.count; ++i) {
    cards << CardName(hand.cards[static_cast<std::size_t>(i)]);
  }
  return cards.join(QStringLiteral(", "));
}

QString MistakesText(const TourRecord& tour) {
  QStringList mistakes;
  for (const Decision& d : tour.Decisions()) {
    // Only decisions whose move differs from the better one are listed; a move other than Take
    // gets the second text.
    if (d.move != d.better) {
      mistakes << (d.move == Move::Take ? Words::tr("взять при %1, лучше перевести ход")
                                        : Words::tr("перевести ход при %1, лучше взять"))
                      .arg(d.score);
    }
  }
  return mistakes.join(QStringLiteral("; "));
}

QString TableNote(const Tally& decided, const Tally& shown) {
  // Differing tour counts mean the main window already counts the tour in play, so its count is
  // named.
  if (shown.tours != decided.tours) {
    return Words::tr("В главном окне %1, с идущим туром").arg(shown.tours);
  }
  // With equal tour counts, any other difference is an outcome the main window shows only from the
  // next tour.
  if (shown != decided) {
    return Words::tr("Главное окно учтёт исход со следующим туром");
  }
  return {};
}

}  // namespace zufta::window
