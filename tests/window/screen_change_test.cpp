// SPDX-License-Identifier: GPL-3.0-or-later
// The window moved between two screens of different density (an offscreen desktop of a screen at
// ratio 1 beside one at ratio 2): the cards are drawn again at the new ratio, not scaled.
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "window_fixture.h"

using zufta::testing::ShownWindow;

class ScreenChangeTest : public QObject {
  Q_OBJECT

 private slots:
  void cardsAreDrawnAgainAtTheNewRatio();
};

namespace {

QScreen* ScreenOfRatio(qreal ratio) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->devicePixelRatio() == ratio) {
      return screen;
    }
  }
  return nullptr;
}

// The card's rectangle on the canvas is its picture at the canvas's ratio, pixel for pixel.
bool ShowsPictureAt(const zufta::window::TMainWindow& w, int x, int y, int card) {
  const QImage& canvas = w.Client()->Canvas();
  const QImage& picture = w.Cards.Picture(card);
  const qreal r = canvas.devicePixelRatio();
  if (picture.devicePixelRatio() != r) {
    return false;
  }
  const QRect device(qRound(x * r), qRound(y * r), picture.width(), picture.height());
  return canvas.copy(device).convertToFormat(QImage::Format_RGB32) ==
         picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

void ScreenChangeTest::cardsAreDrawnAgainAtTheNewRatio() {
  QScreen* single = ScreenOfRatio(1.0);
  QScreen* dense = ScreenOfRatio(2.0);
  QVERIFY(single != nullptr && dense != nullptr);
  ShownWindow s;
  zufta::window::TMainWindow& w = *s.window;
  QCOMPARE(w.devicePixelRatioF(), 1.0);
  s.Stack({4, 3});
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QVERIFY(ShowsPictureAt(w, 10, 30, 4));
  const qint64 ten_at_one = w.Cards.Picture(4).cacheKey();

  w.windowHandle()->setScreen(dense);
  QTRY_COMPARE_WITH_TIMEOUT(w.Client()->Canvas().devicePixelRatio(), 2.0, 20000);
  QCOMPARE(w.Cards.DevicePixelRatio(), 2.0);
  QCOMPARE(w.Cards.Picture(4).size(), QSize(142, 192));
  QVERIFY(ShowsPictureAt(w, 10, 30, 4));
  QVERIFY(ShowsPictureAt(w, 83, 30, 3));
  QCOMPARE(w.Cards.Width(), 71);  // the layout keeps its logical numbers

  w.windowHandle()->setScreen(single);
  QTRY_COMPARE_WITH_TIMEOUT(w.Client()->Canvas().devicePixelRatio(), 1.0, 20000);
  QCOMPARE(w.Cards.Picture(4).cacheKey(), ten_at_one);  // kept, not drawn again
  QVERIFY(ShowsPictureAt(w, 10, 30, 4));
}

int main(int argc, char** argv) {
  // In the current folder and named relative to it: the colon of a Windows drive would split the
  // platform's argument.
  QTemporaryDir dir(QStringLiteral("screen_change_XXXXXX"));
  QFile config(QDir(dir.path()).filePath("screens.json"));
  if (!dir.isValid() || !config.open(QIODevice::WriteOnly)) {
    return 1;
  }
  config.write(R"({"screens": [
    {"name": "single", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96,
     "logicalBaseDpi": 96, "dpr": 1},
    {"name": "dense", "x": 1024, "y": 0, "width": 2048, "height": 1536, "logicalDpi": 96,
     "logicalBaseDpi": 96, "dpr": 2}]})");
  config.close();
  qputenv("QT_QPA_PLATFORM",
          ("offscreen:configfile=" + QDir().relativeFilePath(config.fileName())).toLocal8Bit());
  return zufta::testing::RunWindowTests<ScreenChangeTest>(argc, argv);
}

#include "screen_change_test.moc"
