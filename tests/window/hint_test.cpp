// SPDX-License-Identifier: GPL-3.0-or-later
// The hint of «Подсказка» on the real window, offscreen: what the status bar shows in each state
// of a tour, reached by clicks.
#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "window_fixture.h"

using zufta::Card;
using zufta::testing::BoxDismisser;
using zufta::testing::ShownWindow;
using zufta::window::TMainWindow;

class HintTest : public QObject {
  Q_OBJECT

 private slots:
  void hintInEachState_data();
  void hintInEachState();
  void computersTurnShowsNoHint();
  void checkMarkChangesTheHintAtOnceAndScreenReadersHearIt();
  void passingNoticeCoversTheHintThenGivesWay();
  void trainerSaysEachDecision_data();
  void trainerSaysEachDecision();
  void aReplayedDealIsPracticeCountedNowhere_data();
  void aReplayedDealIsPracticeCountedNowhere();
};

namespace {

const QString kTour = QString::fromUtf8("Лучшая игра в туре: 40% побед, 52% поражений");

// A real click on an item of the open menu «Опции».
void ClickOption(TMainWindow& w, QAction* item) {
  w.N7->popup(w.mapToGlobal(QPoint(0, 0)));
  QVERIFY(QTest::qWaitForWindowExposed(w.N7, 20000));
  QTest::mouseClick(w.N7, Qt::LeftButton, {}, w.N7->actionGeometry(item).center());
}

QString AccessibleName(QObject* object) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  return face == nullptr ? QString() : face->text(QAccessible::Name);
}

}  // namespace

// Each row: the cards on the deck, the option, the clicks that reach the state, and the hint.
void HintTest::hintInEachState_data() {
  QTest::addColumn<QList<int>>("deck");
  QTest::addColumn<bool>("hints");
  QTest::addColumn<bool>("amc");
  QTest::addColumn<QString>("clicks");  // t: take, p: pass, n: next tour
  QTest::addColumn<QString>("hint");
  const QList<int> nineteen = {13, 3, 4, 12};  // 10H 9S; the computer 10S 10D: 20, it wins
  QTest::newRow("off by default") << nineteen << false << true << "t" << QString();
  QTest::newRow("before the first take") << nineteen << true << true << "" << kTour;
  QTest::newRow("nineteen: better to pass")
      << nineteen << true << true << "t"
      << QString::fromUtf8(
             "Взять: 10% побед, 88% поражений · Перевести ход: 53% побед (лучше)");
  QTest::newRow("five: better to take")
      << QList<int>{5, 15} << true << true << "t"
      << QString::fromUtf8(
             "Взять: 35% побед, 59% поражений (лучше) · Перевести ход: 0% побед");
  QTest::newRow("twenty-one without the automatic pass: the pass alone")
      << QList<int>{8, 13} << true << false << "t"
      << QString::fromUtf8("Перевести ход: 84% побед, 1% поражений");
  QTest::newRow("a refused take leaves it")
      << QList<int>{8, 13} << true << false << "tt"
      << QString::fromUtf8("Перевести ход: 84% побед, 1% поражений");
  QTest::newRow("finished") << nineteen << true << true << "tp" << QString();
  QTest::newRow("twenty-one passed by itself: finished")
      << QList<int>{8, 13, 4, 12, 0} << true << true << "t" << QString();
  QTest::newRow("next tour") << nineteen << true << true << "tpn" << kTour;
}

