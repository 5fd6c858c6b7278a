// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_description.h"

#include <QCoreApplication>
#include <QStringList>
#include <array>
#include <cassert>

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

// The suits' signs in the order of SuitOf: spades, hearts, diamonds, clubs.
constexpr std::array<char16_t, 4> kSuitSigns = {u'\u2660', u'\u2665', u'\u2666', u'\u2663'};

// The count of a text with a number (%n). Such a text is written in one form alone; Qt takes the
// form that agrees with the count from the installed translation, the Russian one included.
int Count(std::int32_t n) {
  assert(n >= 0);  // Qt neither chooses a form for a negative count nor fills it in
  return static_cast<int>(n);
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

QString CardSign(Card card) {
  QString rank;
  switch (RankOf(card)) {
    case kJack:
      rank = Words::tr("В", "a jack as a card's corner shows it");
      break;
    case kQueen:
      rank = Words::tr("Д", "a queen as a card's corner shows it");
      break;
    case kKing:
      rank = Words::tr("К", "a king as a card's corner shows it");
      break;
    case kAce:
      rank = Words::tr("Т", "an ace as a card's corner shows it");
      break;
    default:
      rank = QString::number(6 + RankOf(card) - kSix);  // six to ten
      break;
  }
  return rank + QChar(kSuitSigns[static_cast<std::size_t>(SuitOf(card))]);
}

QString PointsText(std::int32_t points) {
  return Words::tr("%n очков", nullptr, Count(points));
}

QString DeckText(std::int32_t backs) {
  return Words::tr("Колода: %n карт рубашкой вверх", nullptr, Count(backs));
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
