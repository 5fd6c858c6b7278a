// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace zufta::window {
namespace {

// The table's frame where the game opens it, at the tour's width and as wide as a tour makes it
// (five widenings of 71); the statistics window's frame as Russian lays it out.
constexpr QRect kTable(255, 127, 449, 480);
constexpr QRect kWidest(255, 127, 804, 480);
constexpr QSize kStatistics(990, 577);

struct Case {
  std::string name;
  QRect table;
  QRect widest;
  QRect screen;
  std::optional<QPoint> at;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class PlaceBesideTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlaceBesideTest, WorkedExample) {
  const Case& c = GetParam();
  const std::optional<QPoint> at = PlaceBeside(c.table, c.widest, kStatistics, c.screen);
  ASSERT_EQ(at.has_value(), c.at.has_value());
  if (at) {
    EXPECT_EQ(at->x(), c.at->x());
    EXPECT_EQ(at->y(), c.at->y());
    // Wherever it goes, it is on the screen and clear of the table as wide as it gets, or, in
    // the last resort, of the table as it is.
    const QRect frame(*at, kStatistics);
    EXPECT_TRUE(c.screen.contains(frame));
    EXPECT_FALSE(frame.intersects(c.table));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlaceBesideTest,
    ::testing::Values(
        // No room right of the widest table (1067 + 990 > 1600): below it, its left edge with
        // the table's (127 + 480 + 8 = 615; 615 + 577 = 1192).
        Case{"OneThousandSixHundredByTwelveHundredBelow", kTable, kWidest, QRect(0, 0, 1600, 1200),
             QPoint(255, 615)},
        Case{"WideScreenRightOfTheWidestTable", kTable, kWidest, QRect(0, 0, 2560, 1440),
             QPoint(255 + 804 + 8, 127)},
        // Neither right nor below nor left nor above: at the screen's right edge (930), clear of
        // the table at the tour's width (255 + 449 + 8 = 712).
        Case{"FullHdAtTheRightEdge", kTable, kWidest, QRect(0, 0, 1920, 1040), QPoint(930, 127)},
        Case{"SmallScreenNowhere", kTable, kWidest, QRect(0, 0, 1024, 768), std::nullopt},
        // A table far right on a short, wide screen: left of it.
        Case{"LeftOfATableFarRight", QRect(1400, 100, 449, 480), QRect(1400, 100, 804, 480),
             QRect(0, 0, 2560, 1080), QPoint(1400 - 8 - 990, 100)},
        // Below a table near the right edge: moved left as little as keeps it on the screen.
        Case{"BelowKeptOnTheScreen", QRect(1800, 100, 449, 480), QRect(1800, 100, 804, 480),
             QRect(0, 0, 2700, 1200), QPoint(2700 - 990, 588)},
        // Above a table low on a tall screen, on a second screen to the right of the first.
        Case{"AboveOnASecondScreen", QRect(1600 + 255, 1300, 449, 480),
             QRect(1600 + 255, 1300, 804, 480), QRect(1600, 0, 1200, 1920),
             QPoint(2800 - 990, 1300 - 8 - 577)}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace zufta::window
