// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "player_statistics.h"

namespace zufta::window {

// --- Where the chart draws, as pure functions of its size

// The plot within a chart of `size`: the room for the title above it (`line_height`), for the
// percents left of it (`label_width`) and for the names of its days or blocks below it.
[[nodiscard]] QRectF PlotArea(QSize size, int label_width, int line_height);
// The height of a win rate (0 to 1, 1 at the top) in `plot`, on a pixel's centre: a line one
// pixel wide there covers whole device pixels at a ratio of 1 and of 2, and stays sharp.
[[nodiscard]] double RateY(double rate, const QRectF& plot);
// The middle of point `index` of `count`, each point the same share of the width: blocks of tours.
[[nodiscard]] double PointX(int index, int count, const QRectF& plot);
// The middle of `day` on a time axis from `first` to `last` (days since 1970-01-01), each day the
// same share of the width, played or not: three weeks away take three weeks' room.
[[nodiscard]] double DayX(std::int64_t day, std::int64_t first, std::int64_t last,
                          const QRectF& plot);
// The days a time axis from `first` to `last` names, each with its name, `width` wide: every day,
// every other day, each Monday, every other Monday, the first of each month, of every second,
// third or sixth month, of each January, the first of these whose names fit side by side in
// `width` with a gap of `gap` between them (measured by `advance`); the first day alone where none
// does. Days are named "14 дек.", the firsts of months "май 2027".
[[nodiscard]] std::vector<std::pair<std::int64_t, QString>> DayNames(
    std::int64_t first, std::int64_t last, double width, double gap,
    const std::function<double(const QString&)>& advance);

// --- The chart

// The player's win rate over time, a point a day or a block of tours (WinRateOverTime), against
// the win rate of the best play as a dashed line. Days lie on a time axis, with dates named along
// it; blocks side by side, the first and the last named. Drawn with antialiasing in logical
// coordinates, so it is sharp at every device pixel ratio, in the palette's own colours and the
// game's green and teal made readable on it (ReadableOn). Screen readers hear its name and a
// summary (accessibleDescription); it takes the keyboard's focus so that they reach it.
class WinRateChart : public QWidget {
 public:
  explicit WinRateChart(QWidget* parent);

  // `best_play`: the win rate of the best play, 0 to 1.
  void SetSeries(const RateSeries& series, double best_play);
  [[nodiscard]] const RateSeries& Series() const { return series_; }
  [[nodiscard]] double BestPlay() const { return best_play_; }
  // "Доля побед по дням", "Доля побед по 10 туров"
  [[nodiscard]] QString Title() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // What a block is called below the plot: its tours.
  [[nodiscard]] QString BlockName(const RatePoint& point) const;
  void Describe();

  RateSeries series_;
  double best_play_ = 0;
};

}  // namespace zufta::window
