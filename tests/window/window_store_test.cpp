// SPDX-License-Identifier: GPL-3.0-or-later
// The real window over a store in a temporary folder: what one run leaves, the next finds.
#include <QMouseEvent>
#include <QStyleFactory>
#include <QTest>
#include <QWindow>
#include <chrono>

#include "application.h"
#include "store_test_support.h"
#include "window_fixture.h"

using zufta::store::FileRegistry;
using zufta::store::testing::ReadBytes;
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
  void decidedTourIsOnDiskBeforeAnyClose_data();
  void decidedTourIsOnDiskBeforeAnyClose();
  void failedSaveDuringPlayIsSaidInTheStatusBar();
  void ownFileTakesTheSaveAndTheBarSaysSoOnce();
  void inputQueuedBehindTheCloseDoesNothing();
  void messageBoxesBelongToTheMainWindow();
};

namespace {

// The first tour is lost, 15 against 16; the second won, 20 against 12, 19, 23.
const std::vector<zufta::Card> kLostThenWon = {0, 3, 4, 9, 4, 13, 0, 9, 1, 7};

bool Holds(const std::filesystem::path& file, const char* line) {
  return ReadBytes(file).find(line) != std::string::npos;
}

// Holds the key's lock, as a copy of the game stopped in the middle of a save would.
struct HeldKey {
  explicit HeldKey(TempRoot& root)
      : key(zufta::store::testing::CreateKey(root.Registry())),
        impatient(QString::fromStdString(root.Root().string()), std::chrono::milliseconds(20)) {}
  std::unique_ptr<zufta::store::Key> key;
  FileRegistry impatient;  // a registry of the window that gives up on the lock at once
};

void PlayATour(TMainWindow& w) {
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QTest::mouseClick(w.NM, Qt::LeftButton);
}

void PostClick(QWidget* widget) {
  const QPointF at = QRectF(widget->rect()).center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QCoreApplication::postEvent(
        widget, new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier));
  }
}

}  // namespace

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
    // Said at once, not at the first save: what was kept, and that the numbers start again.
    QTRY_COMPARE(s.window->InfoBar->Text(),
                 QString::fromUtf8("Статистика не прочитана: файл отложен как "
                                   "Statistic.reg.bad, счёт начат заново"));
    QCOMPARE(zufta::store::testing::ReadBytes(root.Beside(".bad")),
             std::string("\x01\x02 this is not a key file \xff"));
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

void WindowStoreTest::decidedTourIsOnDiskBeforeAnyClose_data() {
  QTest::addColumn<bool>("next_tour_by_itself");
  QTest::newRow("next tour by hand") << false;
  QTest::newRow("next tour by itself, saved before the pause") << true;
}

void WindowStoreTest::decidedTourIsOnDiskBeforeAnyClose() {
  QFETCH(bool, next_tour_by_itself);
  TempRoot root;
  QVERIFY(root.valid());
  BoxDismisser boxes;
  StoredWindow first(&root.Registry());
  TMainWindow& w = *first.window;
  if (next_tour_by_itself) {
    w.ATC->trigger();
  }
  std::string at_pause;
  first.platform.at_pause = [&](std::int32_t ms) {
    if (ms == 1000) {
      at_pause = ReadBytes(root.KeyFile());
    }
  };
  first.Stack(kLostThenWon);
  // On disk before the box shows: the lost tour, and the next tour's number taken.
  std::string at_box;
  boxes.on_box = [&] { at_box = ReadBytes(root.KeyFile()); };
  PlayATour(w);
  QCOMPARE(int(boxes.seen.size()), 1);
  QVERIFY(at_box.find("\"ToursPlayed\"=dword:00000002") != std::string::npos);
  QVERIFY(at_box.find("\"ComputerWins\"=dword:00000001") != std::string::npos);
  QVERIFY(Holds(root.KeyFile(), "\"ToursPlayed\"=dword:00000002"));
  if (next_tour_by_itself) {
    QVERIFY(at_pause.find("\"ComputerWins\"=dword:00000001") != std::string::npos);
    QCOMPARE(w.TP->text(), QStringLiteral("2"));
  }
  QVERIFY(w.InfoBar->Text().isEmpty());
  // A copy started now, as after a kill of this one, deals a tour of its own.
  StoredWindow after_kill(&root.Registry());
  QCOMPARE(after_kill.window->TP->text(), QStringLiteral("2"));
  QCOMPARE(after_kill.window->CW->text(), QStringLiteral("1"));
  QCOMPARE(after_kill.window->ATC->Checked(), next_tour_by_itself);
}

