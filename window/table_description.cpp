// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_description.h"

#include <QCoreApplication>
#include <QStringList>
#include <array>

namespace zufta::window {
namespace {

// The window's texts share the main window's context, so a translator finds them together.
class Words {
  Q_DECLARE_TR_FUNCTIONS(TMainWindow)
};

constexpr std::array<const char*, 9> kRanks = {
    QT_TRANSLATE_NOOP("TMainWindow", "шестёрка"),  QT_TRANSLATE_NOOP("TMainWindow", "семёрка"),
    QT_TRANSLATE_NOOP("TMainWindow", "восьмёрка"), QT_TRANSLATE_NOOP("TMainWindow", "девятка"),
    QT_TRANSLATE_NOOP("TMainWindow", "десятка"),   QT_TRANSLATE_NOOP("TMainWindow", "валет"),
    QT_TRANSLATE_NOOP("TMainWindow", "дама"),      QT_TRANSLATE_NOOP("TMainWindow", "король"),
    QT_TRANSLATE_NOOP("TMainWindow", "туз")};
// In the genitive, as a card is named: "туз пик".
constexpr std::array<const char*, 4> kSuits = {
    QT_TRANSLATE_NOOP("TMainWindow", "пик"), QT_TRANSLATE_NOOP("TMainWindow", "червей"),
    QT_TRANSLATE_NOOP("TMainWindow", "бубён"), QT_TRANSLATE_NOOP("TMainWindow", "треф")};

// The source texts are Russian, whose nouns take one of three forms after a number, so the
// form is chosen here; a translation gives its own plural forms for each of the three texts.
struct RussianForms {
  const char* one;   // 1, 21, 101...
  const char* few;   // 2-4, 22-24...
  const char* many;  // 0, 5-20, 25-30...
};

QString CountText(std::int32_t n, const RussianForms& forms) {
  const std::int64_t a = n < 0 ? -static_cast<std::int64_t>(n) : n;
  const char* form = forms.many;
  if (a % 10 == 1 && a % 100 != 11) {
    form = forms.one;
  } else if (a % 10 >= 2 && a % 10 <= 4 && (a % 100 < 12 || a % 100 > 14)) {
    form = forms.few;
  }
  // Qt's plural forms take an int; every count here fits one. Qt fills in %n only while an
  // application object exists; the description is also made without one.
  return Words::tr(form, nullptr, static_cast<int>(n))
      .replace(QLatin1String("%n"), QString::number(n));
}

QString DescribeHand(const QString& who, const Hand& hand) {
  QStringList parts;
  for (std::int32_t i = 0; i < hand.count; ++i) {
    parts << CardName(hand.cards[static_cast<std::size_t>(i)]);
  }
  if (parts.isEmpty()) {
    parts << Words::tr("нет карт");
  }
  parts << PointsText(Score(hand));
  return Words::tr("%1: %2", "a side of the table and what it holds")
      .arg(who, parts.join(QStringLiteral(", ")));
}

}  // namespace

QString CardName(Card card) {
  return Words::tr("%1 %2", "a card: its rank, then its suit")
      .arg(Words::tr(kRanks[static_cast<std::size_t>(RankOf(card))]),
           Words::tr(kSuits[static_cast<std::size_t>(SuitOf(card))]));
}

QString PointsText(std::int32_t points) {
  return CountText(points, {QT_TRANSLATE_N_NOOP("TMainWindow", "%n очко"),
                            QT_TRANSLATE_N_NOOP("TMainWindow", "%n очка"),
                            QT_TRANSLATE_N_NOOP("TMainWindow", "%n очков")});
}

QString DeckText(std::int32_t backs) {
  return CountText(backs, {QT_TRANSLATE_N_NOOP("TMainWindow", "Колода: %n карта рубашкой вверх"),
                           QT_TRANSLATE_N_NOOP("TMainWindow", "Колода: %n карты рубашкой вверх"),
                           QT_TRANSLATE_N_NOOP("TMainWindow", "Колода: %n карт рубашкой вверх")});
}

QString DescribeTable(const GameState& state) {
  return Words::tr("%1. %2.", "the player's hand, then the computer's")
      .arg(DescribeHand(Words::tr("Вы"), state.player),
           DescribeHand(Words::tr("Компьютер"), state.computer));
}

QString DescribeDeal(const GameState& state, Side side, Card card) {
  const QString text = side == Side::Player
                           ? Words::tr("Вам: %1, %2.", "a card dealt to the player")
                           : Words::tr("Компьютеру: %1, %2.", "a card the computer drew");
  return text.arg(CardName(card), PointsText(Score(state.HandOf(side))));
}

QString OutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::PlayerWon:
      return Words::tr("Поздравляем, вы победили!");
    case Outcome::ComputerWon:
      return Words::tr("Увы, но вы проиграли!");
    case Outcome::Tie:
      break;
  }
  return Words::tr("Надо же, ничья??");
}

}  // namespace zufta::window
