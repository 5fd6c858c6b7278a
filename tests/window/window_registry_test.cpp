// SPDX-License-Identifier: GPL-3.0-or-later
// The real window over the real registry (Windows; under Wine a fresh WINEPREFIX's), each test
// under keys of its own below HKEY_CURRENT_USER and a journal in a folder of its own: what one run
// leaves, the next finds; a decided tour is in the journal before its box and in the key after
// the fold; a player who may not write the machine-wide key keeps their own and is told once.
#include <windows.h>

#include <QTemporaryDir>
#include <QTest>
#include <atomic>

#include "registry_store.h"
#include "statistics.h"
#include "stored_window.h"
#include "window_fixture.h"

using zufta::store::RegistryStore;
using zufta::testing::BoxDismisser;
using zufta::testing::PlayATour;
using zufta::testing::RefusingStore;
using zufta::window::TMainWindow;
using StoredWindow = zufta::testing::Shown<>;

class WindowRegistryTest : public QObject {
  Q_OBJECT

 private slots:
  void countersAndOptionsComeBackAfterARestart();
  void decidedTourIsInTheJournalBeforeItsBoxAndInTheKeyAfter();
  void playerWhoMayNotWriteTheMachineKeyKeepsTheirOwnAndIsToldOnce();
};

namespace {

// The first tour is lost, 15 against 16; the second won, 20 against 12, 19, 23.
const std::vector<zufta::Card> kLostThenWon = {0, 3, 4, 9, 4, 13, 0, 9, 1, 7};

// What the machine-wide key holds once `decided` tours are in it: the engine says.
std::uint32_t StoredTours(std::int32_t decided) {
  return static_cast<std::uint32_t>(zufta::kNoTourDecided.tours + decided);
}

// The keys and the journal of one test, gone at its end.
class TestStore {
 public:
  TestStore()
      : machine_(RegistryStore::Root::kCurrentUser, Base() + "\\Machine\\Statistic"),
        own_(RegistryStore::Root::kCurrentUser, Base() + "\\Own\\Statistic") {
    system_.machine = std::make_unique<RegistryStore>(machine_);
    system_.own = std::make_unique<RegistryStore>(own_);
    system_.journal = dir_.filePath(QStringLiteral("Journal.txt")).toStdWString();
  }
  TestStore(const TestStore&) = delete;
  TestStore& operator=(const TestStore&) = delete;
  ~TestStore() {
    (void)machine_.Remove();
    (void)own_.Remove();
  }

  [[nodiscard]] zufta::store::SystemStore& System() { return system_; }
  [[nodiscard]] std::optional<std::uint32_t> Machine(std::string_view name) {
    zufta::store::Values values;
    return machine_.Read(values) ? std::nullopt : values.Dword(name);
  }
  [[nodiscard]] bool OwnKeyExists() {
    zufta::store::Values values;
    return !own_.Read(values);
  }
  [[nodiscard]] std::string Journal() const { return zufta::testing::ReadBytes(system_.journal); }
  // The machine-wide key refuses every write from now on, as HKLM does a standard user.
  void RefuseMachine() {
    system_.machine = std::make_unique<RefusingStore>(std::make_unique<RegistryStore>(machine_),
                                                      std::errc::permission_denied);
  }
  void AllowMachine() { system_.machine = std::make_unique<RegistryStore>(machine_); }

 private:
  // A place of the test's own: the process and a count, with the time, as Wine reuses process
  // numbers from one run to the next.
  static std::string Base() {
    static std::atomic<int> count{0};
    return "Software\\Zufta tests\\" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount64()) + "-" + std::to_string(count++);
  }

  QTemporaryDir dir_;
  RegistryStore machine_;
  RegistryStore own_;
  zufta::store::SystemStore system_;
};

}  // namespace