void HintTest::hintInEachState() {
  QFETCH(QList<int>, deck);
  QFETCH(bool, hints);
  QFETCH(bool, amc);
  QFETCH(QString, clicks);
  QFETCH(QString, hint);
  ShownWindow s;
  TMainWindow& w = *s.window;
  QVERIFY(!w.SH->Checked());
  w.SM->SetChecked(false);
  w.AMC->SetChecked(amc);
  if (hints) {
    ClickOption(w, w.SH);
    QVERIFY(w.SH->Checked());
  }
  s.Stack(std::vector<Card>(deck.begin(), deck.end()));
  for (const QChar click : clicks) {
    QPushButton* button = click == 't' ? w.TC : click == 'p' ? w.NM : w.NT;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  QCOMPARE(w.InfoBar->Text(), hint);
  // Whole in the status bar of the window at its narrowest, as a tour opens it.
  auto* standing = w.InfoBar->findChild<QLabel*>();
  QVERIFY(standing != nullptr);
  QVERIFY2(standing->fontMetrics().horizontalAdvance(hint) <= standing->contentsRect().width(),
           qPrintable(QStringLiteral("%1 pixels in %2")
                          .arg(standing->fontMetrics().horizontalAdvance(hint))
                          .arg(standing->contentsRect().width())));
}

void HintTest::computersTurnShowsNoHint() {
  BoxDismisser boxes;
  ShownWindow s;
  TMainWindow& w = *s.window;
  ClickOption(w, w.SH);
  s.Stack({13, 3, 4, 12});
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QVERIFY(!w.InfoBar->Text().isEmpty());
  QStringList during;
  s.platform.at_pause = [&](std::int32_t) { during << w.InfoBar->Text(); };
  QString at_message = QStringLiteral("not shown");
  boxes.on_box = [&] { at_message = w.InfoBar->Text(); };
  QTest::mouseClick(w.NM, Qt::LeftButton);
  QCOMPARE(during, QStringList({QString(), QString()}));  // the computer's two draws
  QCOMPARE(at_message, QString());
}

// Readers find the hint as the status bar's name; the label that shows it is not read apart.
void HintTest::checkMarkChangesTheHintAtOnceAndScreenReadersHearIt() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  s.Stack({13, 3});
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QCOMPARE(w.InfoBar->Text(), QString());
  QCOMPARE(AccessibleName(w.InfoBar), QString::fromUtf8("Строка состояния"));
  ClickOption(w, w.SH);
  const QString hint = QString::fromUtf8(
      "Взять: 10% побед, 88% поражений · Перевести ход: 53% побед (лучше)");
  QCOMPARE(w.InfoBar->Text(), hint);
  QCOMPARE(AccessibleName(w.InfoBar), hint);
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w.InfoBar);
  QVERIFY(bar != nullptr);
  QCOMPARE(bar->role(), QAccessible::StatusBar);
  QCOMPARE(bar->childCount(), 0);
  ClickOption(w, w.SH);
  QVERIFY(!w.SH->Checked());
  QCOMPARE(w.InfoBar->Text(), QString());
  QCOMPARE(AccessibleName(w.InfoBar), QString::fromUtf8("Строка состояния"));
}

// A notice is heard at once, wherever the keyboard is, and read as the bar's name while it is up.
void HintTest::passingNoticeCoversTheHintThenGivesWay() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  ClickOption(w, w.SH);
  const QString notice = QString::fromUtf8("Статистику сохранить не удалось");
  w.InfoBar->ShowNotice(notice, 50);
  QCOMPARE(w.InfoBar->Text(), notice);
  QCOMPARE(w.InfoBar->StandingText(), kTour);
  QCOMPARE(w.Readers().Last(), notice);
  QCOMPARE(AccessibleName(w.InfoBar), notice);
  QTRY_COMPARE_WITH_TIMEOUT(w.InfoBar->Text(), kTour, 20000);
  QCOMPARE(AccessibleName(w.InfoBar), kTour);
}