void WindowStoreTest::failedSaveDuringPlayIsSaidInTheStatusBar() {
  TempRoot root;
  QVERIFY(root.valid());
  HeldKey held(root);
  QVERIFY(held.key != nullptr);
  StoredWindow s(&held.impatient);
  s.window->SM->trigger();
  PlayATour(*s.window);
  QCOMPARE(s.window->InfoBar->Text(),
           QString::fromUtf8("Статистика не сохранена: файл занят другой копией игры"));
  QVERIFY(s.window->InfoBar->StandingText().isEmpty());
  QVERIFY(!std::filesystem::exists(root.KeyFile()));
}

void WindowStoreTest::ownFileTakesTheSaveAndTheBarSaysSoOnce() {
  TempRoot root;
  QVERIFY(root.valid());
  root.PutKeyFile(RegText("\"ToursPlayed\"=dword:00000001\n"));
  HeldKey held(root);
  QTemporaryDir home;
  FileRegistry own(home.filePath(QStringLiteral("zufta")), FileRegistry::kLockWait,
                   FileRegistry::Kind::kOwn);
  const std::filesystem::path own_file =
      home.filePath(QStringLiteral("zufta/Statistic.reg")).toStdString();
  {
    zufta::testing::Shown<> s(&held.impatient, &own);
    TMainWindow& w = *s.window;
    w.SM->trigger();
    PlayATour(w);
    QCOMPARE(w.InfoBar->Text(), QString::fromUtf8("Статистика сохранена только для вас: файл "
                                                  "занят другой копией игры"));
    QVERIFY(Holds(own_file, "\"ToursPlayed\"=dword:00000002"));
    QVERIFY(Holds(own_file, "\"Pending ToursPlayed\"=dword:00000001"));
    w.InfoBar->clearMessage();
    QTest::mouseClick(w.NT, Qt::LeftButton);
    PlayATour(w);
    QVERIFY(Holds(own_file, "\"ToursPlayed\"=dword:00000003"));
    QVERIFY(Holds(own_file, "\"Pending ToursPlayed\"=dword:00000002"));
    QVERIFY2(w.InfoBar->Text().isEmpty(), qPrintable(w.InfoBar->Text()));
    s.CloseByTheCloseBox();
  }
  // The player's own numbers go on; once the machine-wide key takes a save, the own file goes.
  held.key.reset();
  zufta::testing::Shown<> next(&root.Registry(), &own);
  QCOMPARE(next.window->TP->text(), QStringLiteral("3"));
  QVERIFY(!next.window->SM->Checked());
  PlayATour(*next.window);
  // Three decided tours (two kept by the own file, one now) and the next tour's number.
  QVERIFY(Holds(root.KeyFile(), "\"ToursPlayed\"=dword:00000004"));
  QVERIFY(!std::filesystem::exists(own_file));
}

void WindowStoreTest::inputQueuedBehindTheCloseDoesNothing() {
  TempRoot root;
  QVERIFY(root.valid());
  BoxDismisser boxes;
  StoredWindow s(&root.Registry());
  TMainWindow& w = *s.window;
  // Clicks the player made before Ctrl+X, still queued when it closes the window.
  PostClick(w.TC);
  PostClick(w.NM);
  QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier);
  QVERIFY(!w.isVisible());
  const std::string saved = ReadBytes(root.KeyFile());
  QApplication::processEvents();
  QTest::qWait(20);
  QCOMPARE(s.State().player.count, 0);
  QCOMPARE(int(boxes.seen.size()), 0);
  QCOMPARE(ReadBytes(root.KeyFile()), saved);
  QVERIFY(!w.TC->isEnabled() && !w.TCM->isEnabled() && !w.EX->isEnabled());
  w.N3->trigger();
  QCOMPARE(int(boxes.seen.size()), 0);
}

void WindowStoreTest::messageBoxesBelongToTheMainWindow() {
  BoxDismisser boxes;
  StoredWindow s;
  QWidget* owner = nullptr;
  boxes.on_box = [&] { owner = QApplication::activeModalWidget()->parentWidget(); };
  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  s.window->N3->trigger();
  QCOMPARE(int(boxes.seen.size()), 1);
  QCOMPARE(owner, static_cast<QWidget*>(s.window.get()));
}

int main(int argc, char** argv) {
  return zufta::testing::RunWindowTests<WindowStoreTest>(argc, argv);
}

#include "window_store_test.moc"
