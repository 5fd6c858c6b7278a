// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window, offscreen, driven by clicks and shortcuts.
#include <QAccessible>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>
#include <map>

#include "application.h"
#include "window_fixture.h"

using zufta::Card;
using zufta::Option;
using zufta::testing::BoxDismisser;
using zufta::testing::ShownWindow;
using zufta::window::TMainWindow;

// Each private slot is one test, run in order by RunWindowTests in main; a slot whose name ends in
// _data fills the rows that QFETCH reads in the slot of the same name without that suffix.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startUpLeavesOnlyTakeAvailable();
  void mainWindowIsSetBeforeTheConstructorBody();
  void shortcutsFollowTheirMenuItems_data();
  void shortcutsFollowTheirMenuItems();
  void optionItemsFlipOnlyTheirOwnMark();
  void messagesCanBeSwitchedOff();
  void counterChangesOnlyAfterTheBoxIsDismissed();
  void negativeCounterShowsAMinusSign();
  void aboutBoxShowsAuthorAndVersion();
  void closingAlwaysClosesTheWindow_data();
  void closingAlwaysClosesTheWindow();
  void exceptionInAHandlerIsShownAndTheLoopGoesOn();
  void windowDescriptionGeometry();
  void labelsKeepTheirSizes_data();
  void labelsKeepTheirSizes();
  void windowTakesTheApplicationIcon();
  void screenReadersFindANameForEverything();
  void tableNameReadsTheHandsAsTheyAreDealt();
  void dealsAndUnboxedOutcomesAreAnnounced();
  void focusLandsOnAnAvailableAction_data();
  void focusLandsOnAnAvailableAction();
  void rulesOpenOnF1AndTheMenuAndCloseOnEscape();
  void statisticsCountTheToursDecidedAndSayWhyTheTableDiffers();
};

namespace {

// Checks each action both as a button and as its menu item (TC and TCM, NM and NMM, NT and NTM),
// so a state that enables one of a pair but not the other fails here.
void ExpectAvailability(TMainWindow& w, bool take, bool pass, bool next) {
  QCOMPARE(w.TC->isEnabled(), take);
  QCOMPARE(w.TCM->isEnabled(), take);
  QCOMPARE(w.NM->isEnabled(), pass);
  QCOMPARE(w.NMM->isEnabled(), pass);
  QCOMPARE(w.NT->isEnabled(), next);
  QCOMPARE(w.NTM->isEnabled(), next);
}

}  // namespace

// A fresh window offers only the take, counts one tour and no wins, starts with AMC and SM on and
// ATC off, and has asked the platform for no pause yet.
void MainWindowTest::startUpLeavesOnlyTakeAvailable() {
  ShownWindow s;
  ExpectAvailability(*s.window, true, false, false);
  QCOMPARE(s.window->TP->text(), QStringLiteral("1"));
  QCOMPARE(s.window->YW->text(), QStringLiteral("0"));
  QCOMPARE(s.window->CW->text(), QStringLiteral("0"));
  QVERIFY(s.window->AMC->Checked());
  QVERIFY(!s.window->ATC->Checked());
  QVERIFY(s.window->SM->Checked());
  QCOMPARE(s.window->windowTitle(), QString::fromUtf8("Карточная игра \"Зуфта\""));
  QVERIFY(s.platform.sleeps.empty());
}

// The global MainWindow must point at the window this fixture built, and VersionText must equal
// the build's ZUFTA_VERSION.
void MainWindowTest::mainWindowIsSetBeforeTheConstructorBody() {
  ShownWindow s;
  QCOMPARE(zufta::window::MainWindow, s.window.get());
  QCOMPARE(zufta::window::VersionText, QStringLiteral(ZUFTA_VERSION));
}

