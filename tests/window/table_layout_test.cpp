// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_layout.h"

#include <gtest/gtest.h>

namespace zufta::window {
namespace {

// The controls as the window description creates them, at a client height of 425.
TableControls Described() {
  // Each Rect lists Left, Top, Width and Height in that order, as the field checks in the tests
  // below show.
  TableControls c;
  c.Info = {2, 372, 429, 50};
  c.InfoBar = {0, 406, 433, 19};
  c.HLine = {3, 400, 278, 2};
  c.UScores = {5, 382, 56, 13};
  c.CScores = {5, 405, 94, 13};
  c.VL1 = {110, 375, 2, 50};
  c.VL2 = {155, 375, 2, 50};
  c.VL3 = {240, 375, 2, 50};
  c.VL4 = {285, 375, 2, 50};
  c.YS = {130, 380, 9, 16};
  c.CS = {130, 405, 9, 16};
  c.NT = {335, 340, 91, 25};
  c.NM = {245, 340, 86, 25};
  c.TC = {155, 340, 86, 25};
  c.CL = {340, 5, 40, 13};
  c.TTP = {295, 392, 116, 16};
  c.TP = {415, 392, 9, 16};
  c.L1 = {165, 382, 68, 13};
  c.L2 = {165, 405, 70, 13};
  c.YW = {260, 380, 9, 16};
  c.CW = {260, 405, 9, 16};
  return c;
}

// At 441 the panel moves up to Top 355. Its caption rows centre in its two halves: UScores at 355
// + (25 - 13) / 2 = 361, and CScores at 386. The buttons line up from the right: NT at 441 - 91 -
// 10 = 340, NM at 340 - 5 - 86 = 249, and TC at 249 - 5 - 86 = 158.
TEST(FormResize, WorkedExampleAtTheTourWidth) {
  TableControls c = Described();
  FormResize(c, 441);
  FormShow(c);
  EXPECT_EQ(c.Info, (Rect{2, 355, 428, 50}));
  EXPECT_EQ(c.HLine, (Rect{3, 380, 284, 2}));
  for (const Rect* r : {&c.UScores, &c.L1}) {
    EXPECT_EQ(r->Top, 361);
  }
  for (const Rect* r : {&c.CScores, &c.L2}) {
    EXPECT_EQ(r->Top, 386);
  }
  EXPECT_EQ(c.YS, (Rect{128, 361, 9, 16}));
  EXPECT_EQ(c.YW, (Rect{258, 361, 9, 16}));
  EXPECT_EQ(c.CS, (Rect{128, 386, 9, 16}));
  EXPECT_EQ(c.CW, (Rect{258, 386, 9, 16}));
  EXPECT_EQ(c.VL1, (Rect{110, 356, 2, 48}));
  EXPECT_EQ(c.VL2, (Rect{155, 356, 2, 48}));
  EXPECT_EQ(c.VL3, (Rect{240, 356, 2, 50})) << "only the left pair is shortened";
  EXPECT_EQ(c.VL4, (Rect{285, 356, 2, 50}));
  EXPECT_EQ(c.TC, (Rect{158, 326, 86, 25}));
  EXPECT_EQ(c.NM, (Rect{249, 326, 86, 25}));
  EXPECT_EQ(c.NT, (Rect{340, 326, 91, 25}));
  EXPECT_EQ(c.CL.Left, 340);
  EXPECT_EQ(c.TTP, (Rect{295, 372, 116, 16}));
  EXPECT_EQ(c.TP, (Rect{415, 372, 9, 16}));
  EXPECT_EQ(DeckPosition(441), (Point{340, 22}));
}

// Going from 441 to 512 moves the three buttons and CL by the same 71 and widens Info by it, from
// 428 to 499. The tours count and the left columns keep their places.
TEST(FormResize, FollowsTheWidthAndLeavesTheLeftColumnsAlone) {
  TableControls narrow = Described();
  TableControls wide = Described();
  FormResize(narrow, 441);
  FormResize(wide, 512);
  EXPECT_EQ(wide.Info.Width, 499);
  EXPECT_EQ(wide.NT.Left - narrow.NT.Left, 71);
  EXPECT_EQ(wide.NM.Left - narrow.NM.Left, 71);
  EXPECT_EQ(wide.TC.Left - narrow.TC.Left, 71);
  EXPECT_EQ(wide.CL.Left, 411);
  EXPECT_EQ(wide.TP, narrow.TP) << "the tours count does not follow the width";
  EXPECT_EQ(wide.UScores, narrow.UScores);
}

TEST(FormResize, DivisionTruncatesTowardZero) {
  TableControls c = Described();
  c.UScores.Height = 30;
  c.TTP.Height = 51;
  FormResize(c, 441);
  EXPECT_EQ(c.UScores.Top, 355 - 2) << "(25 - 30) div 2 is -2";
  EXPECT_EQ(c.TTP.Top, 355 + 0) << "(50 - 51) div 2 is 0";
  c.YS.Width = 300;
  c.YW.Width = 526;
  // C++ division truncates toward zero, so the centring gives (110 + 155 - 300) / 2 = -35 / 2 =
  // -17 and (240 + 285 - 526) / 2 = -1 / 2 = 0, not -18 and -1.
  CenterNumbers(c);
  EXPECT_EQ(c.YS.Left, -17);
  EXPECT_EQ(c.YW.Left, 0);
}

TEST(CenterNumbers, UsesTheFixedSeparatorSums) {
  TableControls c = Described();
  c.VL1.Left = 0;  // moving a separator does not move the numbers
  c.YS.Width = 27;
  c.CW.Width = 18;
  // The centres come from the column edges 110 + 155 and 240 + 285, not from VL1's own Left: (265
  // - 27) / 2 = 119 and (525 - 18) / 2 = 253.
  CenterNumbers(c);
  EXPECT_EQ(c.YS.Left, 119);
  EXPECT_EQ(c.CW.Left, 253);
}

// The tours count at the tour width: the caption's width in either language and the number's
// width for 1 to 11 characters ("-2147483648"). The panel's inner right edge is 428.
struct ToursRow {
  const char* name;
  std::int32_t caption_width;
  std::int32_t number_width;
  Point caption;
  Point number;
};
// Lets gtest name a failing row by its name alone instead of printing its raw bytes.
[[maybe_unused]] void PrintTo(const ToursRow& row, std::ostream* os) {
  *os << row.name;
}

class ToursCountTest : public ::testing::TestWithParam<ToursRow> {};
// In the rows the caption starts at 295 and the number 4 pixels after it. A number that would end
// past 428 pulls both left: 18 wide moves it to 410. When that would bring the caption back to
// VL4's right edge at 287 (281 for 27 wide), the caption takes the upper line at 359 and the
// number the lower line at 384.
TEST_P(ToursCountTest, StaysWholeInsideThePanel) {
  TableControls c = Described();
  c.TTP.Width = GetParam().caption_width;
  c.TP.Width = GetParam().number_width;
  FormResize(c, 441);
  EXPECT_EQ((Point{c.TTP.Left, c.TTP.Top}), GetParam().caption);
  EXPECT_EQ((Point{c.TP.Left, c.TP.Top}), GetParam().number);
  EXPECT_LE(c.TP.Left + c.TP.Width, c.Info.Left + c.Info.Width - 2);
  EXPECT_GT(c.TTP.Left, c.VL4.Left + c.VL4.Width);
  // The count keeps its place when only the number changes, as UpdateLabels re-centres.
  TableControls again = c;
  // Running CenterNumbers on the laid-out copy must change nothing, so it has to place TTP and TP
  // as FormResize does.
  CenterNumbers(again);
  EXPECT_EQ(again, c);
}
INSTANTIATE_TEST_SUITE_P(
    Widths, ToursCountTest,
    ::testing::Values(ToursRow{"RussianOneDigitAsDescribed", 116, 9, {295, 372}, {415, 372}},
                      ToursRow{"RussianTwoDigitsMoveLeft", 116, 18, {290, 372}, {410, 372}},
                      ToursRow{"RussianThreeDigitsTakeTwoLines", 116, 27, {295, 359}, {295, 384}},
                      ToursRow{"EnglishThreeDigitsOnOneLine", 97, 27, {295, 372}, {396, 372}},
                      ToursRow{"EnglishFiveDigitsTakeTwoLines", 97, 45, {295, 359}, {295, 384}},
                      ToursRow{"LongestNumberBelowTheCaption", 116, 99, {295, 359}, {295, 384}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Columns, WiderCaptionsPushTheSeparatorsRight) {
  TableControls c = Described();
  EXPECT_EQ(Columns(c), (PanelColumns{110, 155, 240, 285})) << "the Russian captions fit";
  c.L2.Width = 84;  // "Computer's wins:"
  FormResize(c, 441);
  // L2 at 165 with width 84 ends at 249, so VL3 goes 5 beyond it to 254 and VL4 45 further to 299.
  // The line then reaches VL4's right edge (3 + 298 = 301), and TTP starts 10 past VL4.
  EXPECT_EQ(Columns(c), (PanelColumns{110, 155, 254, 299}));
  EXPECT_EQ(c.VL3.Left, 254);
  EXPECT_EQ(c.VL4.Left, 299);
  EXPECT_EQ(c.L1.Left, 165);
  EXPECT_EQ(c.HLine.Width, 298);
  EXPECT_EQ(c.CW.Left, (254 + 299 - 9) / 2);
  EXPECT_EQ(c.TTP.Left, 309);
  c.CScores.Width = 120;  // a caption wider than its column moves both number columns
  FormResize(c, 441);
  // CScores now ends at 5 + 120 = 125, so VL1 goes 11 beyond it to 136, as 99 + 11 gave 110
  // before. VL2 is 45 further, L2 is 10 past VL2 at 191, and VL3 is at 191 + 84 + 5 = 280.
  EXPECT_EQ(Columns(c), (PanelColumns{136, 181, 280, 325}));
  EXPECT_EQ(c.L2.Left, 191);
  EXPECT_EQ(c.YS.Left, (136 + 181 - 9) / 2);
}

struct WidthRow {
  const char* name;
  std::int32_t cards;
  std::int32_t width;
};
[[maybe_unused]] void PrintTo(const WidthRow& row, std::ostream* os) {
  *os << row.name;
}

// Plays the widening rule the way the rules call it: once after the first two cards, then
// after every further card.
std::int32_t WidthAfter(Side side, std::int32_t cards, std::int32_t W) {
  for (std::int32_t n = 2; n <= cards; ++n) {
    if (NeedsWidening(side, n, 71, W)) {
      W += 71;
    }
  }
  return W;
}

// The player's row first widens at five cards and the computer's at six, and each card after that
// adds 71.
class PlayerRowTest : public ::testing::TestWithParam<WidthRow> {};
TEST_P(PlayerRowTest, WidthAfterTheTake) {
  EXPECT_EQ(WidthAfter(Side::Player, GetParam().cards, 441), GetParam().width);
}
INSTANTIATE_TEST_SUITE_P(
    Widths, PlayerRowTest,
    ::testing::Values(WidthRow{"FourCards", 4, 441}, WidthRow{"FiveCards", 5, 512},
                      WidthRow{"SixCards", 6, 583}, WidthRow{"SevenCards", 7, 654},
                      WidthRow{"EightCards", 8, 725}, WidthRow{"NineCards", 9, 796}),
    [](const auto& info) { return std::string(info.param.name); });

class ComputerRowTest : public ::testing::TestWithParam<WidthRow> {};
TEST_P(ComputerRowTest, WidthAfterThePass) {
  EXPECT_EQ(WidthAfter(Side::Computer, GetParam().cards, 441), GetParam().width);
}
INSTANTIATE_TEST_SUITE_P(Widths, ComputerRowTest,
                         ::testing::Values(WidthRow{"FiveCards", 5, 441},
                                           WidthRow{"SixCards", 6, 512},
                                           WidthRow{"SevenCards", 7, 583},
                                           WidthRow{"EightCards", 8, 654},
                                           WidthRow{"NineCards", 9, 725}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NeedsWidening, ComputerStartsFromThePlayersWidth) {
  const std::int32_t W = WidthAfter(Side::Player, 5, 441);
  ASSERT_EQ(W, 512);
  // NeedsWidening goes by the width it is given: a window already 512 wide from the player's five
  // cards has room for the computer's sixth card and widens only at its seventh.
  EXPECT_FALSE(NeedsWidening(Side::Computer, 6, 71, W));
  EXPECT_TRUE(NeedsWidening(Side::Computer, 7, 71, W));
}

TEST(DeckBackCount, OneBackLessForEveryTwoCards) {
  const std::int32_t expected[] = {6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0};
  // The expected backs are 6 - cards / 2. The second check splits the same total between the two
  // arguments and must get the same count.
  for (std::int32_t cards = 0; cards <= 13; ++cards) {
    EXPECT_EQ(DeckBackCount(cards, 0), expected[cards]) << cards << " cards";
    EXPECT_EQ(DeckBackCount(cards / 2, cards - cards / 2), expected[cards]) << cards << " cards";
  }
}

TEST(CardPosition, SlotsStepByThePictureWidthPlusTwo) {
  // Slots sit at x = 10 + slot * (w + 2), at y 30 for the player and 200 for the computer: 10 + 4
  // * 73 = 302, 10 + 5 * 73 = 375 and 10 + 1 * 52 = 62.
  EXPECT_EQ(CardPosition(0, Side::Player, 71), (Point{10, 30}));
  EXPECT_EQ(CardPosition(4, Side::Player, 71), (Point{302, 30}));
  EXPECT_EQ(CardPosition(5, Side::Computer, 71), (Point{375, 200}));
  EXPECT_EQ(CardPosition(1, Side::Computer, 50), (Point{62, 200})) << "w is read, not fixed";
}

}  // namespace
}  // namespace zufta::window
