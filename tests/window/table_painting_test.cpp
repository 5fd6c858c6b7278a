// SPDX-License-Identifier: GPL-3.0-or-later
// What the table shows, read from the canvas and from what the offscreen screen holds.
#include <QScreen>
#include <QStyleFactory>
#include <QTest>

#include "application.h"
#include "window_fixture.h"

using zufta::Card;
using zufta::Side;
using zufta::testing::ShownWindow;
using zufta::window::TMainWindow;

namespace {

constexpr int kBack = 36;

// The window as the screen holds it, client area only, without repainting anything.
QImage OnScreen(TMainWindow& w) {
  const QPoint origin = w.Client()->mapTo(&w, QPoint(0, 0));
  const QImage whole = w.screen()->grabWindow(w.winId()).toImage();
  return whole.copy(QRect(origin, w.Client()->size()));
}

// True when the w x h block of `image` at (x, y) has the colours of `picture` at (px, py).
bool SameBlock(const QImage& image, int x, int y, const QImage& picture, int px, int py, int w,
               int h) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if ((image.pixel(x + i, y + j) & 0xFFFFFFu) != (picture.pixel(px + i, py + j) & 0xFFFFFFu)) {
        return false;
      }
    }
  }
  return true;
}

bool ShowsCard(const QImage& image, const TMainWindow& w, int x, int y, int index) {
  const QImage& picture = w.Cards.Picture(index);
  return SameBlock(image, x, y, picture, 0, 0, w.Cards.Width(), w.Cards.Height());
}

// The pile of `count` backs at (x0, y0): the top back whole, of each lower one its two-pixel
// strips along the top and left edges.
bool ShowsPile(const QImage& image, const TMainWindow& w, int x0, int y0, int count) {
  const QImage& back = w.Cards.Picture(kBack);
  for (int k = 0; k < count; ++k) {
    const int x = x0 + 2 * k;
    const int y = y0 + 2 * k;
    if (k == count - 1) {
      return ShowsCard(image, w, x, y, kBack);
    }
    if (!SameBlock(image, x, y, back, 0, 0, 71, 2) || !SameBlock(image, x, y, back, 0, 0, 2, 96)) {
      return false;
    }
  }
  return true;
}

bool AllWindowColour(const QImage& image, const QRect& area, QRgb colour) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFFu) != (colour & 0xFFFFFFu)) {
        return false;
      }
    }
  }
  return true;
}

// A window that lets the test look at the screen at the moment the rules ask to widen.
class WatchedWindow : public TMainWindow {
 public:
  using TMainWindow::TMainWindow;
  std::function<void(Side)> before_widen;
  void WidenWindow(Side side) override {
    if (before_widen) {
      before_widen(side);
    }
    TMainWindow::WidenWindow(side);
  }
};

QRgb WindowColour(const TMainWindow& w) {
  return w.Client()->palette().color(QPalette::Window).rgb();
}

}  // namespace

class TablePaintingTest : public QObject {
  Q_OBJECT

 private slots:
  void emptyHandsShowAFullPile();
  void eachCardIsOnScreenBeforeTheNextPause();
  void fifthCardOverlapsThePileUntilTheWindowWidens();
  void nestedRepaintDrawsThePileOnceUnderTheCards();
  void thirteenCardsLeaveNoBack();
  void smallPaintEventRedrawsTheWholeTable();
  void newTourAfterAWideTourShrinksBack();
};

void TablePaintingTest::emptyHandsShowAFullPile() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  const QImage screen = OnScreen(w);
  QVERIFY(ShowsPile(screen, w, 340, 22, 6));
  QVERIFY(ShowsPile(w.Client()->Canvas(), w, 340, 22, 6));
  // Nothing left of the pile, right of it, or below it.
  QVERIFY(AllWindowColour(screen, QRect(339, 22, 1, 106), WindowColour(w)));
  QVERIFY(AllWindowColour(screen, QRect(421, 22, 12, 106), WindowColour(w)));
  QVERIFY(AllWindowColour(screen, QRect(10, 30, 320, 96), WindowColour(w)));
}

void TablePaintingTest::eachCardIsOnScreenBeforeTheNextPause() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  w.SM->SetChecked(false);
  s.Stack({4, 3, 13, 12});
  // At every pause, every card dealt so far is already on the screen.
  int pauses = 0;
  bool all_shown = true;
  bool pile_kept = false;
  s.platform.at_pause = [&](std::int32_t) {
    const QImage screen = OnScreen(w);
    const zufta::GameState& state = s.State();
    for (int slot = 0; slot < state.player.count; ++slot) {
      all_shown &= ShowsCard(screen, w, 10 + slot * 73, 30, state.player.cards[slot]);
    }
    for (int slot = 0; slot < state.computer.count; ++slot) {
      all_shown &= ShowsCard(screen, w, 10 + slot * 73, 200, state.computer.cards[slot]);
    }
    if (state.player.count == 1) {
      // A dealt card does not redraw the pile: it keeps its height until a paint event.
      pile_kept = ShowsPile(screen, w, 340, 22, 6);
    }
    ++pauses;
  };
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QTest::mouseClick(w.NM, Qt::LeftButton);
  s.platform.at_pause = {};
  QCOMPARE(pauses, 4);
  QVERIFY(all_shown);
  QVERIFY(pile_kept);
  QVERIFY(ShowsCard(OnScreen(w), w, 83, 200, 12));
  // The label updates bring the paint event that draws the pile at its new height.
  QTRY_VERIFY_WITH_TIMEOUT(ShowsPile(OnScreen(w), w, 340, 22, 4), 20000);
}