// Each row: the state to reach by clicks, the shortcut, and whether it acts.
void MainWindowTest::shortcutsFollowTheirMenuItems_data() {
  // takesFirst is how many take clicks run before the key, and passFirst adds a pass click after
  // them; the key is then pressed with Ctrl, and the last three columns are the card counts and
  // tour count expected afterwards.
  QTest::addColumn<int>("takesFirst");
  QTest::addColumn<bool>("passFirst");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("playerCards");
  QTest::addColumn<int>("computerCards");
  QTest::addColumn<int>("tours");
  // With the stacked deck, a take deals the player two cards and a pass has the computer draw two.
  // A finished tour ignores take, and next tour clears both hands and raises the tour count to 2.
  QTest::newRow("take at start deals two") << 0 << false << int(Qt::Key_T) << 2 << 0 << 1;
  QTest::newRow("pass at start does nothing") << 0 << false << int(Qt::Key_C) << 0 << 0 << 1;
  QTest::newRow("next tour at start does nothing") << 0 << false << int(Qt::Key_N) << 0 << 0 << 1;
  QTest::newRow("pass in the player's turn passes") << 1 << false << int(Qt::Key_C) << 2 << 2 << 1;
  QTest::newRow("next tour in the player's turn does nothing")
      << 1 << false << int(Qt::Key_N) << 2 << 0 << 1;
  QTest::newRow("take in the finished state does nothing")
      << 1 << true << int(Qt::Key_T) << 2 << 2 << 1;
  QTest::newRow("next tour in the finished state starts one")
      << 1 << true << int(Qt::Key_N) << 0 << 0 << 2;
}

void MainWindowTest::shortcutsFollowTheirMenuItems() {
  QFETCH(int, takesFirst);
  QFETCH(bool, passFirst);
  QFETCH(int, key);
  QFETCH(int, playerCards);
  QFETCH(int, computerCards);
  QFETCH(int, tours);
  ShownWindow s;
  // Messages off, so that no result box waits for dismissal once the tour ends.
  s.window->SM->SetChecked(false);
  // Fixes the order of the cards dealt, so each row reaches the same hands.
  s.Stack({4, 3, 13, 12});  // player 19, computer 19: one pass, a tie
  for (int i = 0; i < takesFirst; ++i) {
    QTest::mouseClick(s.window->TC, Qt::LeftButton);
  }
  if (passFirst) {
    QTest::mouseClick(s.window->NM, Qt::LeftButton);
  }
  // The key goes to the window, so it reaches the menu item's shortcut; when the matching action
  // is disabled the state stays as the clicks left it.
  QTest::keyClick(s.window.get(), static_cast<Qt::Key>(key), Qt::ControlModifier);
  QCOMPARE(s.State().player.count, playerCards);
  QCOMPARE(s.State().computer.count, computerCards);
  QCOMPARE(s.State().ToursCount, tours);
}

// Triggering an option flips its own mark and leaves the other marks as they were, both from code
// and from a click in the open menu.
void MainWindowTest::optionItemsFlipOnlyTheirOwnMark() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  w.AMC->trigger();
  QVERIFY(!w.AMC->Checked());
  w.AMC->trigger();
  QVERIFY(w.AMC->Checked());
  w.ATC->trigger();
  QVERIFY(w.ATC->Checked());
  QVERIFY(w.AMC->Checked());
  QVERIFY(w.SM->Checked());
  // The same through the open menu, with a real click on the item.
  w.N7->popup(w.mapToGlobal(QPoint(0, 0)));
  QVERIFY(QTest::qWaitForWindowExposed(w.N7, 20000));
  QTest::mouseClick(w.N7, Qt::LeftButton, {}, w.N7->actionGeometry(w.SM).center());
  QVERIFY(!w.SM->Checked());
  QVERIFY(w.ATC->Checked());
}