void WindowRegistryTest::countersAndOptionsComeBackAfterARestart() {
  TestStore store;
  {
    StoredWindow first(&store.System());
    TMainWindow& w = *first.window;
    QCOMPARE(w.TP->text(), QStringLiteral("1"));
    w.SM->trigger();
    w.AMC->trigger();
    first.Stack(kLostThenWon);
    PlayATour(w);  // lost
    QTest::mouseClick(w.NT, Qt::LeftButton);
    PlayATour(w);  // won
    QTest::mouseClick(w.NT, Qt::LeftButton);
    QTest::mouseClick(w.TC, Qt::LeftButton);  // the third tour, left unfinished
    first.CloseByTheCloseBox();
    QVERIFY(first.Settled());
  }
  QCOMPARE(store.Machine(zufta::store::kToursPlayed), std::optional(StoredTours(2)));
  QCOMPARE(store.Machine(zufta::store::kAutoMoveChange), std::optional<std::uint32_t>(0));
  QCOMPARE(store.Machine(zufta::store::kShowMessages), std::optional<std::uint32_t>(0));
  StoredWindow second(&store.System());
  TMainWindow& w = *second.window;
  QCOMPARE(w.TP->text(), QStringLiteral("3"));  // goes on from where it stopped
  QCOMPARE(w.YW->text(), QStringLiteral("1"));
  QCOMPARE(w.CW->text(), QStringLiteral("1"));
  QVERIFY(!w.AMC->Checked());
  QVERIFY(!w.SM->Checked());
  second.CloseByTheCloseBox();
  QVERIFY(second.Settled());
}

void WindowRegistryTest::decidedTourIsInTheJournalBeforeItsBoxAndInTheKeyAfter() {
  TestStore store;
  BoxDismisser boxes;
  std::string at_box;
  boxes.on_box = [&] { at_box = store.Journal(); };
  StoredWindow s(&store.System());
  TMainWindow& w = *s.window;
  s.Stack(kLostThenWon);
  PlayATour(w);
  QCOMPARE(int(boxes.seen.size()), 1);
  QVERIFY2(at_box.find(" outcome=lost\n") != std::string::npos, at_box.c_str());
  QVERIFY(s.Settled());
  QCOMPARE(store.Machine(zufta::store::kToursPlayed), std::optional(StoredTours(1)));
  QCOMPARE(store.Machine(zufta::store::kComputerWins), std::optional<std::uint32_t>(1));
  QVERIFY(w.InfoBar->Text().isEmpty());
  s.CloseByTheCloseBox();
  QVERIFY(s.Settled());
}

void WindowRegistryTest::playerWhoMayNotWriteTheMachineKeyKeepsTheirOwnAndIsToldOnce() {
  TestStore store;
  store.RefuseMachine();
  {
    StoredWindow s(&store.System());
    TMainWindow& w = *s.window;
    w.SM->trigger();
    s.Stack(kLostThenWon);
    PlayATour(w);
    QTRY_COMPARE_WITH_TIMEOUT(w.InfoBar->Text(),
                              QString::fromUtf8("Статистика сохранена только для вас: нет прав "
                                                "на запись в общую папку"),
                              20000);
    w.InfoBar->clearMessage();
    QTest::mouseClick(w.NT, Qt::LeftButton);
    PlayATour(w);
    QVERIFY(s.Settled());
    QVERIFY2(w.InfoBar->Text().isEmpty(), qPrintable(w.InfoBar->Text()));
    s.CloseByTheCloseBox();
    QVERIFY(s.Settled());
  }
  QVERIFY(store.OwnKeyExists());  // the player's check marks
  QCOMPARE(store.Machine(zufta::store::kToursPlayed), std::nullopt);
  // Once the machine-wide key takes a fold, it has the tours and the own key goes.
  store.AllowMachine();
  StoredWindow next(&store.System());
  QCOMPARE(next.window->TP->text(), QStringLiteral("3"));
  QVERIFY(!next.window->SM->Checked());
  QVERIFY(next.Settled());
  QCOMPARE(store.Machine(zufta::store::kToursPlayed), std::optional(StoredTours(2)));
  QVERIFY(!store.OwnKeyExists());
  next.CloseByTheCloseBox();
  QVERIFY(next.Settled());
}

int main(int argc, char** argv) {
  return zufta::testing::RunWindowTests<WindowRegistryTest>(argc, argv);
}

#include "window_registry_test.moc"
