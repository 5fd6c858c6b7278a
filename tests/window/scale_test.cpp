// SPDX-License-Identifier: GPL-3.0-or-later
// The window at a scale factor of 2 (run with QT_SCALE_FACTOR=2): twice the size, and the
// cards drawn from pictures of twice the resolution, copied without resampling.
#include <QScreen>
#include <QStyleFactory>
#include <QTest>

#include "application.h"
#include "window_fixture.h"

using zufta::testing::ShownWindow;

class ScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void windowIsTwiceAsLargeAndCardsAreSharp();
};

void ScaleTest::windowIsTwiceAsLargeAndCardsAreSharp() {
  ShownWindow s;
  zufta::window::TMainWindow& w = *s.window;
  QCOMPARE(w.devicePixelRatioF(), 2.0);
  QCOMPARE(w.Client()->size(), QSize(433, 425));  // the layout keeps its logical numbers
  const QImage& canvas = w.Client()->Canvas();
  QCOMPARE(canvas.size(), QSize(866, 850));
  s.Stack({4, 3});
  QTest::mouseClick(w.TC, Qt::LeftButton);
  const QImage& picture = w.Cards.Picture(4);
  QCOMPARE(picture.size(), QSize(142, 192));
  const QImage block = canvas.copy(QRect(20, 60, 142, 192)).convertToFormat(QImage::Format_RGB32);
  QCOMPARE(block, picture.convertToFormat(QImage::Format_RGB32));
  QCOMPARE(w.Form::Width(), 441);
}

int main(int argc, char** argv) {
  return zufta::testing::RunWindowTests<ScaleTest>(argc, argv);
}

#include "scale_test.moc"
