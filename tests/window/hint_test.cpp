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
      << QString::fromUtf8("Взять: 10% побед, 88% поражений · Пас: 53% побед — лучше пасовать");
  QTest::newRow("five: better to take")
      << QList<int>{5, 15} << true << true << "t"
      << QString::fromUtf8("Взять: 35% побед, 59% поражений · Пас: 0% побед — лучше взять");
  QTest::newRow("twenty-one without the automatic pass: the pass alone")
      << QList<int>{8, 13} << true << false << "t"
      << QString::fromUtf8("Пас: 84% побед, 1% поражений");
  QTest::newRow("a refused take leaves it") << QList<int>{8, 13} << true << false << "tt"
                                            << QString::fromUtf8("Пас: 84% побед, 1% поражений");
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

void HintTest::checkMarkChangesTheHintAtOnceAndScreenReadersHearIt() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  s.Stack({13, 3});
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QCOMPARE(w.InfoBar->Text(), QString());
  auto* standing = w.InfoBar->findChild<QLabel*>();
  QVERIFY(standing != nullptr);
  ClickOption(w, w.SH);
  const QString hint =
      QString::fromUtf8("Взять: 10% побед, 88% поражений · Пас: 53% побед — лучше пасовать");
  QCOMPARE(w.InfoBar->Text(), hint);
  QCOMPARE(AccessibleName(standing), hint);
  ClickOption(w, w.SH);
  QVERIFY(!w.SH->Checked());
  QCOMPARE(w.InfoBar->Text(), QString());
  QCOMPARE(AccessibleName(standing), QString::fromUtf8("Строка состояния"));
}

void HintTest::passingNoticeCoversTheHintThenGivesWay() {
  ShownWindow s;
  TMainWindow& w = *s.window;
  ClickOption(w, w.SH);
  const QString notice = QString::fromUtf8("Статистику сохранить не удалось");
  w.InfoBar->ShowNotice(notice, 50);
  QCOMPARE(w.InfoBar->Text(), notice);
  QCOMPARE(w.InfoBar->StandingText(), kTour);
  QTRY_COMPARE_WITH_TIMEOUT(w.InfoBar->Text(), kTour, 20000);
}

int main(int argc, char** argv) {
  return zufta::testing::RunWindowTests<HintTest>(argc, argv);
}

#include "hint_test.moc"
