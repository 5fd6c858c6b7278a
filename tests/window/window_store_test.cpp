// SPDX-License-Identifier: GPL-3.0-or-later
// The real window over a store in a temporary folder: what one run leaves, the next finds; each
// decided tour in the journal before its outcome shows, and folded into the machine-wide file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include "file_store.h"
#include "stored_window.h"
#include "system_store.h"
#include "window_fixture.h"

using zufta::testing::BoxDismisser;
using zufta::testing::Holds;
using zufta::testing::PlayATour;
using zufta::testing::ReadBytes;
using zufta::testing::RefusingStore;
using zufta::testing::RegText;
using zufta::testing::WriteBytes;
using zufta::window::TMainWindow;
using StoredWindow = zufta::testing::Shown<>;

// Qt Test runs each private slot as a test function, in the order declared here. A slot whose name
// ends in _data only fills a table of rows; the slot of the same name without it reads those rows
// with QFETCH and runs once per row.
class WindowStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void countersAndOptionsComeBackAfterARestart();
  void storedValuesShowAtStartUp();
  void unreadableFileStartsCleanAndIsKeptAside();
  void unwritableRootStillCloses();
  void hintsComeBackOnAndAKeyWithoutThemReadsThemOff();
  void everyWayOfLeavingKeepsTheOptions_data();
  void everyWayOfLeavingKeepsTheOptions();
  void decidedTourIsInTheJournalBeforeItsBox_data();
  void decidedTourIsInTheJournalBeforeItsBox();
  void aHeldLockNeitherHoldsUpTheWindowNorLosesATour();
  void aCloseWaitsForAFoldAndLosesNothingWhenItGivesUp();
  void aPlayerWhoMayNotWriteTheSharedFileKeepsTheirOwn();
  void anOldOwnFileIsTakenOverOnce_data();
  void anOldOwnFileIsTakenOverOnce();
  void anUnwritableJournalCountsTheToursAllTheSame_data();
  void anUnwritableJournalCountsTheToursAllTheSame();
  void statisticsWindowFollowsThePlayReplaysAndResets();
  void inputQueuedBehindTheCloseDoesNothing();
  void messageBoxesBelongToTheMainWindow();
};

namespace {

// The store of a test, in a temporary folder: the machine-wide root and the player's own folder
// with the journal, as the game lays them out.
class TempStore {
 public:
  // Both stores use kStatisticKey: the shared one over Root() and the own one over Home(). The
  // journal lies in the own folder next to Statistic.reg, the same path JournalFile() returns, so
  // the two must be changed together.
  TempStore()
      : system_{
            std::make_unique<zufta::store::FileStore>(Root().string(), zufta::store::kStatisticKey,
                                                      zufta::store::FileStore::Kind::kShared),
            std::make_unique<zufta::store::FileStore>(Home().string(), zufta::store::kStatisticKey,
                                                      zufta::store::FileStore::Kind::kOwn),
            Home() / "Journal.txt"} {
    // Only the root is made here. The own folder is left for the stores or a test to make, so a
    // test can put something else in the journal's place first.
    std::filesystem::create_directories(Root());
  }

  // False when the temporary folder could not be made; tests that check it stop before any store
  // is touched.
  [[nodiscard]] bool valid() const { return dir_.isValid(); }
  [[nodiscard]] std::filesystem::path Root() const { return Dir() / "root"; }
  [[nodiscard]] std::filesystem::path Home() const { return Dir() / "home"; }
  // The file the shared store writes under Root(). Tests read it with Holds after a window has
  // settled, and HeldLock builds its lock name from it.
  [[nodiscard]] std::filesystem::path KeyFile() const {
    return Root() / "Software" / "Tarvik Software" / "Zufta" / "Statistic.reg";
  }
  [[nodiscard]] std::filesystem::path OwnFile() const { return Home() / "Statistic.reg"; }
  [[nodiscard]] std::filesystem::path JournalFile() const { return Home() / "Journal.txt"; }
  [[nodiscard]] zufta::store::SystemStore& System() { return system_; }

  // Raw bytes, written before a window is opened, so its first read finds them exactly as given.
  void PutKeyFile(std::string_view bytes) const { WriteBytes(KeyFile(), bytes); }
  void PutOwnFile(std::string_view bytes) const { WriteBytes(OwnFile(), bytes); }
  // The machine-wide store, or the player's own, refusing every write from now on.
  void RefuseMachine(std::errc why) {
    // The current store is moved into the wrapper, which then stands in its place. Tests call this
    // before opening a window, so the window only ever sees the refusing one. Reads still come
    // through, as the test that shows 5 after refusing bears out.
    system_.machine = std::make_unique<RefusingStore>(std::move(system_.machine), why);
  }
  void RefuseOwn(std::errc why) {
    system_.own = std::make_unique<zufta::testing::RefusingStore>(std::move(system_.own), why);
  }

