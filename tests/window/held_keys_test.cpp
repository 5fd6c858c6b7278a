// SPDX-License-Identifier: GPL-3.0-or-later
// One key press, one action: keys held down on the real window, offscreen, coming in through the
// window system's way (the window, its shortcuts, the focused widget) with the repeats marked as
// a held key's are.
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "window_fixture.h"

using zufta::Card;
using zufta::Phase;
using zufta::testing::ShownWindow;
using zufta::window::TMainWindow;

class HeldKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void aHeldKeyPressesTheFocusedButtonOnce_data();
  void aHeldKeyPressesTheFocusedButtonOnce();
  void aKeyThatOpensABoxLeavesItToTheNextPress_data();
  void aKeyThatOpensABoxLeavesItToTheNextPress();
  void aSingleReturnClosesTheBoxAndDoesNothingMore();
  void aHeldShortcutNeverCrossesIntoAnotherTour_data();
  void aHeldShortcutNeverCrossesIntoAnotherTour();
  void aHeldTakeShortcutTakesCardAfterCard();
};

namespace {

constexpr int kRepeats = 12;

// The player's first take is 15 (six and nine of spades), a second take a jack: 17, a third a
// ten. Passing at 15, the computer draws the jack and the ten, 12, then the six of hearts: 18.
const std::vector<Card> kDeck = {0, 3, 5, 4, 9, 6, 7, 14, 15, 16};

// The text of a key that types one; none for a shortcut.
QString TextOf(int key, Qt::KeyboardModifiers modifiers) {
  if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) {
    return QString();
  }
  return key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
}

// To `window`, as the window system sends it: Qt drops it there while a modal box blocks it.
void SendTo(QWindow* window, bool press, int key, Qt::KeyboardModifiers modifiers, bool repeat) {
  QVERIFY(window != nullptr);
  QTest::simulateEvent(window, press, key, modifiers, TextOf(key, modifiers), repeat);
}

// To the window with the keyboard: a message box, or the main window.
void Send(bool press, int key, Qt::KeyboardModifiers modifiers, bool repeat) {
  QWidget* box = QApplication::activeModalWidget();
  QWindow* window = box != nullptr ? box->windowHandle() : nullptr;
  if (window == nullptr && zufta::window::MainWindow != nullptr) {
    window = zufta::window::MainWindow->windowHandle();
  }
  SendTo(window, press, key, modifiers, repeat);
}

void Type(int key) {
  Send(true, key, Qt::NoModifier, false);
  Send(false, key, Qt::NoModifier, false);
}

// A key pressed, repeated as a held key is, then let go.
void Hold(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int repeats = kRepeats) {
  Send(true, key, modifiers, false);
  for (int i = 0; i < repeats; ++i) {
    Send(true, key, modifiers, true);
  }
  Send(false, key, modifiers, false);
}

// Where the tour stands, and the button the keyboard is on.
enum class At { kStart, kPlayersTurn, kFinished };

void Reach(ShownWindow& s, At at) {
  TMainWindow& w = *s.window;
  w.SM->trigger();  // no boxes here
  s.Stack(kDeck);
  if (at != At::kStart) {
    QTest::mouseClick(w.TC, Qt::LeftButton);
  }
  if (at == At::kFinished) {
    QTest::mouseClick(w.NM, Qt::LeftButton);
  }
}

}  // namespace

void HeldKeysTest::aHeldKeyPressesTheFocusedButtonOnce_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("at");
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("tours");
  QTest::addColumn<int>("player_cards");
  QTest::addColumn<int>("phase");
  QTest::addColumn<int>("decided");
  const std::pair<QByteArray, std::pair<int, int>> keys[] = {
      {"Return", {Qt::Key_Return, Qt::NoModifier}},
      {"keypad Enter", {Qt::Key_Enter, Qt::KeypadModifier}},
      {"Space", {Qt::Key_Space, Qt::NoModifier}}};
  for (const auto& [name, typed] : keys) {
    const auto [key, modifiers] = typed;
    QTest::newRow(name + " on take at the tour's start")
        << key << modifiers << int(At::kStart) << "TC" << 1 << 2 << int(Phase::PlayersTurn) << 0;
    QTest::newRow(name + " on take in the player's turn")
        << key << modifiers << int(At::kPlayersTurn) << "TC" << 1 << 3 << int(Phase::PlayersTurn)
        << 0;
    QTest::newRow(name + " on pass")
        << key << modifiers << int(At::kPlayersTurn) << "NM" << 1 << 2 << int(Phase::Finished) << 1;
    QTest::newRow(name + " on the next tour")
        << key << modifiers << int(At::kFinished) << "NT" << 2 << 0 << int(Phase::Opened) << 1;
  }
}