// Each row: the deck, the clicks (the last one the decision), and what the trainer says. The
// chances to win, to a tenth, are the exact odds of the hand (zufta-sim odds --hand).
void HintTest::trainerSaysEachDecision_data() {
  QTest::addColumn<QList<int>>("deck");
  QTest::addColumn<QString>("clicks");
  QTest::addColumn<QString>("verdict");
  QTest::addColumn<bool>("english");
  const QList<int> sixteen = {4, 0, 13, 12, 3};  // 10S 6S; then 10H 9D for the computer
  QTest::newRow("a take at 16, where the pass is better")
      << sixteen << "tt" << QString::fromUtf8("Лучше было перевести ход: 31,1% против 19,2%")
      << false;
  QTest::newRow("a pass at 16, the better move")
      << sixteen << "tp" << QString::fromUtf8("Верно: перевести ход — 31,1% против 19,2%") << false;
  QTest::newRow("a take at 5, the better move")
      << QList<int>{5, 15, 0} << "tt" << QString::fromUtf8("Верно: взять — 34,9% против 0,0%")
      << false;
  QTest::newRow("a pass at 5, where the take is better")
      << QList<int>{5, 15, 13, 12} << "tp"
      << QString::fromUtf8("Лучше было взять: 34,9% против 0,0%") << false;
  // 6S 7S JS, 15: the take wins less often than the pass (22.9% against 23.1%) but ties where
  // the pass loses, and has the larger edge; the computer then draws 10H 9H.
  const QList<int> fifteen = {0, 1, 5, 13, 12};
  QTest::newRow("a pass at 15, where the take is better by its losses")
      << fifteen << "ttp" << QString::fromUtf8("Лучше было взять: поражений 71,9% против 76,9%")
      << false;
  QTest::newRow("a take at 15, the better move by its losses")
      << QList<int>{0, 1, 5, 2, 13, 12} << "ttt"
      << QString::fromUtf8("Верно: взять — поражений 71,9% против 76,9%") << false;
  QTest::newRow("in English, by the losses")
      << fifteen << "ttp" << QStringLiteral("Better to take: 71.9% losses against 76.9%") << true;
  QTest::newRow("in English, with its decimal point")
      << sixteen << "tt" << QStringLiteral("Better to pass: 31.1% against 19.2%") << true;
  QTest::newRow("no word on the first take, where no pass is open")
      << sixteen << "t" << QString() << false;
}

void HintTest::trainerSaysEachDecision() {
  QFETCH(QList<int>, deck);
  QFETCH(QString, clicks);
  QFETCH(QString, verdict);
  QFETCH(bool, english);
  BoxDismisser boxes;
  if (english) {
    QVERIFY(zufta::window::InstallLanguage(zufta::window::Language::English));
  }
  ShownWindow s;
  TMainWindow& w = *s.window;
  QVERIFY(!w.TR->Checked());  // off by default
  ClickOption(w, w.TR);
  QVERIFY(w.TR->Checked());
  s.Stack(std::vector<Card>(deck.begin(), deck.end()));
  for (const QChar click : clicks) {
    QTest::mouseClick(click == 't' ? w.TC : w.NM, Qt::LeftButton);
  }
  if (english) {
    QVERIFY(zufta::window::InstallLanguage(zufta::window::Language::Russian));
  }
  QCOMPARE(w.InfoBar->currentMessage(), verdict);
  // Heard as the cards are, before the cards the move deals.
  QStringList heard;
  for (const QWidget* notice : w.Readers().Notices()) {
    heard << notice->accessibleName();
  }
  // One verdict a decision, the last one this decision's; nothing with a number else.
  QStringList verdicts;
  for (const QString& said : heard) {
    if (said.contains(QLatin1Char('%'))) {
      verdicts << said;
    }
  }
  QCOMPARE(verdicts.size(), clicks.size() - 1);
  if (!verdict.isEmpty()) {
    QCOMPARE(verdicts.last(), verdict);
  }
}

// A tour of the journal dealt again: the same cards, marked as practice in the status bar from its
// deal to the next tour, the trainer's word beside the mark, the practice said again at its
// outcome; no number changes, on the screen either; then the run goes on with the tour it had
// dealt, and shows what it had counted.
void HintTest::aReplayedDealIsPracticeCountedNowhere_data() {
  QTest::addColumn<bool>("messages");
  QTest::newRow("the outcome in a box") << true;
  QTest::newRow("the outcome heard") << false;
}