 private:
  // The QTemporaryDir path is converted through toStdString, so it becomes a UTF-8 std::string
  // before it turns into a filesystem path.
  [[nodiscard]] std::filesystem::path Dir() const { return dir_.path().toStdString(); }

  // Must stay declared before system_. Members are built in declaration order, and the
  // constructor's Root() and Home() read this folder's path while building system_.
  QTemporaryDir dir_;
  // Owns both stores and the journal path, and windows get its address. Every test therefore
  // declares the TempStore before any window on it, so the store outlives them.
  zufta::store::SystemStore system_;
};

// The first tour is lost, 15 against 16; the second won, 20 against 12, 19, 23.
const std::vector<zufta::Card> kLostThenWon = {0, 3, 4, 9, 4, 13, 0, 9, 1, 7};

// The events are posted, not sent, so they wait in the queue until the event loop next runs. The
// press and release both land at the widget's centre, with the global position mapped from it.
// Qt's queue takes ownership of each heap-allocated event.
void PostClick(QWidget* widget) {
  const QPointF at = QRectF(widget->rect()).center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QCoreApplication::postEvent(
        widget, new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier));
  }
}

// The tour lines of the journal.
int Tours(const TempStore& store) {
  const std::string journal = ReadBytes(store.JournalFile());
  int tours = 0;
  // A match needs the newline before "tour ", so only tour lines after the first line of the
  // journal are counted. ++at steps past the newline just found, so the same match is not counted
  // twice. For example, "head\ntour a\ntour b\n" gives 2, and an empty journal gives 0.
  for (std::size_t at = 0; (at = journal.find("\ntour ", at)) != std::string::npos; ++at) {
    ++tours;
  }
  return tours;
}