// SM starts on, so this one trigger turns the result boxes off.
void MainWindowTest::messagesCanBeSwitchedOff() {
  BoxDismisser boxes;
  ShownWindow s;
  s.window->SM->trigger();
  // The player stops at 20 after the take, and the computer draws to 12, 19, then 23, which is
  // over, so the player wins.
  s.Stack({4, 13, 0, 9, 1, 7});  // player 20; computer 12, 19, 23: the player wins
  QTest::mouseClick(s.window->TC, Qt::LeftButton);
  QTest::mouseClick(s.window->NM, Qt::LeftButton);
  QVERIFY(boxes.seen.empty());
  QCOMPARE(s.State().PlayerWins, 1);
  // The labels keep the old count until the next tour starts.
  QCOMPARE(s.window->YW->text(), QStringLiteral("0"));
  // Only the next tour copies the new win count onto YW.
  QTest::mouseClick(s.window->NT, Qt::LeftButton);
  QCOMPARE(s.window->YW->text(), QStringLiteral("1"));
}

// on_box runs while the result box is up; inside it the engine still counts no computer win, and
// the count is 1 only after the box is closed.
void MainWindowTest::counterChangesOnlyAfterTheBoxIsDismissed() {
  BoxDismisser boxes;
  ShownWindow s;
  int wins_while_shown = -1;
  bool repainted_behind = false;
  boxes.on_box = [&] {
    wins_while_shown = s.State().ComputerWinsCount;
    // The table still repaints behind the modal box.
    s.window->Client()->ResetMaxPaintDepth();
    s.window->Client()->repaint();
    repainted_behind = s.window->Client()->MaxPaintDepth() == 2;
  };
  // The player's 15 against the computer's 16 gives the computer the tour once the move is passed.
  s.Stack({0, 3, 4, 9});  // player 15, computer 16
  QTest::mouseClick(s.window->TC, Qt::LeftButton);
  QTest::mouseClick(s.window->NM, Qt::LeftButton);
  QCOMPARE(int(boxes.seen.size()), 1);
  QCOMPARE(boxes.seen[0].text, QString::fromUtf8("Увы, но вы проиграли!"));
  QCOMPARE(boxes.seen[0].caption, QString::fromUtf8("Результат"));
  QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
  QCOMPARE(boxes.seen[0].buttons, 1);
  QCOMPARE(wins_while_shown, 0);
  QCOMPARE(s.State().ComputerWinsCount, 1);
  QVERIFY(repainted_behind);
}

void MainWindowTest::negativeCounterShowsAMinusSign() {
  ShownWindow s;
  // The counters are written straight into the engine state, then UpdateLabels is called to show
  // them; no tour is played.
  s.window->Engine().State().ComputerWinsCount = -1;
  s.window->Engine().State().PlayerWins = INT32_MIN;
  s.window->UpdateLabels(s.State());
  QCOMPARE(s.window->CW->text(), QStringLiteral("-1"));
  // INT32_MIN must come out in full, sign included.
  QCOMPARE(s.window->YW->text(), QStringLiteral("-2147483648"));
  // The label's x must be half of 525 less its width, whatever its width; a width of 17 gives (525
  // - 17) / 2 = 254.
  QCOMPARE(s.window->CW->x(), (525 - s.window->CW->width()) / 2);
}

void MainWindowTest::aboutBoxShowsAuthorAndVersion() {
  BoxDismisser boxes;
  ShownWindow s;
  // Triggers the «О программе» item; exactly one box must follow, with a "\r\n" line break before
  // the version and the Question icon.
  s.window->N3->trigger();
  QCOMPARE(int(boxes.seen.size()), 1);
  QCOMPARE(boxes.seen[0].text,
           QString::fromUtf8("Автор этой программы - Вельдар\r\nВерсия - " ZUFTA_VERSION));
  QCOMPARE(boxes.seen[0].caption, QString::fromUtf8("О программе"));
  QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
}

void MainWindowTest::closingAlwaysClosesTheWindow_data() {
  // how picks the route: 0 for the window system's close, 1 for the Exit item, 2 for Ctrl+X, 3 for
  // Ctrl+Q.
  QTest::addColumn<int>("how");
  QTest::newRow("close box") << 0;
  QTest::newRow("menu item Exit") << 1;
  QTest::newRow("Ctrl+X") << 2;
  QTest::newRow("Ctrl+Q") << 3;
}