void HintTest::aReplayedDealIsPracticeCountedNowhere() {
  QFETCH(bool, messages);
  BoxDismisser boxes;
  ShownWindow s;
  TMainWindow& w = *s.window;
  w.SM->SetChecked(messages);
  zufta::TourRecord tour;
  tour.seed = 41;
  tour.draws = 7;           // 6H AS against 7D 10D 8D, as zufta-sim trace --deal 41-7 deals it
  s.Stack({4, 0, 13, 12});  // the run's tour: 10S 6S, then 10H 9D: the computer wins, 19 to 16
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QVERIFY(!w.Replay(tour));  // not in the middle of a tour
  QTest::mouseClick(w.NM, Qt::LeftButton);
  const zufta::GameState counted = s.State();
  QCOMPARE(counted.ComputerWinsCount, 1);
  // The labels show the win from the next tour on; a practice is no next tour.
  const QStringList shown = {w.TP->text(), w.YW->text(), w.CW->text()};
  QCOMPARE(shown, QStringList({"1", "0", "0"}));
  ClickOption(w, w.TR);  // the trainer for the practice
  QVERIFY(w.Replay(tour));
  const QString mark = QString::fromUtf8("Повтор раздачи 41-7, не в счёт");
  QCOMPARE(w.InfoBar->Text(), mark);
  QCOMPARE(w.Readers().Last(), mark);
  QCOMPARE(AccessibleName(w.InfoBar), mark);
  QCOMPARE(QStringList({w.TP->text(), w.YW->text(), w.CW->text()}), shown);
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QCOMPARE(s.State().player.count, 2);
  QCOMPARE(s.State().player.cards[0], 9);  // 6H
  QCOMPARE(s.State().player.cards[1], 8);  // AS
  QTest::mouseClick(w.NM, Qt::LeftButton);
  QCOMPARE(s.State().computer.count, 3);
  QCOMPARE(s.State().outcome, zufta::Outcome::PlayerWon);  // 17 against 25
  // The trainer's word on the pass at 17, beside the mark.
  QVERIFY2(w.InfoBar->Text().startsWith(
               QString::fromUtf8("Повтор, не в счёт · Верно: перевести ход — ")),
           qPrintable(w.InfoBar->Text()));
  const QString said_again = QString::fromUtf8(
      "Повтор раздачи 41-7 не в счёт: ни ваша статистика, ни общие числа не изменились.");
  if (messages) {
    // The run's own outcome in its words alone; the practice's with the practice said again.
    QCOMPARE(int(boxes.seen.size()), 2);
    QCOMPARE(boxes.seen[0].text, QString::fromUtf8("Увы, но вы проиграли!"));
    QCOMPARE(boxes.seen[1].text, QString::fromUtf8("Поздравляем, вы победили!\n\n") + said_again);
  } else {
    QVERIFY(boxes.seen.empty());
    QCOMPARE(w.Readers().Last(), QString::fromUtf8("Поздравляем, вы победили! ") + said_again);
  }
  QCOMPARE(s.State().ToursCount, counted.ToursCount);
  QCOMPARE(s.State().PlayerWins, counted.PlayerWins);
  QCOMPARE(s.State().ComputerWinsCount, counted.ComputerWinsCount);
  QCOMPARE(QStringList({w.TP->text(), w.YW->text(), w.CW->text()}), shown);
  QTest::mouseClick(w.NT, Qt::LeftButton);  // the run's own next tour
  QVERIFY(!s.State().practice);
  QCOMPARE(QStringList({w.TP->text(), w.YW->text(), w.CW->text()}), QStringList({"2", "0", "1"}));
  QVERIFY(!w.InfoBar->Text().contains(QString::fromUtf8("Повтор")));
}

int main(int argc, char** argv) {
  return zufta::testing::RunWindowTests<HintTest>(argc, argv);
}

#include "hint_test.moc"