void HeldKeysTest::aHeldKeyPressesTheFocusedButtonOnce() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, at);
  QFETCH(QString, button);
  QFETCH(int, tours);
  QFETCH(int, player_cards);
  QFETCH(int, phase);
  QFETCH(int, decided);
  ShownWindow s;
  TMainWindow& w = *s.window;
  Reach(s, static_cast<At>(at));
  QPushButton* focused = button == QLatin1String("TC")   ? w.TC
                         : button == QLatin1String("NM") ? w.NM
                                                         : w.NT;
  focused->setFocus();
  QVERIFY(focused->hasFocus());
  Hold(key, Qt::KeyboardModifiers(modifiers));
  // The keyboard moved on to the next button as the action ended; the repeats pressed nothing.
  QCOMPARE(s.State().ToursCount, tours);
  QCOMPARE(s.State().player.count, player_cards);
  QCOMPARE(int(s.State().phase), phase);
  QCOMPARE(s.State().PlayerWins + s.State().ComputerWinsCount, decided);
}

void HeldKeysTest::aKeyThatOpensABoxLeavesItToTheNextPress_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("about");  // the About box from the menu, else the pass and its outcome
  QTest::addColumn<bool>("held");   // repeats, then let go in the box; else let go at once
  const std::pair<QByteArray, std::pair<int, int>> keys[] = {
      {"Return", {Qt::Key_Return, Qt::NoModifier}},
      {"keypad Enter", {Qt::Key_Enter, Qt::KeypadModifier}}};
  for (const auto& [name, typed] : keys) {
    const auto [key, modifiers] = typed;
    QTest::newRow(name + " on pass, let go as the outcome comes up")
        << key << modifiers << false << false;
    QTest::newRow(name + " on pass, held as the outcome comes up")
        << key << modifiers << false << true;
    QTest::newRow(name + " on About in the menu, let go as the box comes up")
        << key << modifiers << true << false;
    QTest::newRow(name + " on About in the menu, held as the box comes up")
        << key << modifiers << true << true;
  }
}

// The key that opens a box is let go while the box is up: until the box has the keyboard, the
// release and the repeats go to the main window, which the box blocks, and Qt drops them there.
// The box stays up through them and closes on the first press that begins while it is up.
void HeldKeysTest::aKeyThatOpensABoxLeavesItToTheNextPress() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, about);
  QFETCH(bool, held);
  const auto mods = Qt::KeyboardModifiers(modifiers);
  ShownWindow s;
  TMainWindow& w = *s.window;
  s.Stack(kDeck);
  QWindow* main = w.windowHandle();
  QString caption;
  bool stayed_up = false;
  bool closed_by_one = false;
  bool seen = false;
  QTimer watch;
  watch.setInterval(5);
  connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || !box->isActiveWindow()) {
      return;
    }
    watch.stop();
    caption = box->windowTitle();
    if (held) {
      for (int i = 0; i < 3; ++i) {
        SendTo(main, true, key, mods, true);
      }
      for (int i = 0; i < kRepeats; ++i) {
        Send(true, key, mods, true);
      }
      Send(false, key, mods, false);
    } else {
      SendTo(main, false, key, mods, false);
    }
    stayed_up = box->isVisible();
    Send(true, key, mods, false);
    closed_by_one = !box->isVisible();
    if (box->isVisible()) {
      box->done(QMessageBox::Ok);  // so that the test goes on to say what it saw
    }
    seen = true;
  });
  watch.start();
  if (about) {
    // The keyboard's way to the menu: Alt to the menu bar, across to «Помощь», down into it.
    w.setFocus();
    Type(Qt::Key_Alt);
    Type(Qt::Key_Right);
    Type(Qt::Key_Right);
    Type(Qt::Key_Down);
    QVERIFY(QApplication::activePopupWidget() == w.N2);
    QCOMPARE(w.N2->activeAction(), w.N3);
  } else {
    QTest::mouseClick(w.TC, Qt::LeftButton);
    w.NM->setFocus();
  }
  Send(true, key, mods, false);
  QTRY_VERIFY_WITH_TIMEOUT(seen, 20000);
  // The closing press let go once the box's loop has returned, as the window system would: sent
  // from inside it after the box closed, Windows' dispatcher consumes the loop's wake-up and
  // waits on for the next message.
  Send(false, key, mods, false);
  QCOMPARE(caption, QString::fromUtf8(about ? "О программе" : "Результат"));
  QVERIFY(stayed_up);
  QVERIFY(closed_by_one);
  // The opening press acted once, and the press that closed the box did nothing more.
  QCOMPARE(s.State().ToursCount, 1);
  QCOMPARE(s.State().phase, about ? Phase::Opened : Phase::Finished);
  QCOMPARE(s.State().ComputerWinsCount, about ? 0 : 1);
}

