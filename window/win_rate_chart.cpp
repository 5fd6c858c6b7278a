// SPDX-License-Identifier: GPL-3.0-or-later
#include "win_rate_chart.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cmath>

#include "contrast.h"
#include "fonts.h"
#include "statistics_texts.h"

namespace zufta::window {
namespace {

class Words {
  // Gives tr the TMainWindow translation context, so the chart's texts are translated along with
  // the main window's.
  Q_DECLARE_TR_FUNCTIONS(TMainWindow)
};

// Rates that get a grid line and a percent label: 0%, 25%, 50%, 75% and 100%.
constexpr double kGridRates[] = {0, 0.25, 0.5, 0.75, 1};
// Points this many or fewer are marked with a dot each; more would run together.
constexpr int kDottedPoints = 60;
constexpr double kDotRadius = 2.5;
constexpr int kMargin = 6;
constexpr int kLegendLine = 18;

// A colour between two: `share` of the way from `from` to `to`.
QColor Between(const QColor& from, const QColor& to, double share) {
  // Each channel moves linearly and alpha stays at its default; white to black at 0.25 gives a
  // grey of 0.75 in each channel.
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * share),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * share),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * share));
}

}  // namespace

QRectF PlotArea(QSize size, int label_width, int line_height) {
  // Left reserves the label width with a margin on either side; top and bottom each reserve a text
  // line and two margins.
  const int left = label_width + 2 * kMargin;
  const int top = line_height + 2 * kMargin;
  const int right = size.width() - 2 * kMargin;
  const int bottom = size.height() - line_height - 2 * kMargin;
  // The max calls keep a small chart's rectangle from turning inside out: width 40 with labels 30
  // wide gives left 42 and right 28, so right becomes 42 and the plot is 0 wide.
  return QRectF(QPointF(left, top), QPointF(std::max(left, right), std::max(top, bottom)));
}

double RateY(double rate, const QRectF& plot) {
  // Rates outside 0 to 1 lie on the plot's edges; with top 20 and height 100, a rate of 0.75 gives
  // 45, snapped to 45.5.
  const double y = plot.top() + (1.0 - std::clamp(rate, 0.0, 1.0)) * plot.height();
  return std::floor(y) + 0.5;
}

double PointX(int index, int count, const QRectF& plot) {
  // A count of 0 is treated as 1, so there is no division by zero; four points on a plot from 0,
  // 200 wide, sit at 25, 75, 125 and 175.
  return plot.left() + (index + 0.5) * plot.width() / std::max(count, 1);
}

double DayX(std::int64_t day, std::int64_t first, std::int64_t last, const QRectF& plot) {
  // The day count includes both ends and is at least 1, so a single day sits at the plot's middle.
  const double days = static_cast<double>(std::max<std::int64_t>(last - first + 1, 1));
  return plot.left() + (static_cast<double>(day - first) + 0.5) * plot.width() / days;
}

std::vector<std::pair<std::int64_t, QString>> DayNames(
    std::int64_t first, std::int64_t last, double width, double gap,
    const std::function<double(const QString&)>& advance) {
  // Days are counted from this date and turned back into dates with addDays.
  const QDate epoch(1970, 1, 1);
  const QLocale locale;
  const auto day_name = [&](std::int64_t day) {
    return locale.toString(epoch.addDays(day), QStringLiteral("d MMM"));
  };
  // The month as a name of its own ("май 2027"), not as in a date ("7 мая").
  const auto month_name = [&](std::int64_t day) {
    const QDate date = epoch.addDays(day);
    return locale.standaloneMonthName(date.month(), QLocale::ShortFormat) + QLatin1Char(' ') +
           QString::number(date.year());
  };
  // Each step: the days it names, in order.
  const auto every = [&](int days, bool mondays) {
    std::vector<std::int64_t> named;
    std::int64_t day = first;
    // Weekly steps start at the first Monday on or after first; if none comes before last, they
    // name nothing.
    while (mondays && epoch.addDays(day).dayOfWeek() != Qt::Monday) {
      ++day;
    }
    for (; day <= last; day += days) {
      named.push_back(day);
    }
    return named;
  };
  const auto months = [&](int step) {
    std::vector<std::int64_t> named;
    QDate date = epoch.addDays(first);
    date = QDate(date.year(), date.month(), 1);
    // The first of the month holding first is used only if it is first itself; otherwise the next
    // month's first is used, so no name lies before the axis.
    if (epoch.daysTo(date) < first) {
      date = date.addMonths(1);
    }
    // Months are aligned to January: a step of 3 names January, April, July and October, and a
    // step of 12 names January alone.
    while ((date.month() - 1) % step != 0) {
      date = date.addMonths(1);
    }
    for (; epoch.daysTo(date) <= last; date = date.addMonths(step)) {
      named.push_back(epoch.daysTo(date));
    }
    return named;
  };
  // The steps run from the finest to the coarsest, and all of them are built before any is
  // measured.
  const struct {
    std::vector<std::int64_t> days;
    bool by_month;
  } steps[] = {{every(1, false), false}, {every(2, false), false}, {every(7, true), false},
               {every(14, true), false}, {months(1), true},        {months(2), true},
               {months(3), true},        {months(6), true},        {months(12), true}};
  for (const auto& step : steps) {
    // An empty step, such as weeks over a span with no Monday, has nothing to name and is passed
    // over.
    if (step.days.empty()) {
      continue;
    }
    std::vector<std::pair<std::int64_t, QString>> names;
    double widest = 0;
    for (const std::int64_t day : step.days) {
      names.emplace_back(day, step.by_month ? month_name(day) : day_name(day));
      widest = std::max(widest, advance(names.back().second));
    }
    // Names of the widest width w need n·w plus n−1 gaps, which is this test with a gap added to
    // both sides; five names 40 wide with a gap of 10 need 240.
    if (static_cast<double>(names.size()) * (widest + gap) <= width + gap) {
      return names;
    }
  }
  // When no step fits, only the first day is named.
  return {{first, day_name(first)}};
}

