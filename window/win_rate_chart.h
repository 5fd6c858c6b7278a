// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

#include "player_statistics.h"

namespace zufta::window {

// --- Where the chart draws, as pure functions of its size

// The plot within a chart of `size`: the room for the title above it (`line_height`), for the
// percents left of it (`label_width`) and for the first and last point's names below it.
[[nodiscard]] QRectF PlotArea(QSize size, int label_width, int line_height);
// The height of a win rate (0 to 1, 1 at the top) in `plot`, on a pixel's centre: a line one
// pixel wide there covers whole device pixels at a ratio of 1 and of 2, and stays sharp.
[[nodiscard]] double RateY(double rate, const QRectF& plot);
// The middle of point `index` of `count`, each point the same share of the width.
[[nodiscard]] double PointX(int index, int count, const QRectF& plot);

// --- The chart

// The player's win rate over time, a point a day or a block of tours (WinRateOverTime), against
// the win rate of the best play as a dashed line. Drawn with antialiasing in logical coordinates,
// so it is sharp at every device pixel ratio, in the palette's own colours and the game's green
// and teal made readable on it (ReadableOn). Screen readers hear its name and a summary
// (accessibleDescription); it takes the keyboard's focus so that they reach it.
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
  // What a point is called below the plot: its day, or its tours.
  [[nodiscard]] QString PointName(const RatePoint& point) const;
  void Describe();

  RateSeries series_;
  double best_play_ = 0;
};

}  // namespace zufta::window
