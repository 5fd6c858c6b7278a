#include "table_description.h"

#include <QStringList>
#include <array>

namespace zufta::window {
namespace {

constexpr std::array<const char*, 9> kRanks = {
    "шестёрка", "семёрка", "восьмёрка", "девятка", "десятка", "валет", "дама", "король", "туз"};
constexpr std::array<const char*, 4> kSuits = {"пик", "червей", "бубён", "треф"};

QString DescribeHand(const char* who, const Hand& hand) {
  QStringList parts;
  for (std::int32_t i = 0; i < hand.count; ++i) {
    parts << CardName(hand.cards[static_cast<std::size_t>(i)]);
  }
  if (parts.isEmpty()) {
    parts << QString::fromUtf8("нет карт");
  }
  parts << PointsText(Score(hand));
  return QString::fromUtf8(who) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

}  // namespace

QString CardName(Card card) {
  return QString::fromUtf8(kRanks[static_cast<std::size_t>(RankOf(card))]) + QLatin1Char(' ') +
         QString::fromUtf8(kSuits[static_cast<std::size_t>(SuitOf(card))]);
}

QString PointsText(std::int32_t points) {
  const std::int64_t n = points < 0 ? -static_cast<std::int64_t>(points) : points;
  const char* noun = "очков";
  if (n % 10 == 1 && n % 100 != 11) {
    noun = "очко";
  } else if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) {
    noun = "очка";
  }
  return QString::number(points) + QLatin1Char(' ') + QString::fromUtf8(noun);
}

QString DescribeTable(const GameState& state) {
  return DescribeHand("Вы", state.player) + QStringLiteral(". ") +
         DescribeHand("Компьютер", state.computer) + QLatin1Char('.');
}

}  // namespace zufta::window