WinRateChart::WinRateChart(QWidget* parent) : QWidget(parent) {
  // Strong focus takes the focus both by Tab and by a click.
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills the whole rectangle with the base colour, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(Words::tr("График доли побед"));
  Describe();
}

void WinRateChart::SetSeries(const RateSeries& series, double best_play) {
  series_ = series;
  best_play_ = best_play;
  Describe();
  update();
}

QString WinRateChart::Title() const {
  if (series_.by_day || series_.points.empty()) {
    return Words::tr("Доля побед по дням");
  }
  // Blocks are taken to be the size of the first one, whose tour count also chooses the plural
  // form through %n.
  return Words::tr("Доля побед по %n туров", nullptr,
                   static_cast<int>(series_.points.front().tours));
}

QString WinRateChart::BlockName(const RatePoint& point) const {
  // Both ends are inclusive: a block from tour 11 with 10 tours is named 11–20.
  return Words::tr("туры %1–%2").arg(point.first_tour).arg(point.first_tour + point.tours - 1);
}

void WinRateChart::Describe() {
  if (series_.points.empty()) {
    setAccessibleDescription(Words::tr("Ещё нет сыгранных туров"));
    return;
  }
  // The series is not empty here, so both iterators point at real points.
  const auto [lowest, highest] = std::minmax_element(
      series_.points.begin(), series_.points.end(),
      [](const RatePoint& a, const RatePoint& b) { return a.WinRate() < b.WinRate(); });
  QString title = Title();
  // A by-day title also gets the days of the first and last points, written in full.
  if (series_.by_day) {
    const QDate epoch(1970, 1, 1);
    const QString format = QStringLiteral("d MMMM yyyy");
    title = Words::tr("%1 с %2 по %3", "the chart's title, its first day and its last")
                .arg(title, QLocale().toString(epoch.addDays(series_.points.front().day), format),
                     QLocale().toString(epoch.addDays(series_.points.back().day), format));
  }
  // Percents are rounded to whole numbers: the lowest, the highest, the last point and the best
  // play.
  setAccessibleDescription(
      Words::tr("%1: от %2 до %3, последняя %4; лучшая игра %5")
          .arg(title, PercentText(lowest->WinRate(), 0), PercentText(highest->WinRate(), 0),
               PercentText(series_.points.back().WinRate(), 0), PercentText(best_play_, 0)));
}

void WinRateChart::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    // After a language change the accessible texts are rebuilt in the new language; the base
    // handler still runs.
    Describe();
  }
  QWidget::changeEvent(event);
}

void WinRateChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor base = palette().color(QPalette::Base);
  const QColor text = palette().color(QPalette::Text);
  const QColor grid = Between(base, text, 0.25);
  painter.fillRect(rect(), base);
  painter.setPen(QPen(palette().color(QPalette::Mid), 1));
  // The border is inset by half a pixel so that its one-pixel line falls on whole pixels.
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

  const QFontMetrics metrics = fontMetrics();
  const int line_height = metrics.height();
  // Labels are given the width of the 100% label.
  const int label_width = metrics.horizontalAdvance(PercentText(1, 0));
  const QRectF plot = PlotArea(size(), label_width, line_height);
  painter.setPen(text);
  painter.drawText(QRectF(plot.left(), kMargin, plot.width(), line_height),
                   Qt::AlignLeft | Qt::AlignVCenter, Title());

  if (series_.points.empty()) {
    painter.drawText(plot, Qt::AlignCenter, Words::tr("Ещё нет сыгранных туров"));
  } else {
    // The percents and their lines, across the whole plot.
    for (const double rate : kGridRates) {
      const double y = RateY(rate, plot);
      painter.setPen(QPen(grid, 1));
      painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
      painter.setPen(text);
      // Each label is one text line high and centred on its grid line.
      painter.drawText(QRectF(kMargin, y - line_height / 2.0, label_width, line_height),
                       Qt::AlignRight | Qt::AlignVCenter, PercentText(rate, 0));
    }

    // The best play: a dashed line across the plot, named in the title's line where the
    // player's line never crosses it.
    const QColor best_colour = toolkit::ReadableOn(toolkit::kTeal, base);
    QPen dashed(best_colour, 1, Qt::CustomDashLine, Qt::FlatCap);
    dashed.setDashPattern({6, 3});
    // RateY clamps, so a best play out of range lies on the plot's edge.
    const double best_y = RateY(best_play_, plot);
    painter.setPen(dashed);
    painter.drawLine(QPointF(plot.left(), best_y), QPointF(plot.right(), best_y));
    const QString best_name = Words::tr("лучшая игра %1").arg(PercentText(best_play_, 1));
    // The name ends at the plot's right edge on the title's line, and its dashed sample ends
    // kMargin to its left.
    const double name_left = plot.right() - metrics.horizontalAdvance(best_name);
    const double title_y = std::floor(kMargin + line_height / 2.0) + 0.5;
    painter.drawLine(QPointF(name_left - kLegendLine - kMargin, title_y),
                     QPointF(name_left - kMargin, title_y));
    painter.setPen(best_colour);
    painter.drawText(QRectF(name_left, kMargin, plot.right() - name_left, line_height),
                     Qt::AlignRight | Qt::AlignVCenter, best_name);

    // The player's win rate.
    const int count = static_cast<int>(series_.points.size());
    const std::int64_t first = series_.points.front().day;
    const std::int64_t last = series_.points.back().day;
    const QColor rate_colour = toolkit::ReadableOn(toolkit::kGreen, base);
    QPolygonF line;
    for (int i = 0; i < count; ++i) {
      const RatePoint& point = series_.points[static_cast<std::size_t>(i)];
      const double x = series_.by_day ? DayX(point.day, first, last, plot) : PointX(i, count, plot);
      // The points use the rate as it is, not RateY, so they are neither clamped nor snapped to a
      // pixel centre.
      line << QPointF(x, plot.top() + (1.0 - point.WinRate()) * plot.height());
    }
    painter.setPen(QPen(rate_colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);
    // Up to kDottedPoints points each get a filled dot; the brush is then reset so that later
    // drawing has no fill.
    if (count <= kDottedPoints) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(rate_colour);
      for (const QPointF& at : line) {
        painter.drawEllipse(at, kDotRadius, kDotRadius);
      }
      painter.setBrush(Qt::NoBrush);
    }

    // Below the plot: the days along the time axis, each under a tick; the first block's
    // tours and the last's.
    painter.setPen(text);
    const QRectF below(plot.left(), plot.bottom() + kMargin / 2.0, plot.width(), line_height);
    if (series_.by_day) {
      const auto names =
          DayNames(first, last, plot.width(), 2 * metrics.averageCharWidth(),
                   [&metrics](const QString& name) { return metrics.horizontalAdvance(name); });
      for (const auto& [day, name] : names) {
        const double x = std::floor(DayX(day, first, last, plot)) + 0.5;
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + kMargin / 2.0));
        // Centred under its day, and kept within the chart at either end.
        const double half = metrics.horizontalAdvance(name) / 2.0;
        // Near the ends, a name is moved inward to stay kMargin from the chart's edge, so it may
        // sit off its tick.
        const double centre =
            std::clamp(x, kMargin + half, static_cast<double>(width()) - kMargin - half);
        painter.setPen(text);
        painter.drawText(QRectF(centre - half - 1, below.top(), 2 * half + 2, line_height),
                         Qt::AlignCenter, name);
      }
    } else {
      painter.drawText(below, Qt::AlignLeft | Qt::AlignVCenter, BlockName(series_.points.front()));
      // A single block is named only once, at the left.
      if (count > 1) {
        painter.drawText(below, Qt::AlignRight | Qt::AlignVCenter,
                         BlockName(series_.points.back()));
      }
    }
  }

  // The focus frame is drawn last, 2 pixels in, over everything else.
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(2, 2, -2, -2);
    option.backgroundColor = base;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

}  // namespace zufta::window