void MainWindowTest::closingAlwaysClosesTheWindow() {
  QFETCH(int, how);
  ShownWindow s;
  // One take first, so each route must close the window while a tour is still under way.
  QTest::mouseClick(s.window->TC, Qt::LeftButton);  // mid-tour
  if (how == 0) {
    s.window->windowHandle()->close();
  } else if (how == 1) {
    s.window->EX->trigger();
  } else {
    // Rows 2 and 3 both arrive here; Qt::Key_X is used only for row 2.
    QTest::keyClick(s.window.get(), how == 2 ? Qt::Key_X : Qt::Key_Q, Qt::ControlModifier);
  }
  QVERIFY(!s.window->isVisible());
}

// A slot that throws on a button outside the game window must end in one box with the exception's
// text under the game's caption, and the window must still deal afterwards.
void MainWindowTest::exceptionInAHandlerIsShownAndTheLoopGoesOn() {
  BoxDismisser boxes;
  ShownWindow s;
  QPushButton thrower(QStringLiteral("throw"));
  QObject::connect(&thrower, &QPushButton::clicked, [] { throw std::runtime_error("broken"); });
  thrower.show();
  QVERIFY(QTest::qWaitForWindowExposed(&thrower, 20000));
  QTest::mouseClick(&thrower, Qt::LeftButton);
  QCOMPARE(int(boxes.seen.size()), 1);
  QCOMPARE(boxes.seen[0].text, QStringLiteral("broken"));
  QCOMPARE(boxes.seen[0].caption, QString::fromUtf8("Карточная игра \"Зуфта\""));
  QTest::mouseClick(s.window->TC, Qt::LeftButton);
  QCOMPARE(s.State().player.count, 2);
}

