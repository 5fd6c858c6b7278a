// SPDX-License-Identifier: GPL-3.0-or-later
// The real window in each language: the English texts, and a layout in which nothing is cut off
// or overlaps, whatever the counters hold.
#include <QAccessible>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include "language.h"
#include "window_fixture.h"

using zufta::testing::BoxDismisser;
using zufta::testing::ShownWindow;
using zufta::window::InstallLanguage;
using zufta::window::Language;
using zufta::window::TMainWindow;

Q_DECLARE_METATYPE(Language)

class LanguageWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { InstallLanguage(Language::Russian); }
  void englishWindowMenusBoxesAndRules();
  void nothingIsCutOffOrOverlaps_data();
  void nothingIsCutOffOrOverlaps();
};

namespace {

QString AccessibleName(QObject* object) {
  return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

}  // namespace

void LanguageWindowTest::englishWindowMenusBoxesAndRules() {
  QVERIFY(InstallLanguage(Language::English));
  BoxDismisser boxes;
  ShownWindow s;
  TMainWindow& w = *s.window;
  QCOMPARE(w.windowTitle(), QStringLiteral("Card game \"Zufta\""));
  QCOMPARE(w.N1->title(), QStringLiteral("Game"));
  QCOMPARE(w.N7->title(), QStringLiteral("Options"));
  QCOMPARE(w.N2->title(), QStringLiteral("Help"));
  QCOMPARE(w.EX->text(), QStringLiteral("Exit"));
  QCOMPARE(w.AMC->text(), QStringLiteral("Pass the move automatically"));
  QCOMPARE(w.TC->text(), QStringLiteral("Take a card"));
  QCOMPARE(w.NM->text(), QStringLiteral("Pass the move"));
  QCOMPARE(w.NT->text(), QStringLiteral("Next tour"));
  QCOMPARE(w.TTP->text(), QStringLiteral("Tours played:"));
  QCOMPARE(AccessibleName(w.TP), QStringLiteral("Tours played: 1"));
  QCOMPARE(AccessibleName(w.CL), QStringLiteral("Deck: 6 cards face down"));
  QCOMPARE(AccessibleName(w.Client()),
           QStringLiteral("You: no cards, 0 points. Computer: no cards, 0 points."));

  s.Stack({8, 31, 7, 15, 4, 17});  // 21 against 28: won, the move passing by itself
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QCOMPARE(AccessibleName(w.Client()),
           QStringLiteral("You: ace of spades, ten of clubs, 21 points. Computer: king of spades, "
                          "queen of hearts, ten of spades, ace of hearts, 28 points."));
  // A message box gives the keyboard back once the window system has handled it.
  QVERIFY(QTest::qWaitForWindowActive(&w, 20000));
  QCOMPARE(int(boxes.seen.size()), 1);
  QCOMPARE(boxes.seen[0].text, QStringLiteral("Congratulations, you have won!"));
  QCOMPARE(boxes.seen[0].caption, QStringLiteral("Result"));
  w.N3->trigger();
  QCOMPARE(boxes.seen.back().text,
           QStringLiteral("The author of this program - Veldar\r\nVersion - " ZUFTA_VERSION));
  QCOMPARE(boxes.seen.back().caption, QStringLiteral("About"));

  w.SM->trigger();
  QTest::mouseClick(w.NT, Qt::LeftButton);
  s.Stack({8, 0, 9});  // one ace and a six: 17, then the computer's three
  w.AMC->trigger();
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QCOMPARE(w.Readers().Last(), QStringLiteral("You: six of spades, 17 points."));

  QVERIFY(QTest::qWaitForWindowActive(&w, 20000));
  QTest::keyClick(&w, Qt::Key_F1);
  QVERIFY(w.Rules() != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(w.Rules(), 20000));
  QCOMPARE(w.Rules()->windowTitle(), QStringLiteral("Rules of the game"));
  const QString rules = w.Rules()->Text()->toPlainText();
  QVERIFY(rules.contains(QStringLiteral("ace: always 11.")));
  QVERIFY(rules.contains(QStringLiteral("“Pass the move automatically” (on at first)")));
  QVERIFY(!rules.contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]"))));
}

// Each row: the language, the tours count as a store may hold it, and the wins. A win count
// has a column of its own, 45 pixels wide: four digits fit between its lines.
void LanguageWindowTest::nothingIsCutOffOrOverlaps_data() {
  QTest::addColumn<Language>("language");
  QTest::addColumn<int>("tours");
  QTest::addColumn<int>("wins");
  for (Language language : {Language::Russian, Language::English}) {
    const char* name = language == Language::Russian ? "Russian" : "English";
    for (int tours : {7, 42, 196, 52413, INT32_MAX}) {
      QTest::addRow("%s, %d tours", name, tours) << language << tours << std::min(tours, 9999);
    }
  }
}

void LanguageWindowTest::nothingIsCutOffOrOverlaps() {
  QFETCH(Language, language);
  QFETCH(int, tours);
  QFETCH(int, wins);
  QVERIFY(InstallLanguage(language));
  ShownWindow s;
  TMainWindow& w = *s.window;
  s.window->Engine().State().ToursCount = tours;
  s.window->Engine().State().PlayerWins = wins;
  s.window->Engine().State().ComputerWinsCount = wins / 2;
  w.UpdateLabels(s.State());
  const QRect client = w.Client()->rect();
  const QRect panel = w.Info->geometry().adjusted(1, 1, -1, -1);
  QList<QWidget*> texts{w.Label1, w.Label2, w.CL, w.TC, w.NM, w.NT};
  const QList<QWidget*> in_panel{w.UScores, w.CScores, w.YS, w.CS,  w.L1,
                                 w.L2,      w.YW,      w.CW, w.TTP, w.TP};
  texts << in_panel;
  for (QWidget* text : texts) {
    QVERIFY2(client.contains(text->geometry()), qPrintable(text->accessibleName()));
  }
  for (QWidget* text : in_panel) {
    QVERIFY2(panel.contains(text->geometry()), qPrintable(text->accessibleName()));
  }
  for (int i = 0; i < texts.size(); ++i) {
    for (int j = i + 1; j < texts.size(); ++j) {
      QVERIFY2(!texts[i]->geometry().intersects(texts[j]->geometry()),
               qPrintable(texts[i]->accessibleName() + " / " + texts[j]->accessibleName()));
    }
  }
  // Captions clear of the lines; a button wide enough for its caption.
  for (QWidget* caption : {w.UScores, w.CScores, w.L1, w.L2, w.TTP}) {
    for (QWidget* line : {w.VL1, w.VL2, w.VL3, w.VL4}) {
      QVERIFY(!caption->geometry().intersects(line->geometry()));
    }
  }
  for (QPushButton* button : {w.TC, w.NM, w.NT}) {
    QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
  }
  // The tours count shows whole: its label is as wide as its text.
  QCOMPARE(w.TP->text(), QString::number(tours));
  QCOMPARE(w.TP->width(), QFontMetrics(w.TP->font()).horizontalAdvance(w.TP->text()));
}

int main(int argc, char** argv) {
  return zufta::testing::RunWindowTests<LanguageWindowTest>(argc, argv);
}

#include "language_window_test.moc"