// Holds the machine-wide key's lock, as a copy of the game stopped in the middle of a fold would.
class HeldLock {
 public:
  // The parent folders are made first, so O_CREAT can succeed even before the game has written
  // anything there. LOCK_NB makes flock fail at once instead of waiting. held_ is false if either
  // the open or the lock fails.
  explicit HeldLock(const TempStore& store) {
    const auto lock = store.KeyFile().string() + ".lock";
    std::filesystem::create_directories(store.KeyFile().parent_path());
    fd_ = open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0660);
    // flock belongs to this open file, so the lock lasts until close in Release. O_CLOEXEC keeps
    // the descriptor from passing to any child process.
    held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  // A copy would share fd_, and both destructors would close it.
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() { Release(); }
  [[nodiscard]] bool held() const { return held_; }
  // Closing the descriptor is what drops the lock. fd_ is reset to -1, so a second call, or the
  // destructor after an explicit Release, does nothing. held_ keeps saying whether the lock was
  // ever got.
  void Release() {
    if (fd_ >= 0) {
      close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace

// One window triggers ATC twice, which brings it back to where it started. It triggers AMC and SM
// once each, plays the lost and then the won tour of kLostThenWon, and deals a third tour without
// deciding it. A second window on the same store must then show the counts and options from the
// first run.
void WindowStoreTest::countersAndOptionsComeBackAfterARestart() {
  TempStore store;
  QVERIFY(store.valid());
  {
    StoredWindow first(&store.System());
    TMainWindow& w = *first.window;
    // A store with nothing in it shows "1" from the start.
    QCOMPARE(w.TP->text(), QStringLiteral("1"));
    w.SM->trigger();
    w.ATC->trigger();
    w.ATC->trigger();
    w.AMC->trigger();
    first.Stack(kLostThenWon);
    PlayATour(w);  // lost
    QTest::mouseClick(w.NT, Qt::LeftButton);
    PlayATour(w);  // won
    QTest::mouseClick(w.NT, Qt::LeftButton);
    QTest::mouseClick(w.TC, Qt::LeftButton);  // the third tour, left unfinished
    QCOMPARE(w.TP->text(), QStringLiteral("3"));
    // The checks on the key file come only after Settled holds.
    first.CloseByTheCloseBox();
    QVERIFY(first.Settled());
  }
  // Two decided tours and the one on the table.
  QVERIFY(Holds(store.KeyFile(), "\"ToursPlayed\"=dword:00000003"));
  QVERIFY(Holds(store.KeyFile(), "\"Auto Move Change\"=dword:00000000"));
  QVERIFY(Holds(store.KeyFile(), "\"Show Messages\"=dword:00000000"));
  // The third tour was never decided, so only two tour lines reach the journal, although the key
  // file counts 3.
  QCOMPARE(Tours(store), 2);
  {
    StoredWindow second(&store.System());
    TMainWindow& w = *second.window;
    QCOMPARE(w.TP->text(), QStringLiteral("3"));  // goes on from where it stopped
    QCOMPARE(w.YW->text(), QStringLiteral("1"));
    QCOMPARE(w.CW->text(), QStringLiteral("1"));
    QVERIFY(!w.AMC->Checked());
    QVERIFY(!w.ATC->Checked());
    QVERIFY(!w.SM->Checked());
    // The restarted window offers a fresh deal: only TC is enabled of the three.
    QVERIFY(w.TC->isEnabled() && !w.NM->isEnabled() && !w.NT->isEnabled());
    second.CloseByTheCloseBox();  // closing at once changes nothing
    QVERIFY(second.Settled());
  }
  // A run that plays nothing leaves the count at 3.
  QVERIFY(Holds(store.KeyFile(), "\"ToursPlayed\"=dword:00000003"));
}

// The stored values are shown as they are, not reset. YourWins ffffffff is shown as "-1", a signed
// 32-bit value. Auto Move Change 7 reads as checked and is written back as 1. The four-byte hex
// value of Auto Tour Change also reads as checked. The missing ComputerWins shows "0".
void WindowStoreTest::storedValuesShowAtStartUp() {
  TempStore store;
  store.PutKeyFile(
      RegText("\"ToursPlayed\"=dword:00000000\n\"YourWins\"=dword:ffffffff\n"
              "\"Auto Move Change\"=dword:00000007\n\"Auto Tour Change\"=hex:01,00,00,00\n"
              "\"Show Messages\"=dword:00000000\n"));
  StoredWindow s(&store.System());
  TMainWindow& w = *s.window;
  QCOMPARE(w.TP->text(), QStringLiteral("0"));
  QCOMPARE(w.YW->text(), QStringLiteral("-1"));
  QCOMPARE(w.CW->text(), QStringLiteral("0"));
  QVERIFY(w.AMC->Checked());
  QVERIFY(w.ATC->Checked());
  QVERIFY(!w.SM->Checked());
  s.CloseByTheCloseBox();
  QVERIFY(s.Settled());
  QVERIFY(Holds(store.KeyFile(), "\"Auto Move Change\"=dword:00000001"));
  // YourWins goes back to the file unchanged, so no range is forced on it.
  QVERIFY(Holds(store.KeyFile(), "\"YourWins\"=dword:ffffffff"));
}

// Bytes that do not parse give a fresh start, with TP at "1" and AMC checked. The infobar says so
// without waiting for a tour. The old bytes are kept beside the key file with ".bad" added to the
// name, and a new key file is written.
void WindowStoreTest::unreadableFileStartsCleanAndIsKeptAside() {
  TempStore store;
  const std::string garbage = "\x01\x02 this is not a key file \xff";
  store.PutKeyFile(garbage);
  {
    StoredWindow s(&store.System());
    QCOMPARE(s.window->TP->text(), QStringLiteral("1"));
    QVERIFY(s.window->AMC->Checked());
    // Said at once, not at the first tour: what was kept, and that the numbers start again.
    QTRY_COMPARE_WITH_TIMEOUT(s.window->InfoBar->Text(),
                              QString::fromUtf8("Статистика не прочитана: файл отложен как "
                                                "Statistic.reg.bad, счёт начат заново"),
                              20000);
    s.CloseByTheCloseBox();
    QVERIFY(s.Settled());
  }
  // A byte-for-byte match: the bad file is kept aside exactly as it was, not rewritten.
  QCOMPARE(ReadBytes(store.KeyFile().string() + ".bad"), garbage);
  QVERIFY(Holds(store.KeyFile(), "\"ToursPlayed\"=dword:00000001"));
}

void WindowStoreTest::unwritableRootStillCloses() {
  // Even root cannot make a folder under a regular file.
  QTemporaryDir dir;
  // An empty regular file stands where both folders would go. Every path below it can be neither
  // made nor written, for the own store and the machine store alike.
  zufta::testing::WriteBytes(dir.filePath(QStringLiteral("plain-file")).toStdString(), "");
  zufta::store::SystemStore system =
      zufta::store::OpenSystemStore(dir.filePath(QStringLiteral("plain-file/home")).toStdString());
  system.machine = std::make_unique<zufta::store::FileStore>(
      dir.filePath(QStringLiteral("plain-file/root")).toStdString(), zufta::store::kStatisticKey,
      zufta::store::FileStore::Kind::kShared);
  // Reads fail too, yet the window starts with its defaults ("1"). It then plays a tour, and must
  // still settle and hide on close.
  StoredWindow s(&system);
  QCOMPARE(s.window->TP->text(), QStringLiteral("1"));
  s.window->SM->trigger();
  PlayATour(*s.window);
  s.CloseByTheCloseBox();
  QVERIFY(s.Settled());
  QVERIFY(!s.window->isVisible());
}

// A key file with no "Show Hints" value reads as hints off, with an empty infobar. Turning SH on
// shows a hint at once. On the next start it is on again and a hint shows at start up, while the
// stored count survives the rewrite.
void WindowStoreTest::hintsComeBackOnAndAKeyWithoutThemReadsThemOff() {
  TempStore store;
  // A key written before the hints: the six values alone.
  store.PutKeyFile(
      RegText("\"ToursPlayed\"=dword:00000004\n\"YourWins\"=dword:00000001\n"
              "\"ComputerWins\"=dword:00000002\n\"Auto Move Change\"=dword:00000001\n"
              "\"Auto Tour Change\"=dword:00000000\n\"Show Messages\"=dword:00000001\n"));
  {
    StoredWindow first(&store.System());
    TMainWindow& w = *first.window;
    QVERIFY(!w.SH->Checked());
    QCOMPARE(w.InfoBar->Text(), QString());
    w.SH->trigger();
    QVERIFY(!w.InfoBar->Text().isEmpty());
    first.CloseByTheCloseBox();
    QVERIFY(first.Settled());
  }
  // The two lines are matched as one string, so "Show Hints" must be written directly after "Show
  // Messages".
  QVERIFY(
      Holds(store.KeyFile(), "\"Show Messages\"=dword:00000001\n\"Show Hints\"=dword:00000001"));
  QVERIFY(Holds(store.KeyFile(), "\"ToursPlayed\"=dword:00000004"));
  StoredWindow second(&store.System());
  QVERIFY(second.window->SH->Checked());
  QCOMPARE(second.window->InfoBar->Text(),
           QString::fromUtf8("Лучшая игра в туре: 40% побед, 52% поражений"));
  second.CloseByTheCloseBox();
  QVERIFY(second.Settled());
}

// Each row is one key pressed with Ctrl.
void WindowStoreTest::everyWayOfLeavingKeepsTheOptions_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Ctrl+X") << int(Qt::Key_X);
  QTest::newRow("Ctrl+Q, the desktop's quit key") << int(Qt::Key_Q);
}

// Both keys must hide the window at once, call the end handler later, save the ATC change, and
// leave the stored count of hex 29 as it was.
void WindowStoreTest::everyWayOfLeavingKeepsTheOptions() {
  QFETCH(int, key);
  TempStore store;
  store.PutKeyFile(RegText("\"ToursPlayed\"=dword:00000029\n"));
  StoredWindow s(&store.System());
  bool ended = false;
  // ended is captured by reference; s, and the window with it, lives to the end of this function.
  s.window->SetEndHandler([&ended] { ended = true; });
  s.window->ATC->trigger();
  // The column is an int, so it is cast back to Qt::Key before the key is pressed.
  QTest::keyClick(s.window.get(), static_cast<Qt::Key>(key), Qt::ControlModifier);
  QVERIFY(!s.window->isVisible());
  // The end handler may come well after the window hides. QTRY keeps the event loop running for up
  // to 20000 ms while it waits.
  QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
  QVERIFY(Holds(store.KeyFile(), "\"ToursPlayed\"=dword:00000029"));
  QVERIFY(Holds(store.KeyFile(), "\"Auto Tour Change\"=dword:00000001"));
}

void WindowStoreTest::decidedTourIsInTheJournalBeforeItsBox_data() {
  // Runs the check both with ATC off and with ATC triggered on before the deal.
  QTest::addColumn<bool>("next_tour_by_itself");
  QTest::newRow("next tour by hand") << false;
  QTest::newRow("next tour by itself") << true;
}

void WindowStoreTest::decidedTourIsInTheJournalBeforeItsBox() {
  QFETCH(bool, next_tour_by_itself);
  TempStore store;
  QVERIFY(store.valid());
  // Must be made before the window, so that every box the window shows is seen and closed by it.
  BoxDismisser boxes;
  StoredWindow first(&store.System());
  TMainWindow& w = *first.window;
  if (next_tour_by_itself) {
    w.ATC->trigger();
  }
  first.Stack(kLostThenWon);
  int at_box = -1;
  // Set after Stack, so it records how many tour lines the journal holds at the moment the first
  // box appears. The expected 1 means the line is written before the box shows.
  boxes.on_box = [&] { at_box = Tours(store); };
  PlayATour(w);
  QCOMPARE(int(boxes.seen.size()), 1);
  QCOMPARE(at_box, 1);
  QVERIFY(Holds(store.JournalFile(), " you=6S,9S computer=10S,6H outcome=lost") ||
          Holds(store.JournalFile(), "outcome=lost"));
  // A copy started now, as after a kill of this one, counts it, folded or not yet.
  {
    // A second window on the same store, opened while the first is still up. It shows TP "2" and
    // CW "1", one lost tour plus the new deal, so it counts the journaled tour whether or not the
    // first window has folded it.
    StoredWindow after_kill(&store.System());
    QCOMPARE(after_kill.window->TP->text(), QStringLiteral("2"));
    QCOMPARE(after_kill.window->CW->text(), QStringLiteral("1"));
    after_kill.CloseByTheCloseBox();
    QVERIFY(after_kill.Settled());
  }
  QVERIFY(first.Settled());
  QVERIFY(Holds(store.KeyFile(), "\"ToursPlayed\"=dword:00000002"));
  QVERIFY(Holds(store.KeyFile(), "\"ComputerWins\"=dword:00000001"));
  // No message was left on the infobar by the fold or by the second window.
  QVERIFY(w.InfoBar->Text().isEmpty());
}

void WindowStoreTest::aHeldLockNeitherHoldsUpTheWindowNorLosesATour() {
  TempStore store;
  // Taken before any window exists, so the lock is already held when the first fold of the game
  // tries to get it.
  HeldLock lock(store);
  QVERIFY(lock.held());
  BoxDismisser boxes;
  StoredWindow s(&store.System());
  TMainWindow& w = *s.window;
  s.Stack(kLostThenWon);
  PlayATour(w);
  // The box comes as soon as the journal has the tour, whatever the fold waits for; the next
  // tour can be dealt.
  QTRY_COMPARE_WITH_TIMEOUT(int(boxes.seen.size()), 1, 20000);
  QTRY_VERIFY_WITH_TIMEOUT(w.NT->isEnabled(), 20000);
  QTest::mouseClick(w.NT, Qt::LeftButton);
  QCOMPARE(w.TP->text(), QStringLiteral("2"));
  QTRY_COMPARE_WITH_TIMEOUT(
      w.InfoBar->Text(),
      QString::fromUtf8("Общая статистика не обновлена: файл занят другой копией игры"), 20000);
  // The fold never got the lock and nothing else wrote the key file, so it does not exist yet.
  QVERIFY(!std::filesystem::exists(store.KeyFile()));
  lock.Release();
  // After Release, the fold that follows this tour writes both decided tours at once: one win and
  // one loss.
  PlayATour(w);  // the next fold takes both tours
  QVERIFY(s.Settled());
  QVERIFY(Holds(store.KeyFile(), "\"ToursPlayed\"=dword:00000003"));
  QVERIFY(Holds(store.KeyFile(), "\"YourWins\"=dword:00000001"));
  QVERIFY(Holds(store.KeyFile(), "\"ComputerWins\"=dword:00000001"));
}

// With the lock held, a close hides the window at once and leaves the end handler waiting while
// the event loop runs. It then gives up within 20000 ms. The tour stays in the journal, and the
// next run, with the lock free, shows it and folds it into the key file.
void WindowStoreTest::aCloseWaitsForAFoldAndLosesNothingWhenItGivesUp() {
  TempStore store;
  HeldLock lock(store);
  QVERIFY(lock.held());
  {
    StoredWindow s(&store.System());
    bool ended = false;
    s.window->SetEndHandler([&ended] { ended = true; });
    s.window->SM->trigger();
    s.Stack(kLostThenWon);
    PlayATour(*s.window);
    s.CloseByTheCloseBox();
    QVERIFY(!s.window->isVisible());
    QVERIFY(!ended);  // waiting for the fold, with the event loop running
    QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
    QVERIFY(s.Settled());
  }
  // The lost tour is in the journal, though the fold never ran.
  QCOMPARE(Tours(store), 1);
  lock.Release();
  // The next run shows the tour and folds it.
  StoredWindow next(&store.System());
  QCOMPARE(next.window->TP->text(), QStringLiteral("2"));
  QCOMPARE(next.window->CW->text(), QStringLiteral("1"));
  next.CloseByTheCloseBox();
  QVERIFY(next.Settled());
  QVERIFY(Holds(store.KeyFile(), "\"ToursPlayed\"=dword:00000002"));
  QVERIFY(Holds(store.KeyFile(), "\"ComputerWins\"=dword:00000001"));
}

void WindowStoreTest::aPlayerWhoMayNotWriteTheSharedFileKeepsTheirOwn() {
  TempStore store;
  store.PutKeyFile(RegText("\"ToursPlayed\"=dword:00000005\n\"YourWins\"=dword:00000002\n"));
  // Every write to the shared store now fails with permission_denied, while its reads still show
  // the stored 5 tours and 2 wins.
  store.RefuseMachine(std::errc::permission_denied);
  {
    StoredWindow s(&store.System());
    TMainWindow& w = *s.window;
    QCOMPARE(w.TP->text(), QStringLiteral("5"));
    w.SM->trigger();
    s.Stack(kLostThenWon);
    PlayATour(w);
    QTRY_COMPARE_WITH_TIMEOUT(w.InfoBar->Text(),
                              QString::fromUtf8("Статистика сохранена только для вас: нет прав "
                                                "на запись в общую папку"),
                              20000);
    // Cleared so that the empty check after the second tour proves the message does not come
    // again.
    w.InfoBar->clearMessage();
    QTest::mouseClick(w.NT, Qt::LeftButton);
    PlayATour(w);
    QVERIFY(s.Settled());
    QVERIFY2(w.InfoBar->Text().isEmpty(), qPrintable(w.InfoBar->Text()));  // said once
    s.CloseByTheCloseBox();
    QVERIFY(s.Settled());
  }
  QVERIFY(Holds(store.OwnFile(), "\"Show Messages\"=dword:00000000"));
  // The own file keeps the options but no counter, and the key file still holds the 5 it started
  // with.
  QVERIFY(!Holds(store.OwnFile(), "ToursPlayed"));
  QVERIFY(Holds(store.KeyFile(), "\"ToursPlayed\"=dword:00000005"));  // untouched
  // The machine's numbers and this player's tours, with this player's options.
  StoredWindow next(&store.System());
  // The shared store's numbers plus this player's journal: ToursPlayed 5 + 2 = 7, YourWins 2 + 1 =
  // 3, ComputerWins 0 + 1 = 1.
  QCOMPARE(next.window->TP->text(), QStringLiteral("7"));
  QCOMPARE(next.window->YW->text(), QStringLiteral("3"));
  QCOMPARE(next.window->CW->text(), QStringLiteral("1"));
  QVERIFY(!next.window->SM->Checked());
  next.CloseByTheCloseBox();
  QVERIFY(next.Settled());
}

void WindowStoreTest::anOldOwnFileIsTakenOverOnce_data() {
  QTest::addColumn<bool>("own_file_changes");
  QTest::newRow("the own file goes") << true;
  QTest::newRow("the own file cannot be changed") << false;
}

// An own file with "Pending" values is added to the shared numbers once. Shared 10/3/4 plus
// pending 3/1/1 gives 13/4/5, the own file's own numbers. That is what the window shows and what
// the key file gets, along with Show Messages 0. In the refusing row the own file stays in place,
// and the same 13 must come on each run.
void WindowStoreTest::anOldOwnFileIsTakenOverOnce() {
  QFETCH(bool, own_file_changes);
  TempStore store;
  store.PutKeyFile(
      RegText("\"ToursPlayed\"=dword:0000000a\n\"YourWins\"=dword:00000003\n"
              "\"ComputerWins\"=dword:00000004\n"));
  // Written by the older version: the player's numbers, three tours of which the machine-wide
  // file never took, and the player's options.
  store.PutOwnFile(
      RegText("\"ToursPlayed\"=dword:0000000d\n\"YourWins\"=dword:00000004\n"
              "\"ComputerWins\"=dword:00000005\n\"Show Messages\"=dword:00000000\n"
              "\"Pending ToursPlayed\"=dword:00000003\n"
              "\"Pending YourWins\"=dword:00000001\n"
              "\"Pending ComputerWins\"=dword:00000001\n"));
  if (!own_file_changes) {
    store.RefuseOwn(std::errc::operation_not_permitted);
  }
  // Three runs: the pending tours must not be added again on the second or third start.
  for (int run = 0; run < 3; ++run) {
    StoredWindow s(&store.System());
    TMainWindow& w = *s.window;
    QCOMPARE(w.TP->text(), QStringLiteral("13"));
    QCOMPARE(w.YW->text(), QStringLiteral("4"));
    QCOMPARE(w.CW->text(), QStringLiteral("5"));
    QVERIFY(!w.SM->Checked());
    QVERIFY(s.Settled());
    // The message that the own file was left unchanged is checked on the first run only.
    if (!own_file_changes && run == 0) {
      QTRY_COMPARE_WITH_TIMEOUT(
          w.InfoBar->Text(),
          QString::fromUtf8("Ваш файл статистики не изменён: файл защищён от изменений"), 20000);
    }
    s.CloseByTheCloseBox();
    QVERIFY(s.Settled());
    QVERIFY(Holds(store.KeyFile(), "\"ToursPlayed\"=dword:0000000d"));
    QVERIFY(Holds(store.KeyFile(), "\"YourWins\"=dword:00000004"));
    QVERIFY(Holds(store.KeyFile(), "\"Show Messages\"=dword:00000000"));
  }
  // The own file is gone exactly when it could be changed.
  QCOMPARE(std::filesystem::exists(store.OwnFile()), !own_file_changes);
}

void WindowStoreTest::anUnwritableJournalCountsTheToursAllTheSame_data() {
  // The row picks what is put at the journal's path before the window opens: 0 a folder, 1 a named
  // pipe, any other value a symbolic link.
  QTest::addColumn<int>("what");  // what stands where the journal goes
  QTest::newRow("a folder") << 0;
  QTest::newRow("a pipe, which an open would wait on") << 1;
  QTest::newRow("a link to a device that never ends") << 2;
}

void WindowStoreTest::anUnwritableJournalCountsTheToursAllTheSame() {
  QFETCH(int, what);
  TempStore store;
  // No line can be appended to it; the window opens at once all the same.
  std::filesystem::create_directories(store.Home());
  if (what == 0) {
    std::filesystem::create_directories(store.JournalFile());
  } else if (what == 1) {
    // A failed mkfifo stops the row here instead of testing with no pipe in place.
    QCOMPARE(mkfifo(store.JournalFile().c_str(), 0600), 0);
  } else {
    // Every write to /dev/full fails with no space left on the device.
    std::filesystem::create_symlink("/dev/full", store.JournalFile());
  }
  StoredWindow s(&store.System());
  TMainWindow& w = *s.window;
  QTRY_COMPARE_WITH_TIMEOUT(w.InfoBar->Text(),
                            QString::fromUtf8("Журнал туров не записан: журнал туров — не файл; "
                                              "туры считаются, пока игра открыта"),
                            20000);
  w.SM->trigger();
  s.Stack(kLostThenWon);
  // The lost tour still reaches the key file as ToursPlayed 2 and ComputerWins 1, with the journal
  // unusable.
  PlayATour(w);
  QVERIFY(s.Settled());
  QVERIFY(Holds(store.KeyFile(), "\"ToursPlayed\"=dword:00000002"));
  QVERIFY(Holds(store.KeyFile(), "\"ComputerWins\"=dword:00000001"));
  s.CloseByTheCloseBox();
  QVERIFY(s.Settled());
  QVERIFY(Holds(store.KeyFile(), "\"ToursPlayed\"=dword:00000002"));  // not counted twice
}

// The statistics window of the real game: opened by Ctrl+S, following each decided tour, dealing a
// listed tour again as practice, and a reset of everything reaching the main window's numbers.
void WindowStoreTest::statisticsWindowFollowsThePlayReplaysAndResets() {
  TempStore store;
  // Four tours stored, as the comment below counts them, so the first decided tour here is the
  // fifth.
  store.PutKeyFile(RegText("\"ToursPlayed\"=dword:00000005\n\"YourWins\"=dword:00000002\n"));
  StoredWindow s(&store.System());
  TMainWindow& w = *s.window;
  w.SM->trigger();
  // The statistics window is opened from the keyboard. Statistics() is then checked for null
  // before it is used.
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  zufta::window::StatisticsWindow* stats = w.Statistics();
  QVERIFY(stats != nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(stats->isVisible(), 20000);
  QCOMPARE(stats->Tours()->topLevelItemCount(), 0);
  PlayATour(w);  // from the clock's seed, as the game deals
  // Both are copied right after the tour is decided. Once NT deals again, State() holds the next
  // deal.
  const zufta::Hand dealt = s.State().player;
  const zufta::Outcome outcome = s.State().outcome;
  // The window reads the journal again once the tour is in it.
  QTRY_COMPARE_WITH_TIMEOUT(stats->Tours()->topLevelItemCount(), 1, 20000);
  QCOMPARE(stats->Number(zufta::window::StatisticsWindow::kTours, 0)->text(), QStringLiteral("1"));
  // Expects 1 only when the player won; a loss or any other outcome expects 0.
  QCOMPARE(stats->Number(zufta::window::StatisticsWindow::kWins, 0)->text(),
           QString::number(outcome == zufta::Outcome::PlayerWon ? 1 : 0));
  // The machine's tours are the tours decided: four stored, this one the fifth. The main window
  // counts the next tour from its deal, and the statistics say so.
  const auto machine = [stats] {
    return QStringList(
        {stats->Machine(0)->text(), stats->Machine(1)->text(), stats->Machine(2)->text()});
  };
  // For a win the expected list is {5, 3, 0}, for a computer win {5, 2, 1}, and for any other
  // outcome {5, 2, 0}.
  const QStringList decided = {
      QStringLiteral("5"),
      outcome == zufta::Outcome::PlayerWon ? QStringLiteral("3") : QStringLiteral("2"),
      outcome == zufta::Outcome::ComputerWon ? QStringLiteral("1") : QStringLiteral("0")};
  QCOMPARE(machine(), decided);
  QCOMPARE(stats->Number(zufta::window::StatisticsWindow::kTours, 1)->text(), QStringLiteral("1"));
  QTest::mouseClick(w.NT, Qt::LeftButton);
  QCOMPARE(w.TP->text(), QStringLiteral("6"));
  QCOMPARE(machine(), decided);
  QCOMPARE(stats->MachineNote()->text(), QString::fromUtf8("В главном окне 6, с идущим туром"));
  // Kept to show that the practice tour leaves ComputerWinsCount where it was.
  const zufta::GameState before = s.State();
  stats->Tours()->setCurrentItem(stats->Tours()->topLevelItem(0));
  QTest::mouseClick(stats->ReplayButton(), Qt::LeftButton);
  QVERIFY(s.State().practice);
  QVERIFY(w.InfoBar->Text().startsWith(QString::fromUtf8("Повтор раздачи ")));
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QCOMPARE(s.State().player.cards[0], dealt.cards[0]);  // the listed tour's cards again
  QCOMPARE(s.State().player.cards[1], dealt.cards[1]);
  // Clicked only when enabled, so the practice tour is taken on either way.
  if (w.NM->isEnabled()) {
    QTest::mouseClick(w.NM, Qt::LeftButton);
  }
  QCOMPARE(s.State().ComputerWinsCount, before.ComputerWinsCount);
  QCOMPARE(stats->Tours()->topLevelItemCount(), 1);  // the practice tour is not journaled
  QCOMPARE(machine(), decided);
  QCOMPARE(w.TP->text(), QStringLiteral("6"));
  QVERIFY(s.Settled());
  // Everything starts again: the machine-wide numbers too, as this player may write them.
  stats->AskReset();
  QTRY_VERIFY_WITH_TIMEOUT(stats->Confirmation() != nullptr, 20000);
  QMessageBox* box = stats->Confirmation();
  // The check box is ticked before the confirmation is accepted. The button is found by its role,
  // not its text, taking the first with AcceptRole or DestructiveRole.
  QTest::mouseClick(box->checkBox(), Qt::LeftButton);
  for (QAbstractButton* button : box->buttons()) {
    if (box->buttonRole(button) == QMessageBox::AcceptRole ||
        box->buttonRole(button) == QMessageBox::DestructiveRole) {
      QTest::mouseClick(button, Qt::LeftButton);
      break;
    }
  }
  // The reset reaches the main window later, so QTRY polls for it.
  QTRY_COMPARE_WITH_TIMEOUT(w.TP->text(), QStringLiteral("0"), 20000);
  QCOMPARE(w.YW->text(), QStringLiteral("0"));
  QCOMPARE(w.CW->text(), QStringLiteral("0"));
  QVERIFY(s.Settled());
  QVERIFY(Holds(store.KeyFile(), "\"ToursPlayed\"=dword:00000001"));
  QTRY_COMPARE_WITH_TIMEOUT(stats->Tours()->topLevelItemCount(), 0, 20000);
  // The practice tour is still on the table, so the count goes from "0" to "1" only when NT deals
  // the next tour.
  QTest::mouseClick(w.NT, Qt::LeftButton);  // the practice is over; the next tour is number 1
  QCOMPARE(w.TP->text(), QStringLiteral("1"));
}

void WindowStoreTest::inputQueuedBehindTheCloseDoesNothing() {
  TempStore store;
  QVERIFY(store.valid());
  BoxDismisser boxes;
  StoredWindow s(&store.System());
  TMainWindow& w = *s.window;
  // Clicks the player made before Ctrl+X, still queued when it closes the window.
  PostClick(w.TC);
  PostClick(w.NM);
  QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier);
  QVERIFY(!w.isVisible());
  QVERIFY(s.Settled());
  // Read after Settled, so the comparison after processEvents catches any write made by the queued
  // clicks.
  const std::string saved = ReadBytes(store.KeyFile());
  // This runs the queued clicks. They must change nothing: no cards dealt, no box, no write to the
  // key file and no tour line.
  QApplication::processEvents();
  QCOMPARE(s.State().player.count, 0);
  QCOMPARE(int(boxes.seen.size()), 0);
  QCOMPARE(ReadBytes(store.KeyFile()), saved);
  QCOMPARE(Tours(store), 0);
  QVERIFY(!w.TC->isEnabled() && !w.TCM->isEnabled() && !w.EX->isEnabled());
  // Even this, triggered after the close, must show no box.
  w.N3->trigger();
  QCOMPARE(int(boxes.seen.size()), 0);
}

void WindowStoreTest::messageBoxesBelongToTheMainWindow() {
  BoxDismisser boxes;
  // Default-constructed, unlike every other test, which passes a TempStore's system store.
  StoredWindow s;
  QWidget* owner = nullptr;
  // Runs while the box is shown and records the parent of the active modal widget.
  boxes.on_box = [&] { owner = QApplication::activeModalWidget()->parentWidget(); };
  QWidget other;
  other.show();
  other.activateWindow();
  // The main window is no longer the active one when N3 is triggered, so the box's parent cannot
  // come from whichever window has focus.
  QVERIFY(QTest::qWaitForWindowActive(&other));
  s.window->N3->trigger();
  QCOMPARE(int(boxes.seen.size()), 1);
  QCOMPARE(owner, static_cast<QWidget*>(s.window.get()));
}

// RunWindowTests runs the slots of WindowStoreTest. The .moc file included at the end supplies the
// meta-object code for the Q_OBJECT class declared in this .cpp file.
int main(int argc, char** argv) {
  return zufta::testing::RunWindowTests<WindowStoreTest>(argc, argv);
}

#include "window_store_test.moc"
