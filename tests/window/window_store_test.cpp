// The real window over a store in a temporary folder: what one run leaves, the next finds.
#include <QStyleFactory>
#include <QTest>
#include <QWindow>

#include "application.h"
#include "store_test_support.h"
#include "window_fixture.h"

using zufta::store::testing::RegText;
using zufta::store::testing::TempRoot;
using zufta::testing::BoxDismisser;
using zufta::window::TMainWindow;
using StoredWindow = zufta::testing::Shown<>;

class WindowStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void countersAndOptionsComeBackAfterARestart();
  void storedValuesShowAtStartUp();
  void unreadableFileStartsCleanAndIsKeptAside();
  void unwritableRootStillCloses();
  void hintsComeBackOnAndAKeyWithoutThemReadsThemOff();
  void everyWayOfLeavingSaves_data();
  void everyWayOfLeavingSaves();
};

void WindowStoreTest::countersAndOptionsComeBackAfterARestart() {
  TempRoot root;
  QVERIFY(root.valid());
  {
    StoredWindow first(&root.Registry());
    TMainWindow& w = *first.window;
    QCOMPARE(w.TP->text(), QStringLiteral("1"));
    w.SM->trigger();
    w.ATC->trigger();
    w.ATC->trigger();
    w.AMC->trigger();
    zufta::testing::StackDeck(w.Engine().Random(), {0, 3, 4, 9, 4, 13, 0, 9, 1, 7});
    QTest::mouseClick(w.TC, Qt::LeftButton);  // 15 against 16: lost
    QTest::mouseClick(w.NM, Qt::LeftButton);
    QTest::mouseClick(w.NT, Qt::LeftButton);
    QTest::mouseClick(w.TC, Qt::LeftButton);  // 20 against 12, 19, 23: won
    QTest::mouseClick(w.NM, Qt::LeftButton);
    QTest::mouseClick(w.NT, Qt::LeftButton);
    QTest::mouseClick(w.TC, Qt::LeftButton);  // the third tour, left unfinished
    QCOMPARE(w.TP->text(), QStringLiteral("3"));
    first.CloseByTheCloseBox();
  }
  const std::string saved = zufta::store::testing::ReadBytes(root.KeyFile());
  QVERIFY(saved.find("\"ToursPlayed\"=dword:00000003") != std::string::npos);
  QVERIFY(saved.find("\"Auto Move Change\"=dword:00000000") != std::string::npos);
  QVERIFY(saved.find("\"Show Messages\"=dword:00000000") != std::string::npos);
  {
    StoredWindow second(&root.Registry());
    TMainWindow& w = *second.window;
    QCOMPARE(w.TP->text(), QStringLiteral("3"));  // goes on from where it stopped
    QCOMPARE(w.YW->text(), QStringLiteral("1"));
    QCOMPARE(w.CW->text(), QStringLiteral("1"));
    QVERIFY(!w.AMC->Checked());
    QVERIFY(!w.ATC->Checked());
    QVERIFY(!w.SM->Checked());
    QVERIFY(w.TC->isEnabled());
    QVERIFY(!w.NM->isEnabled());
    QVERIFY(!w.NT->isEnabled());
    second.CloseByTheCloseBox();  // closing at once stores the same count again
  }
  QVERIFY(zufta::store::testing::ReadBytes(root.KeyFile()).find("dword:00000003") !=
          std::string::npos);
}

void WindowStoreTest::storedValuesShowAtStartUp() {
  TempRoot root;
  root.PutKeyFile(
      RegText("\"ToursPlayed\"=dword:00000000\n\"YourWins\"=dword:ffffffff\n"
              "\"Auto Move Change\"=dword:00000007\n\"Auto Tour Change\"=hex:01,00,00,00\n"
              "\"Show Messages\"=dword:00000000\n"));
  StoredWindow s(&root.Registry());
  TMainWindow& w = *s.window;
  QCOMPARE(w.TP->text(), QStringLiteral("0"));
  QCOMPARE(w.YW->text(), QStringLiteral("-1"));
  QCOMPARE(w.CW->text(), QStringLiteral("0"));
  QVERIFY(w.AMC->Checked());
  QVERIFY(w.ATC->Checked());
  QVERIFY(!w.SM->Checked());
  s.CloseByTheCloseBox();
  const std::string saved = zufta::store::testing::ReadBytes(root.KeyFile());
  QVERIFY(saved.find("\"Auto Move Change\"=dword:00000001") != std::string::npos);
  QVERIFY(saved.find("\"ComputerWins\"=dword:00000000") != std::string::npos);
}

