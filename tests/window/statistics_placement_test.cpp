// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window beside the table, on an offscreen desktop of a screen of 1600×1200 and one
// of 1024×768: where the screen has room it opens clear of the table, which stays in sight as a
// tour widens it and as a practice is dealt; where it has none, a practice dealt sends the
// statistics out of sight, and Ctrl+S brings them back.
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "window_fixture.h"

using zufta::testing::BoxDismisser;
using zufta::testing::ShownWindow;
using zufta::window::TMainWindow;

class StatisticsPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void besideTheTableWhereTheScreenHasRoom();
  void outOfSightForAPracticeWhereItHasNone();
};

namespace {

QScreen* ScreenNamed(const QString& name) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == name) {
      return screen;
    }
  }
  return nullptr;
}

zufta::TourRecord ADeal() {
  zufta::TourRecord tour;
  tour.seed = 41;
  tour.draws = 7;
  return tour;
}

}  // namespace

void StatisticsPlacementTest::besideTheTableWhereTheScreenHasRoom() {
  BoxDismisser boxes;
  ShownWindow s;
  TMainWindow& w = *s.window;
  QCOMPARE(w.screen(), ScreenNamed(QStringLiteral("large")));
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  QTRY_VERIFY_WITH_TIMEOUT(w.Statistics() != nullptr && w.Statistics()->isVisible(), 20000);
  zufta::window::StatisticsWindow& stats = *w.Statistics();
  const QRect screen = w.screen()->availableGeometry();
  QVERIFY(screen.contains(stats.frameGeometry()));
  QVERIFY(!stats.frameGeometry().intersects(w.frameGeometry()));
  // Nine cards, the most a hand holds: four jacks and four queens, then a six. The window
  // widens as far as a tour makes it, still clear of the statistics.
  s.Stack({5, 14, 23, 32, 6, 15, 24, 33, 0, 1, 2});
  w.activateWindow();
  for (int take = 0; take < 8; ++take) {
    QTest::mouseClick(w.TC, Qt::LeftButton);
  }
  QCOMPARE(s.State().player.count, 9);
  QTRY_VERIFY_WITH_TIMEOUT(s.State().CanStartTour(), 20000);
  QVERIFY(w.width() > zufta::kTourWidth);
  QVERIFY(!stats.frameGeometry().intersects(w.frameGeometry()));
  // A practice dealt: both in sight, the table with the keyboard.
  QVERIFY(w.Replay(ADeal()));
  QVERIFY(stats.isVisible());
  QVERIFY(!stats.frameGeometry().intersects(w.frameGeometry()));
}

void StatisticsPlacementTest::outOfSightForAPracticeWhereItHasNone() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  QScreen* small = ScreenNamed(QStringLiteral("small"));
  QVERIFY(small != nullptr);
  w.windowHandle()->setScreen(small);
  w.move(small->geometry().topLeft() + QPoint(255, 127));
  QTRY_COMPARE_WITH_TIMEOUT(w.screen(), small, 20000);
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w, 20000));
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  QTRY_VERIFY_WITH_TIMEOUT(w.Statistics() != nullptr && w.Statistics()->isVisible(), 20000);
  zufta::window::StatisticsWindow& stats = *w.Statistics();
  // 990 pixels of statistics beside a table on 1024: no room. Where the window system put it,
  // it lies over the table; a practice dealt takes it out of the way.
  stats.move(w.pos());
  QTRY_VERIFY_WITH_TIMEOUT(stats.frameGeometry().intersects(w.frameGeometry()), 20000);
  QVERIFY(w.Replay(ADeal()));
  QTRY_VERIFY_WITH_TIMEOUT(!stats.isVisible(), 20000);
  QVERIFY(s.State().practice);
  // Ctrl+S shows it again, where the player wants it now.
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w, 20000));
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  QTRY_VERIFY_WITH_TIMEOUT(stats.isVisible(), 20000);
}

int main(int argc, char** argv) {
  // In the current folder and named relative to it: the colon of a Windows drive would split the
  // platform's argument.
  QTemporaryDir dir(QStringLiteral("statistics_placement_XXXXXX"));
  QFile config(QDir(dir.path()).filePath("screens.json"));
  if (!dir.isValid() || !config.open(QIODevice::WriteOnly)) {
    return 1;
  }
  config.write(R"({"screens": [
    {"name": "large", "x": 0, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96,
     "logicalBaseDpi": 96, "dpr": 1},
    {"name": "small", "x": 1600, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96,
     "logicalBaseDpi": 96, "dpr": 1}]})");
  config.close();
  qputenv("QT_QPA_PLATFORM",
          ("offscreen:configfile=" + QDir().relativeFilePath(config.fileName())).toLocal8Bit());
  return zufta::testing::RunWindowTests<StatisticsPlacementTest>(argc, argv);
}

#include "statistics_placement_test.moc"
