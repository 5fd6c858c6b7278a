#include "table_description.h"

#include <gtest/gtest.h>

namespace zufta::window {
namespace {

TEST(CardName, RankThenSuitInTheGenitive) {
  EXPECT_EQ(CardName(8).toStdString(), "туз пик");
  EXPECT_EQ(CardName(31).toStdString(), "десятка треф");
  EXPECT_EQ(CardName(15).toStdString(), "дама червей");
  EXPECT_EQ(CardName(18).toStdString(), "шестёрка бубён");
}

TEST(PointsText, NounAgreesWithTheNumber) {
  const std::pair<std::int32_t, const char*> rows[] = {
      {0, "0 очков"},  {1, "1 очко"},    {2, "2 очка"},     {4, "4 очка"},
      {5, "5 очков"},  {11, "11 очков"}, {12, "12 очков"},  {21, "21 очко"},
      {22, "22 очка"}, {-1, "-1 очко"},  {111, "111 очков"}};
  for (const auto& [points, text] : rows) {
    EXPECT_EQ(PointsText(points).toStdString(), text) << points;
  }
}

TEST(DescribeTable, ReadsBothHandsWithTheirScores) {
  GameState state;
  state.player.Append(8);
  state.player.Append(31);
  EXPECT_EQ(DescribeTable(state).toStdString(),
            "Вы: туз пик, десятка треф, 21 очко. Компьютер: нет карт, 0 очков.");
}

}  // namespace
}  // namespace zufta::window