void WindowStoreTest::unreadableFileStartsCleanAndIsKeptAside() {
  TempRoot root;
  root.PutKeyFile("\x01\x02 this is not a key file \xff");
  {
    StoredWindow s(&root.Registry());
    QCOMPARE(s.window->TP->text(), QStringLiteral("1"));
    QVERIFY(s.window->AMC->Checked());
    s.CloseByTheCloseBox();
  }
  QCOMPARE(zufta::store::testing::ReadBytes(root.Beside(".bad")),
           std::string("\x01\x02 this is not a key file \xff"));
  QVERIFY(zufta::store::testing::ReadBytes(root.KeyFile()).find("\"ToursPlayed\"=dword:00000001") !=
          std::string::npos);
}

void WindowStoreTest::unwritableRootStillCloses() {
  // Even root cannot make a folder under a regular file.
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("plain-file")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  zufta::store::FileRegistry registry(dir.filePath(QStringLiteral("plain-file/root")));
  StoredWindow s(&registry);
  QCOMPARE(s.window->TP->text(), QStringLiteral("1"));
  s.CloseByTheCloseBox();
  QVERIFY(!s.window->isVisible());
}

void WindowStoreTest::hintsComeBackOnAndAKeyWithoutThemReadsThemOff() {
  TempRoot root;
  // A key written before the hints: the six values alone.
  root.PutKeyFile(
      RegText("\"ToursPlayed\"=dword:00000004\n\"YourWins\"=dword:00000001\n"
              "\"ComputerWins\"=dword:00000002\n\"Auto Move Change\"=dword:00000001\n"
              "\"Auto Tour Change\"=dword:00000000\n\"Show Messages\"=dword:00000001\n"));
  {
    StoredWindow first(&root.Registry());
    TMainWindow& w = *first.window;
    QVERIFY(!w.SH->Checked());
    QCOMPARE(w.InfoBar->Text(), QString());
    w.SH->trigger();
    QVERIFY(!w.InfoBar->Text().isEmpty());
    first.CloseByTheCloseBox();
  }
  const std::string saved = zufta::store::testing::ReadBytes(root.KeyFile());
  QVERIFY(saved.find("\"Show Messages\"=dword:00000001\n\"Show Hints\"=dword:00000001") !=
          std::string::npos);
  QVERIFY(saved.find("\"ToursPlayed\"=dword:00000004") != std::string::npos);
  StoredWindow second(&root.Registry());
  QVERIFY(second.window->SH->Checked());
  QCOMPARE(second.window->InfoBar->Text(),
           QString::fromUtf8("Лучшая игра в туре: 40% побед, 52% поражений"));
  second.CloseByTheCloseBox();
}

void WindowStoreTest::everyWayOfLeavingSaves_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Ctrl+X") << int(Qt::Key_X);
  QTest::newRow("Ctrl+Q, the desktop's quit key") << int(Qt::Key_Q);
}

void WindowStoreTest::everyWayOfLeavingSaves() {
  QFETCH(int, key);
  TempRoot root;
  root.PutKeyFile(RegText("\"ToursPlayed\"=dword:00000029\n"));
  StoredWindow s(&root.Registry());
  s.window->ATC->trigger();
  QTest::keyClick(s.window.get(), static_cast<Qt::Key>(key), Qt::ControlModifier);
  QVERIFY(!s.window->isVisible());
  const std::string saved = zufta::store::testing::ReadBytes(root.KeyFile());
  QVERIFY(saved.find("\"ToursPlayed\"=dword:00000029") != std::string::npos);
  QVERIFY(saved.find("\"Auto Tour Change\"=dword:00000001") != std::string::npos);
}

int main(int argc, char** argv) {
  return zufta::testing::RunWindowTests<WindowStoreTest>(argc, argv);
}

#include "window_store_test.moc"
