// SPDX-License-Identifier: GPL-3.0-or-later
// The real window over the real registry (Windows; under Wine a fresh WINEPREFIX's), each test in
// a place of its own below HKEY_CURRENT_USER: what one run leaves, the next finds; a decided tour
// is in the registry before any close; a player who may not write the machine-wide key keeps
// their numbers in their own, and the status bar says so once.
#include <QTest>

#include "statistics.h"
#include "window_fixture.h"
#include "windows_registry.h"
#include "windows_test_support.h"

using zufta::store::WindowsRegistry;
using zufta::store::testing::TestKeyRoot;
using zufta::testing::BoxDismisser;
using zufta::window::TMainWindow;
using StoredWindow = zufta::testing::Shown<>;

// ToursPlayed as stored once the tour shown as number `tour` is decided and no later one has
// begun: that tour and the number of the tour the next start deals. The one place here that
// knows how the store counts a decided tour.
constexpr std::uint32_t StoredToursAfterDecided(std::uint32_t tour) {
  return tour + 1;
}

class WindowRegistryTest : public QObject {
  Q_OBJECT

 private slots:
  void countersAndOptionsComeBackAfterARestart();
  void decidedTourIsInTheRegistryBeforeAnyClose();
  void playerWhoMayNotWriteTheMachineKeyKeepsTheirOwnAndIsToldOnce();
  void saveThatGoesNowhereIsSaid();
};

namespace {

// The first tour is lost, 15 against 16; the second won, 20 against 12, 19, 23.
const std::vector<zufta::Card> kLostThenWon = {0, 3, 4, 9, 4, 13, 0, 9, 1, 7};

std::optional<std::uint32_t> Stored(const TestKeyRoot& root, std::string_view name) {
  const auto value = root.Get(name);
  if (!value || value->type != REG_DWORD || value->data.size() != 4) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(value->data[0]) |
         static_cast<std::uint32_t>(value->data[1]) << 8 |
         static_cast<std::uint32_t>(value->data[2]) << 16 |
         static_cast<std::uint32_t>(value->data[3]) << 24;
}

void PlayATour(TMainWindow& w) {
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QTest::mouseClick(w.NM, Qt::LeftButton);
}

// Everyone may read the key; no one may set its values.
constexpr const wchar_t* kReadOnly = L"D:P(A;;KR;;;WD)";
constexpr const wchar_t* kWritable = L"D:(A;;KA;;;WD)";

}  // namespace

void WindowRegistryTest::countersAndOptionsComeBackAfterARestart() {
  TestKeyRoot root;
  WindowsRegistry registry(WindowsRegistry::Root::kCurrentUser, root.Base());
  {
    StoredWindow first(&registry);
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
  }
  QTRY_COMPARE(Stored(root, zufta::store::kToursPlayed), std::optional<std::uint32_t>(3));
  QCOMPARE(Stored(root, zufta::store::kAutoMoveChange), std::optional<std::uint32_t>(0));
  QCOMPARE(Stored(root, zufta::store::kShowMessages), std::optional<std::uint32_t>(0));
  StoredWindow second(&registry);
  TMainWindow& w = *second.window;
  QCOMPARE(w.TP->text(), QStringLiteral("3"));  // goes on from where it stopped
  QCOMPARE(w.YW->text(), QStringLiteral("1"));
  QCOMPARE(w.CW->text(), QStringLiteral("1"));
  QVERIFY(!w.AMC->Checked());
  QVERIFY(!w.SM->Checked());
  second.CloseByTheCloseBox();
}

