// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_description.h"

#include <gtest/gtest.h>

#include "language.h"

namespace zufta::window {
namespace {

// Each index gives a card of a different suit, and each expected name puts the rank first and the
// suit after it in the genitive plural.
TEST(CardName, RankThenSuitInTheGenitive) {
  EXPECT_EQ(CardName(8).toStdString(), "туз пик");
  EXPECT_EQ(CardName(31).toStdString(), "десятка треф");
  EXPECT_EQ(CardName(15).toStdString(), "дама червей");
  EXPECT_EQ(CardName(18).toStdString(), "шестёрка бубён");
}

TEST(PointsText, NounAgreesWithTheNumber) {
  // The rows sit where the Russian noun changes form: 1, 21 and 101 take one form, 2, 4 and 22
  // another, and 0, 5 and 11 to 14 the third. The pairs 11/111 and 12/112 show that a number
  // ending in 11 to 14 takes the third form whatever its last digit.
  const std::pair<std::int32_t, const char*> rows[] = {
      {0, "0 очков"},    {1, "1 очко"},      {2, "2 очка"},     {4, "4 очка"},   {5, "5 очков"},
      {11, "11 очков"},  {12, "12 очков"},   {14, "14 очков"},  {21, "21 очко"}, {22, "22 очка"},
      {101, "101 очко"}, {111, "111 очков"}, {112, "112 очков"}};
  for (const auto& [points, text] : rows) {
    EXPECT_EQ(PointsText(points).toStdString(), text) << points;
  }
}

TEST(DeckText, CountsTheBacksWithTheNounThatAgrees) {
  // Counts 1, 2 and 0 or 6 take the three Russian forms of the word for card, and the rest of the
  // sentence stays the same.
  const std::pair<std::int32_t, const char*> rows[] = {{6, "Колода: 6 карт рубашкой вверх"},
                                                       {1, "Колода: 1 карта рубашкой вверх"},
                                                       {2, "Колода: 2 карты рубашкой вверх"},
                                                       {0, "Колода: 0 карт рубашкой вверх"}};
  for (const auto& [backs, text] : rows) {
    EXPECT_EQ(DeckText(backs).toStdString(), text) << backs;
  }
}

// English over the Russian forms: two forms of its own, whatever form Russian takes.
class EnglishCounts : public ::testing::Test {
 protected:
  // ASSERT_TRUE ends the test at once if English cannot be installed, so no expectation is checked
  // against the Russian texts.
  void SetUp() override { ASSERT_TRUE(InstallLanguage(Language::English)); }
  // Puts Russian back, since the tests outside this fixture expect Russian texts.
  void TearDown() override { InstallLanguage(Language::Russian); }
};

TEST_F(EnglishCounts, TakeTheEnglishFormOfTheNumber) {
  // 21 and 101 take the plural here, like 0 and 2, and only 1 takes the singular.
  const std::pair<std::int32_t, const char*> points[] = {
      {0, "0 points"}, {1, "1 point"}, {2, "2 points"}, {21, "21 points"}, {101, "101 points"}};
  for (const auto& [n, text] : points) {
    EXPECT_EQ(PointsText(n).toStdString(), text) << n;
  }
  EXPECT_EQ(DeckText(1).toStdString(), "Deck: 1 card face down");
  EXPECT_EQ(DeckText(3).toStdString(), "Deck: 3 cards face down");
}

TEST(DescribeDeal, NamesTheCardAndTheSidesNewScore) {
  GameState state;
  // The cards are appended before the call, and the text gives the side's score from the whole
  // hand in state, as with the computer's two cards, which read 7 points.
  state.player.Append(8);
  state.computer.Append(7);
  state.computer.Append(15);
  EXPECT_EQ(DescribeDeal(state, Side::Player, 8).toStdString(), "Вам: туз пик, 11 очков.");
  EXPECT_EQ(DescribeDeal(state, Side::Computer, 15).toStdString(),
            "Компьютеру: дама червей, 7 очков.");
}

TEST(OutcomeText, TheThreeMessages) {
  EXPECT_EQ(OutcomeText(Outcome::PlayerWon).toStdString(), "Поздравляем, вы победили!");
  EXPECT_EQ(OutcomeText(Outcome::ComputerWon).toStdString(), "Увы, но вы проиграли!");
  EXPECT_EQ(OutcomeText(Outcome::Tie).toStdString(), "Надо же, ничья??");
}

TEST(DescribeTable, ReadsBothHandsWithTheirScores) {
  // Only the player gets cards, yet the empty computer hand is still read out with its score.
  GameState state;
  state.player.Append(8);
  state.player.Append(31);
  EXPECT_EQ(DescribeTable(state).toStdString(),
            "Вы: туз пик, десятка треф, 21 очко. Компьютер: нет карт, 0 очков.");
}

}  // namespace
}  // namespace zufta::window