// The window description's fixed values and the layout at the tour width, on the real
// controls with the real fonts.
void MainWindowTest::windowDescriptionGeometry() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  // Each value below is compared exactly, so moving or resizing any control in the window
  // description breaks its line here.
  QCOMPARE(w.Client()->size(), QSize(433, 425));
  QCOMPARE(w.Form::Width(), 441);
  QCOMPARE(w.InfoBar->geometry(), QRect(0, 406, 433, 19));
  QCOMPARE(w.Info->geometry(), QRect(2, 355, 428, 50));
  QCOMPARE(w.HLine->geometry(), QRect(3, 380, 284, 2));
  QCOMPARE(w.TC->geometry(), QRect(158, 326, 86, 25));
  QCOMPARE(w.NM->geometry(), QRect(249, 326, 86, 25));
  QCOMPARE(w.NT->geometry(), QRect(340, 326, 91, 25));
  QCOMPARE(w.CL->pos(), QPoint(340, 5));
  QCOMPARE(w.Label1->pos(), QPoint(5, 5));
  QCOMPARE(w.Label2->pos(), QPoint(5, 175));
  QCOMPARE(w.UScores->y(), 361);
  QCOMPARE(w.CScores->y(), 386);
  QCOMPARE(w.YS->pos(), QPoint(128, 361));
  QCOMPARE(w.CW->pos(), QPoint(258, 386));
  QCOMPARE(w.VL1->geometry(), QRect(110, 356, 2, 48));
  QCOMPARE(w.VL4->geometry(), QRect(285, 356, 2, 50));
  QCOMPARE(w.TTP->geometry(), QRect(295, 372, 116, 16));
  QCOMPARE(w.TP->pos(), QPoint(415, 372));
  QCOMPARE(w.YS->size(), QSize(9, 16));
  QCOMPARE(w.UScores->height(), 13);
  QCOMPARE(w.TC->text(), QString::fromUtf8("Взять карту"));
  QCOMPARE(w.TCM->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
  QCOMPARE(w.NMM->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
  QCOMPARE(w.NTM->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  QCOMPARE(w.EX->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
  // Keyboard focus moves TC -> NM -> NT among the enabled buttons, and round again.
  w.EnableAction(zufta::UserAction::Pass, true);
  w.EnableAction(zufta::UserAction::NextTour, true);
  w.TC->setFocus();
  for (QWidget* next :
       {static_cast<QWidget*>(w.NM), static_cast<QWidget*>(w.NT), static_cast<QWidget*>(w.TC)}) {
    // Tab goes to whichever widget holds focus now, so each step starts where the previous one
    // ended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
  }
  const QList<QAction*> game = w.N1->actions();
  // Six entries: the three game actions, the statistics item, a separator, and Exit last.
  QCOMPARE(game.size(), 6);
  QCOMPARE(game[0], w.TCM);
  QCOMPARE(game[1], w.NMM);
  QCOMPARE(game[2], w.NTM);
  QCOMPARE(game[3], w.N8);  // the statistics, added before the separator
  QCOMPARE(w.N8->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  QVERIFY(game[4]->isSeparator());
  QCOMPARE(game[5], w.EX);
}

// The layout centres the numbers and lines up the captions by these sizes; they come from the
// window's two faces at their pixel sizes, whichever way the faces are found.
void MainWindowTest::labelsKeepTheirSizes_data() {
  QTest::addColumn<QString>("label");
  QTest::addColumn<QSize>("size");
  QTest::newRow("you") << "Label1" << QSize(18, 13);
  QTest::newRow("computer") << "Label2" << QSize(60, 13);
  QTest::newRow("your points") << "UScores" << QSize(57, 13);
  QTest::newRow("computer's points") << "CScores" << QSize(94, 13);
  QTest::newRow("deck") << "CL" << QSize(39, 13);
  QTest::newRow("tours played, bold") << "TTP" << QSize(116, 16);
  QTest::newRow("your wins") << "L1" << QSize(70, 13);
  QTest::newRow("computer's wins") << "L2" << QSize(69, 13);
  QTest::newRow("one digit, bold") << "YS" << QSize(9, 16);
}

void MainWindowTest::labelsKeepTheirSizes() {
  QFETCH(QString, label);
  QFETCH(QSize, size);
  ShownWindow s;
  TMainWindow& w = *s.window;
  // Maps each row's label name to its widget; at throws on an unknown name and so fails the row.
  const std::map<QString, zufta::toolkit::Label*> labels = {
      {"Label1", w.Label1},   {"Label2", w.Label2}, {"UScores", w.UScores},
      {"CScores", w.CScores}, {"CL", w.CL},         {"TTP", w.TTP},
      {"L1", w.L1},           {"L2", w.L2},         {"YS", w.YS}};
  QCOMPARE(labels.at(label)->size(), size);
}

void MainWindowTest::windowTakesTheApplicationIcon() {
  // The icon is drawn once, for the application; a window icon of its own would draw it again.
  ShownWindow s;
  // WA_SetWindowIcon must be unset, meaning the window never set an icon of its own.
  QVERIFY(!s.window->testAttribute(Qt::WA_SetWindowIcon));
}

namespace {

QString AccessibleName(QObject* object) {
  // Returns an empty string when the object has no accessible interface, so a missing interface
  // fails as a wrong name and not as a crash.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  return face == nullptr ? QString() : face->text(QAccessible::Name);
}

}  // namespace

// Every element of the tree that readers walk, from the window down, with its depth.
void Walk(QAccessibleInterface* face, QList<QAccessibleInterface*>& all) {
  // Collects the tree in pre-order; a failed QVERIFY or QCOMPARE returns from this call only,
  // while QtTest still records the failure.
  all << face;
  for (int i = 0; i < face->childCount(); ++i) {
    QAccessibleInterface* child = face->child(i);
    QVERIFY(child != nullptr);
    // Every child must report the same index it was fetched by, or readers moving between siblings
    // would skip or repeat one.
    QCOMPARE(face->indexOfChild(child), i);
    Walk(child, all);
  }
}

void MainWindowTest::screenReadersFindANameForEverything() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  QCOMPARE(AccessibleName(w.TC), QString::fromUtf8("Взять карту"));
  QCOMPARE(AccessibleName(w.NT), QString::fromUtf8("Следующий тур"));
  QCOMPARE(AccessibleName(w.Label2), QString::fromUtf8("Компьютер:"));
  QCOMPARE(AccessibleName(w.TP), QString::fromUtf8("Туров сыграно: 1"));
  QCOMPARE(AccessibleName(w.YS), QString::fromUtf8("Ваши очки: 0"));
  QCOMPARE(AccessibleName(w.CW), QString::fromUtf8("Побед компа: 0"));
  QCOMPARE(AccessibleName(w.CL), QString::fromUtf8("Колода: 6 карт рубашкой вверх"));
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w);
  QCOMPARE(window->role(), QAccessible::Window);
  QList<QAccessibleInterface*> tree;
  Walk(window, tree);
  QStringList names;
  for (QAccessibleInterface* face : tree) {
    // Separators alone may go without a name; a nameless element of any other role fails and
    // reports its role number.
    if (face->role() != QAccessible::Separator) {
      QVERIFY2(!face->text(QAccessible::Name).isEmpty(),
               qPrintable(QStringLiteral("role %1").arg(face->role())));
    }
    names << face->text(QAccessible::Name);
  }
  // Each caption is read once, with its number; the lines drawn for the eye are not there.
  for (QObject* hidden :
       {static_cast<QObject*>(w.UScores), static_cast<QObject*>(w.TTP), static_cast<QObject*>(w.L2),
        static_cast<QObject*>(w.VL1), static_cast<QObject*>(w.Info)}) {
    // The captions and VL1 are read as part of the numbered names, and Info only groups them, so
    // none of them may appear on their own.
    QVERIFY(!tree.contains(QAccessible::queryAccessibleInterface(hidden)));
  }
  // «Ваши очки: 0» appears once in the whole tree, so the caption is not read a second time beside
  // YS.
  QCOMPARE(names.count(QString::fromUtf8("Ваши очки: 0")), 1);
  // The About item counts as found either through N3's own interface or through an element that
  // carries its text.
  QVERIFY(tree.contains(QAccessible::queryAccessibleInterface(w.N3)) ||
          names.contains(QString::fromUtf8("О программе")));
  QCOMPARE(AccessibleName(w.Client()),
           QString::fromUtf8("Вы: нет карт, 0 очков. Компьютер: нет карт, 0 очков."));
}

void MainWindowTest::tableNameReadsTheHandsAsTheyAreDealt() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  QStringList heard;
  // at_pause runs at each pause the deal requests, and records the table's name as it stands at
  // that moment.
  s.platform.at_pause = [&](std::int32_t) { heard << AccessibleName(w.Client()); };
  // AMC off, so the player's 21 does not pass the move and the computer keeps no cards.
  w.AMC->SetChecked(false);
  s.Stack({8, 31});
  QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
  s.platform.at_pause = {};
  // At the second card's pause the first card has been dealt and announced.
  QCOMPARE(heard.size(), 2);
  QCOMPARE(heard[1], QString::fromUtf8("Вы: туз пик, 11 очков. Компьютер: нет карт, 0 очков."));
  QCOMPARE(AccessibleName(w.Client()),
           QString::fromUtf8("Вы: туз пик, десятка треф, 21 очко. Компьютер: нет карт, 0 очков."));
}

void MainWindowTest::dealsAndUnboxedOutcomesAreAnnounced() {
  BoxDismisser boxes;
  ShownWindow s;
  TMainWindow& w = *s.window;
  QStringList said;
  auto notices = w.Readers().Notices();
  // What a reader hears: each notification as it is shown, with its name at that moment.
  s.platform.at_pause = [&](std::int32_t) {
    for (QWidget* notice : notices) {
      if (notice->isVisible() && (said.isEmpty() || said.last() != notice->accessibleName())) {
        said << notice->accessibleName();
      }
    }
  };
  // The player 21 at once: ace, ten; the computer king, queen, ten, ace: 28.
  s.Stack({8, 31, 7, 15, 4, 17});
  QTest::mouseClick(w.TC, Qt::LeftButton);
  s.platform.at_pause = {};
  // The last notice is added after the deal because no pause follows the final card;
  // removeDuplicates then drops it if the polling already caught it.
  said << w.Readers().Last();
  said.removeDuplicates();
  // Points add up per hand: ace 11 plus ten makes 21, and king 4, queen 3, ten 10 and ace 11 make
  // 4, 7, 17 and 28.
  QCOMPARE(said, (QStringList{QString::fromUtf8("Вам: туз пик, 11 очков."),
                              QString::fromUtf8("Вам: десятка треф, 21 очко."),
                              QString::fromUtf8("Компьютеру: король пик, 4 очка."),
                              QString::fromUtf8("Компьютеру: дама червей, 7 очков."),
                              QString::fromUtf8("Компьютеру: десятка пик, 17 очков."),
                              QString::fromUtf8("Компьютеру: туз червей, 28 очков.")}));
  // The message box said the outcome; only a tour without one announces it.
  QCOMPARE(int(boxes.seen.size()), 1);
  QCOMPARE(boxes.seen[0].text, QString::fromUtf8("Поздравляем, вы победили!"));
  // Turns messages off; the same deck is dealt again, and the outcome must now reach readers and
  // add no box.
  w.SM->trigger();
  QTest::mouseClick(w.NT, Qt::LeftButton);
  s.Stack({8, 31, 7, 15, 4, 17});
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QCOMPARE(int(boxes.seen.size()), 1);
  QCOMPARE(w.Readers().Last(), QString::fromUtf8("Поздравляем, вы победили!"));
  // Only the newest notification is in the tree; the ring keeps the others' texts.
  int shown = 0;
  // Only one notice may be visible, while the ring still holds the older texts.
  for (QWidget* notice : notices) {
    shown += notice->isVisible() ? 1 : 0;
  }
  QCOMPARE(shown, 1);
}

// Each row: the options, how the tour is played to its end, and the button that should have the
// keyboard afterwards.
void MainWindowTest::focusLandsOnAnAvailableAction_data() {
  QTest::addColumn<bool>("messages");
  QTest::addColumn<bool>("thenNextTour");
  QTest::addColumn<QString>("focused");
  // In every row the player reaches 21 on the first take and the move passes by itself; a row with
  // messages closes a box on the way.
  QTest::newRow("automatic pass, no message") << false << false << QStringLiteral("NT");
  QTest::newRow("automatic pass, message box closed") << true << false << QStringLiteral("NT");
  QTest::newRow("next tour from the keyboard") << false << true << QStringLiteral("TC");
}

void MainWindowTest::focusLandsOnAnAvailableAction() {
  QFETCH(bool, messages);
  QFETCH(bool, thenNextTour);
  QFETCH(QString, focused);
  BoxDismisser boxes;
  ShownWindow s;
  TMainWindow& w = *s.window;
  w.SM->SetChecked(messages);
  w.TC->setFocus();
  s.Stack({8, 31, 7, 15, 4, 17});  // 21 on the first take: the move passes by itself
  // Space on the focused TC takes the card, just as a click would.
  QTest::keyClick(w.TC, Qt::Key_Space);
  QVERIFY(w.NT->isEnabled());
  if (thenNextTour) {
    // After the tour ends focus sits on NT, so Space here starts the next tour and focus must
    // return to TC.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(s.State().ToursCount, 2);
  }
  // Handles the pending events before focus is read, so the check sees where focus finally lands.
  QApplication::processEvents();
  // The focused column names one of two buttons; anything other than "NT" means TC.
  QWidget* expected = focused == QStringLiteral("NT") ? static_cast<QWidget*>(w.NT) : w.TC;
  QCOMPARE(w.focusWidget(), expected);
  QVERIFY(w.focusWidget()->isEnabled());
}

void MainWindowTest::rulesOpenOnF1AndTheMenuAndCloseOnEscape() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  QCOMPARE(w.N4->text(), QString::fromUtf8("Правила игры"));
  QCOMPARE(w.N2->actions(), (QList<QAction*>{w.N3, w.N4}));
  // Round 0 opens the rules with F1 and round 1 with the menu item; Rules() is read again each
  // round after the window was hidden by Escape.
  for (int how = 0; how < 2; ++how) {
    if (how == 0) {
      QTest::keyClick(&w, Qt::Key_F1);
    } else {
      w.N4->trigger();
    }
    zufta::window::RulesWindow* rules = w.Rules();
    QVERIFY(rules != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(rules, 20000));
    QCOMPARE(rules->windowTitle(), QString::fromUtf8("Правила игры"));
    QVERIFY(rules->Text()->toPlainText().contains(QString::fromUtf8("туз: всегда 11.")));
    QVERIFY(rules->Text()->toPlainText().contains(QString::fromUtf8("Пара тузов")));
    // The rules must be longer than the view, or the PageDown check below would prove nothing.
    QVERIFY2(rules->Text()->verticalScrollBar()->maximum() > 0, "the rules scroll");
    QTest::keyClick(rules->Text(), Qt::Key_PageDown);
    QVERIFY(rules->Text()->verticalScrollBar()->value() > 0);
    QTest::keyClick(rules->Text(), Qt::Key_Escape);
    QVERIFY(!rules->isVisible());
  }
  // Escape closes only the rules window; the main window stays shown.
  QVERIFY(w.isVisible());
}