void WindowRegistryTest::decidedTourIsInTheRegistryBeforeAnyClose() {
  TestKeyRoot root;
  WindowsRegistry registry(WindowsRegistry::Root::kCurrentUser, root.Base());
  BoxDismisser boxes;
  StoredWindow s(&registry);
  TMainWindow& w = *s.window;
  s.Stack(kLostThenWon);
  PlayATour(w);
  QCOMPARE(int(boxes.seen.size()), 1);
  QTRY_COMPARE(Stored(root, zufta::store::kToursPlayed),
               std::optional<std::uint32_t>(StoredToursAfterDecided(1)));
  QCOMPARE(Stored(root, zufta::store::kComputerWins), std::optional<std::uint32_t>(1));
  QVERIFY(w.InfoBar->Text().isEmpty());
}

void WindowRegistryTest::playerWhoMayNotWriteTheMachineKeyKeepsTheirOwnAndIsToldOnce() {
  TestKeyRoot machine;
  TestKeyRoot mine;
  machine.Put(zufta::store::kToursPlayed, REG_DWORD, {7, 0, 0, 0});
  QVERIFY(machine.SetRights(kReadOnly));
  if (machine.Writable()) {
    QSKIP("this registry does not enforce a key's rights");
  }
  WindowsRegistry shared(WindowsRegistry::Root::kCurrentUser, machine.Base());
  WindowsRegistry own(WindowsRegistry::Root::kCurrentUser, mine.Base());
  {
    StoredWindow s(&shared, &own);
    TMainWindow& w = *s.window;
    QCOMPARE(w.TP->text(), QStringLiteral("7"));  // the machine's numbers, read
    w.SM->trigger();
    PlayATour(w);
    QTRY_COMPARE(w.InfoBar->Text(),
                 QString::fromUtf8("Статистика сохранена только для вас: нет прав на запись в "
                                   "общую папку"));
    QCOMPARE(Stored(mine, zufta::store::kToursPlayed),
             std::optional<std::uint32_t>(StoredToursAfterDecided(7)));
    w.InfoBar->clearMessage();
    QTest::mouseClick(w.NT, Qt::LeftButton);
    PlayATour(w);
    QTRY_COMPARE(Stored(mine, zufta::store::kToursPlayed),
                 std::optional<std::uint32_t>(StoredToursAfterDecided(8)));
    QVERIFY2(w.InfoBar->Text().isEmpty(), qPrintable(w.InfoBar->Text()));
    s.CloseByTheCloseBox();
  }
  QCOMPARE(Stored(machine, zufta::store::kToursPlayed), std::optional<std::uint32_t>(7));
  // Once the machine-wide key takes a save, the player's own key goes.
  QVERIFY(machine.SetRights(kWritable));
  StoredWindow next(&shared, &own);
  const std::uint32_t shown = StoredToursAfterDecided(8);  // the player's own numbers go on
  QCOMPARE(next.window->TP->text(), QString::number(shown));
  QVERIFY(!next.window->SM->Checked());
  PlayATour(*next.window);
  QTRY_COMPARE(Stored(machine, zufta::store::kToursPlayed),
               std::optional<std::uint32_t>(StoredToursAfterDecided(shown)));
  QTRY_VERIFY(!mine.KeyExists());
  QVERIFY(next.window->InfoBar->Text().isEmpty());
}

void WindowRegistryTest::saveThatGoesNowhereIsSaid() {
  TestKeyRoot machine;
  machine.Create();
  QVERIFY(machine.SetRights(kReadOnly));
  if (machine.Writable()) {
    QSKIP("this registry does not enforce a key's rights");
  }
  WindowsRegistry shared(WindowsRegistry::Root::kCurrentUser, machine.Base());
  StoredWindow s(&shared);
  s.window->SM->trigger();
  PlayATour(*s.window);
  QTRY_COMPARE(s.window->InfoBar->Text(),
               QString::fromUtf8("Статистика не сохранена: нет прав на запись в общую папку"));
  QCOMPARE(Stored(machine, zufta::store::kToursPlayed), std::nullopt);
}

int main(int argc, char** argv) {
  return zufta::testing::RunWindowTests<WindowRegistryTest>(argc, argv);
}

#include "window_registry_test.moc"