void HeldKeysTest::aSingleReturnClosesTheBoxAndDoesNothingMore() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  s.Stack(kDeck);
  QTest::mouseClick(w.TC, Qt::LeftButton);
  int boxes = 0;
  QTimer watch;
  watch.setInterval(5);
  connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box != nullptr && box->isVisible() && box->isActiveWindow()) {
      ++boxes;
      // One press and release sent to the box, then, as a stuck key would, its repeats.
      Hold(Qt::Key_Return);
    }
  });
  watch.start();
  QTest::mouseClick(w.NM, Qt::LeftButton);
  // Whatever the keys left queued has been delivered once a call queued behind it has run.
  bool settled = false;
  QTimer::singleShot(0, [&settled] { settled = true; });
  QTRY_VERIFY_WITH_TIMEOUT(settled, 20000);
  QCOMPARE(boxes, 1);
  QCOMPARE(s.State().phase, Phase::Finished);
  QCOMPARE(s.State().ToursCount, 1);
  QVERIFY(w.NT->isEnabled());
  QVERIFY(w.NT->hasFocus());
}

void HeldKeysTest::aHeldShortcutNeverCrossesIntoAnotherTour_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("at");
  QTest::addColumn<bool>("next_tour_by_itself");
  QTest::addColumn<int>("tours");
  // Ctrl+T takes card after card to 24 and passes by itself; the next tour comes by itself.
  QTest::newRow("Ctrl+T through an automatic next tour")
      << int(Qt::Key_T) << int(At::kStart) << true << 2;
  QTest::newRow("Ctrl+C through an automatic next tour")
      << int(Qt::Key_C) << int(At::kPlayersTurn) << true << 2;
  QTest::newRow("Ctrl+N deals one tour") << int(Qt::Key_N) << int(At::kFinished) << false << 2;
}

void HeldKeysTest::aHeldShortcutNeverCrossesIntoAnotherTour() {
  QFETCH(int, key);
  QFETCH(int, at);
  QFETCH(bool, next_tour_by_itself);
  QFETCH(int, tours);
  ShownWindow s;
  TMainWindow& w = *s.window;
  if (next_tour_by_itself) {
    w.ATC->trigger();
  }
  Reach(s, static_cast<At>(at));
  w.setFocus();
  Hold(key, Qt::ControlModifier);
  QCOMPARE(s.State().ToursCount, tours);
  QCOMPARE(s.State().phase, Phase::Opened);
  QCOMPARE(s.State().player.count, 0);  // nothing taken in the new tour
  QVERIFY(s.State().PlayerWins + s.State().ComputerWinsCount <= 1);
}

void HeldKeysTest::aHeldTakeShortcutTakesCardAfterCard() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  w.SM->trigger();
  s.Stack({5, 6, 7, 14, 15});  // jack, queen, king of spades, jack and queen of hearts: 14
  Hold(Qt::Key_T, Qt::ControlModifier, 3);
  QCOMPARE(s.State().player.count, 5);  // two cards, then one for each repeat
  QCOMPARE(s.State().phase, Phase::PlayersTurn);
}

int main(int argc, char** argv) {
  return zufta::testing::RunWindowTests<HeldKeysTest>(argc, argv);
}

#include "held_keys_test.moc"