// The statistics window counts the tours decided, each outcome from the moment it is decided; the
// main window counts a tour from its deal and shows its win from the next tour on, and the
// statistics say so whenever the two differ.
void MainWindowTest::statisticsCountTheToursDecidedAndSayWhyTheTableDiffers() {
  BoxDismisser boxes;
  ShownWindow s;
  TMainWindow& w = *s.window;
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  // QTRY polls until the statistics window exists and is shown, since Ctrl+S may not show it at
  // once.
  QTRY_VERIFY_WITH_TIMEOUT(w.Statistics() != nullptr && w.Statistics()->isVisible(), 20000);
  zufta::window::StatisticsWindow& stats = *w.Statistics();
  // machine reads the three statistics counters and the note, in that order: tours decided, player
  // wins, computer wins.
  const auto machine = [&stats] {
    return QStringList({stats.Machine(0)->text(), stats.Machine(1)->text(),
                        stats.Machine(2)->text(), stats.MachineNote()->text()});
  };
  const auto table = [&w] { return QStringList({w.TP->text(), w.YW->text(), w.CW->text()}); };
  const QString under_way = QString::fromUtf8("В главном окне %1, с идущим туром");
  const QString next_tour = QString::fromUtf8("Главное окно учтёт исход со следующим туром");
  QCOMPARE(table(), QStringList({"1", "0", "0"}));
  QCOMPARE(machine(), QStringList({"0", "0", "0", under_way.arg(1)}));
  QStringList while_boxed;
  // The snapshot taken inside the box must already show the decided tour in the statistics, while
  // the main table still reads 1, 0, 0.
  boxes.on_box = [&] { while_boxed = machine() + table(); };
  // The player's 15 against the computer's 16 gives one computer win.
  s.Stack({0, 3, 4, 9});  // player 15, computer 16: the computer wins
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QTest::mouseClick(w.NM, Qt::LeftButton);
  QCOMPARE(int(boxes.seen.size()), 1);
  QCOMPARE(while_boxed, QStringList({"1", "0", "1", next_tour, "1", "0", "0"}));
  QCOMPARE(machine(), QStringList({"1", "0", "1", next_tour}));
  QTest::mouseClick(w.NT, Qt::LeftButton);
  QCOMPARE(table(), QStringList({"2", "0", "1"}));
  // After the next tour the table catches up, and the note goes back to naming the tour under way,
  // now 2.
  QCOMPARE(machine(), QStringList({"1", "0", "1", under_way.arg(2)}));
}

int main(int argc, char** argv) {
  return zufta::testing::RunWindowTests<MainWindowTest>(argc, argv);
}

#include "main_window_test.moc"