void TablePaintingTest::fifthCardOverlapsThePileUntilTheWindowWidens() {
  zufta::testing::Shown<WatchedWindow> s;
  WatchedWindow& w = *s.window;
  s.Stack({5, 14, 23, 32, 6});  // 2+2+2+2+3 = 11
  bool overlapped = false;
  int width_at_widen = 0;
  w.before_widen = [&](Side side) {
    if (side == Side::Player && w.Engine().State().player.count == 5) {
      width_at_widen = w.Form::Width();
      overlapped = ShowsCard(OnScreen(w), w, 302, 30, 6);
    }
  };
  for (int take = 0; take < 4; ++take) {
    QTest::mouseClick(w.TC, Qt::LeftButton);
  }
  QCOMPARE(w.Engine().State().player.count, 5);
  QCOMPARE(width_at_widen, 441);
  QVERIFY(overlapped);
  QCOMPARE(w.Form::Width(), 512);
  const QImage screen = OnScreen(w);
  QVERIFY(ShowsCard(screen, w, 302, 30, 6));
  QVERIFY(ShowsPile(screen, w, 411, 22, 4));
  QCOMPARE(w.CL->x(), 411);
  QCOMPARE(w.NT->x(), 512 - 91 - 10);
}

void TablePaintingTest::nestedRepaintDrawsThePileOnceUnderTheCards() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  s.Stack({5, 14, 23, 32, 6});
  for (int take = 0; take < 4; ++take) {
    QTest::mouseClick(w.TC, Qt::LeftButton);
  }
  w.SetWidth(441);  // back under the pile, as it was before the widening
  std::vector<int> drawn;
  w.Client()->SetDrawObserver([&](int index, int, int) { drawn.push_back(index); });
  w.Client()->ResetMaxPaintDepth();
  w.Refresh();
  w.Client()->SetDrawObserver({});
  const std::vector<int> hand = {5, 14, 23, 32, 6};
  std::vector<int> expected = hand;                           // the nested run: cards, no pile
  expected.insert(expected.end(), 4, kBack);                  // the pile, once
  expected.insert(expected.end(), hand.begin(), hand.end());  // the cards over it
  QCOMPARE(drawn, expected);
  QCOMPARE(w.Client()->MaxPaintDepth(), 2);
  QVERIFY(ShowsCard(OnScreen(w), w, 302, 30, 6));
}

void TablePaintingTest::thirteenCardsLeaveNoBack() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  w.SM->SetChecked(false);
  s.Stack({6, 7, 16, 25, 34, 5, 14, 23, 32, 15, 24, 33, 0});
  for (int take = 0; take < 4; ++take) {
    QTest::mouseClick(w.TC, Qt::LeftButton);
  }
  QTest::mouseClick(w.NM, Qt::LeftButton);
  QCOMPARE(s.State().player.count + s.State().computer.count, 13);
  QCOMPARE(w.Form::Width(), 654);
  w.Client()->ResetMaxPaintDepth();
  w.Refresh();
  QCOMPARE(w.Client()->MaxPaintDepth(), 2);
  const int x0 = w.Form::Width() - 101;
  QVERIFY(AllWindowColour(OnScreen(w), QRect(x0, 22, 81, 106), WindowColour(w)));
  QVERIFY(ShowsCard(OnScreen(w), w, 10 + 7 * 73, 200, 0));
}

void TablePaintingTest::smallPaintEventRedrawsTheWholeTable() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  int backs = 0;
  w.Client()->SetDrawObserver([&](int index, int, int) { backs += index == kBack ? 1 : 0; });
  w.Client()->ResetMaxPaintDepth();
  w.YS->SetCaption(QStringLiteral("10"));  // a label change invalidates only its own area
  QTRY_VERIFY_WITH_TIMEOUT(backs >= 6, 20000);
  QCOMPARE(w.Client()->MaxPaintDepth(), 2);
  w.Client()->SetDrawObserver({});
}

void TablePaintingTest::newTourAfterAWideTourShrinksBack() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  w.SM->SetChecked(false);
  s.Stack({5, 14, 23, 32, 6, 4, 13});
  for (int take = 0; take < 4; ++take) {
    QTest::mouseClick(w.TC, Qt::LeftButton);
  }
  QTest::mouseClick(w.NM, Qt::LeftButton);
  QCOMPARE(w.Form::Width(), 512);
  QTest::mouseClick(w.NT, Qt::LeftButton);
  QCOMPARE(w.Form::Width(), 441);
  QCOMPARE(w.Client()->width(), 433);
  QCOMPARE(w.NT->x(), 340);
  QCOMPARE(w.Info->width(), 428);
  QVERIFY(ShowsPile(OnScreen(w), w, 340, 22, 6));
  QVERIFY(AllWindowColour(OnScreen(w), QRect(10, 30, 320, 96), WindowColour(w)));
}

int main(int argc, char** argv) {
  return zufta::testing::RunWindowTests<TablePaintingTest>(argc, argv);
}

#include "table_painting_test.moc"
