// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window over a journal written in a temporary folder: the numbers it shows for
// known tours, this session against all time, the chart's points and the pixels of its reference
// line at a ratio of 1 and 2, its time axis, the list of the newest tours with their cards and red
// suits and the deal copied from it, the machine's numbers beside the main window's, the replay
// and the reset with what their hooks receive, the CSV export and its failure, a damaged line,
// the keyboard alone, and the English texts.
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "contrast.h"
#include "journal.h"
#include "memory_store.h"
#include "statistics.h"
#include "statistics_window.h"
#include "window_fixture.h"

using namespace zufta;
using namespace zufta::window;
using zufta::testing::BoxDismisser;

namespace {

// Every tour time in these tests is this value plus an offset in seconds. EightTours spaces its
// tours 600 s apart, so the newest is at kMorning + 4200, which the list shows as 14:10 on the
// fixed three-hour clock.
constexpr std::int64_t kMorning = 1797242400;  // 2026-12-14T10:00:00Z
// This is Tour's default seed. Tours dealt from it count only towards all time, because Open
// starts the keeper with kRunSeed. The deal column joins seed and draws, giving "1765707000-100"
// for the first of the eight tours.
constexpr std::uint32_t kSeed = 1765707000;
// The seed of the run the window belongs to: its tours are this session's.
constexpr std::uint32_t kRunSeed = 1765800000;
// This is a fixed offset of 3 × 3600 = 10800 seconds. Open hands it to the window, so list times
// read three hours ahead of the journal's: kMorning + 4200 shows as 14:10.
const QTimeZone kMoscow(3 * 3600);

// Builds the hand in the order given, and the list prints the cards in that same order ("10♠ 6♠
// 7♣"). Each text must be one that store::ReadCard reads, since its value is taken without a
// check.
Hand HandOf(std::initializer_list<const char*> cards) {
  Hand hand;
  for (const char* card : cards) {
    hand.Append(store::ReadCard(card).value());
  }
  return hand;
}

// A decision with its chances in millionths, as the journal keeps them.
Decision Made(Move move, std::int32_t score, Move better, Odds take, Odds pass) {
  // The aggregate order is: the move made, the score it was made at, the better move, then the
  // odds for taking and the odds for passing. When the move made equals the better one, the
  // accuracy row counts it as a better move. Tours 5 and 6 give four such moves, and tours 2 and 4
  // give none, so the result is 4 of 6.
  return {move, score, better, take, pass};
}

// The seed defaults to kSeed, so a tour is this session's only when kRunSeed is passed. Hands are
// read through HandOf, and the decisions go in through AddDecision.
TourRecord Tour(std::int64_t time, std::uint64_t draws, std::initializer_list<const char*> you,
                std::initializer_list<const char*> computer, Outcome outcome,
                std::vector<Decision> decisions = {}, std::uint32_t seed = kSeed) {
  TourRecord tour;
  tour.time = time;
  tour.seed = seed;
  tour.draws = draws;
  tour.player = HandOf(you);
  tour.computer = HandOf(computer);
  // Decisions are added in the order listed, and the export writes them in that order: "t12T p20P"
  // for the sixth tour.
  for (const Decision& d : decisions) {
    tour.AddDecision(d);
  }
  // The outcome alone decides the win, loss and tie counts. The hands are not scored to find it,
  // so a test may pair any cards with any outcome.
  tour.outcome = outcome;
  return tour;
}

// These are short names for the data tables below.
constexpr Outcome kWon = Outcome::PlayerWon;
constexpr Outcome kLost = Outcome::ComputerWon;
constexpr Outcome kTie = Outcome::Tie;
constexpr Move kTake = Move::Take;
constexpr Move kPass = Move::Pass;

// Eight tours ten minutes apart: won, won, lost, tie, lost, and this session (dealt from the
// run's seed) won, won, lost.
std::vector<TourRecord> EightTours() {
  // at(i) is the tour's time: kMorning + 600·i, from 0 up to 4200 seconds for i = 7.
  const auto at = [](int i) { return kMorning + 600 * i; };
  // draws(i) is 100 + 37·i, giving 100, 137, 174, 211, 248, 285, 322 and 359. These are the
  // numbers after the dash in the deal column. For example, the list's fourth row,
  // "1765707000-248", is i = 4.
  const auto draws = [](int i) { return static_cast<std::uint64_t>(100 + 37 * i); };
  // The tours are listed oldest first; the window's list shows them newest first. For the first
  // tour, ten and ace make 21 on two cards, and two aces make the pair of aces. Tour 3's 9 + 9
  // against 10 + 8 is the tie. The export's wins_lost of 0.1186 for tour 2 equals 0.310832 −
  // 0.192236. Adding tour 4's 0.4 − 0.25 = 0.15 gives the all-time 0,27.
  return {
      Tour(at(0), draws(0), {"10H", "AS"}, {"9D", "8C"}, kWon),
      Tour(at(1), draws(1), {"AS", "AH"}, {"KD", "9S", "7H"}, kWon),
      Tour(at(2), draws(2), {"10S", "6S", "7C"}, {"8D", "9H"}, kLost,
           {Made(kTake, 16, kPass, {0.192236, 0.752412, 0.055352}, {0.310832, 0.689168, 0})}),
      Tour(at(3), draws(3), {"9C", "9S"}, {"10C", "8H"}, kTie),
      Tour(at(4), draws(4), {"6H", "6D"}, {"7S", "7D"}, kLost,
           {Made(kPass, 12, kTake, {0.4, 0.55, 0.05}, {0.25, 0.75, 0})}),
      Tour(at(5), draws(5), {"6S", "KS", "7S"}, {"8H", "8D", "9C"}, kWon,
           {Made(kTake, 10, kTake, {0.55, 0.4, 0.05}, {0.2, 0.8, 0}),
            Made(kPass, 17, kPass, {0.2, 0.78, 0.02}, {0.45, 0.55, 0})},
           kRunSeed),
      Tour(at(6), draws(6), {"6D", "6C", "8C"}, {"10S", "9D"}, kWon,
           {Made(kTake, 12, kTake, {0.5, 0.45, 0.05}, {0.3, 0.7, 0}),
            Made(kPass, 20, kPass, {0.05, 0.95, 0}, {0.7, 0.25, 0.05})},
           kRunSeed),
      Tour(at(7), draws(7), {"10C", "KC"}, {"AD", "7C"}, kLost, {}, kRunSeed),
  };
}

// A player's journal in a folder of its own, the keeper over it (the machine-wide key in memory:
// the machine's numbers are the hook's), and the window, with hooks that record.
struct Stats {
  // dir is declared before system because members initialise in declaration order, and system's
  // path comes from dir.filePath. Each Stats gets its own empty folder, removed when the Stats
  // goes.
  QTemporaryDir dir;
  // This holds an in-memory machine-wide store and the journal file inside dir. The keeper and the
  // window read both through this object.
  store::SystemStore system{
      std::make_unique<testing::MemoryStore>(),
      nullptr, dir.filePath(QStringLiteral("Journal.txt")).toStdString()};
  // The keeper is declared after system, whose address it keeps, so system exists before the
  // keeper and outlives it.
  StatisticsKeeper keeper{&system};
  // The hooks read this flag when they are called, so a test sets it before Open; the reset test
  // does exactly that.
  bool may_write_machine = true;
  // The machine hook returns these numbers. They show as "7", "3" and "4" in Machine(0),
  // Machine(1) and Machine(2).
  Tally machine{7, 3, 4};
  // These record every call of the replay and reset hooks, so tests can check what the window
  // passed.
  std::vector<TourRecord> replayed;
  std::vector<bool> resets;
  // The window is declared last so it is destroyed first, while the keeper it reads and the Stats
  // its hooks capture still exist.
  std::unique_ptr<StatisticsWindow> window;

  // Each Stats starts with a journal holding only the header line. A true result from
  // CreateDurably means it failed, which aborts the run.
  Stats() {
    if (store::CreateDurably(system.journal, store::HeaderLine("5f0c2a9e81b4d7f3"))) {
      qFatal("no journal");
    }
  }
  // The lines of all the tours are joined and written in one append, in the order given.
  void Append(const std::vector<TourRecord>& tours) {
    std::string lines;
    for (const TourRecord& tour : tours) {
      lines += store::TourLine(tour);
    }
    AppendText(lines);
  }
  void AppendText(const std::string& text) {
    // Empty text is skipped: Append of no tours (as in the "no tours yet" chart row) writes
    // nothing. Otherwise the append must be taken, or the test aborts.
    if (!text.empty() && !store::Journal(system.journal).Append(text).taken) {
      qFatal("the journal took no line");
    }
  }
  // The eight tours, the last three of them this session's.
  void EightToursThreeThisSession() { Append(EightTours()); }
  // The keeper is started before the window is built on it. Starting it with kRunSeed makes the
  // tours dealt from that seed this session's. Each call replaces any earlier window.
  StatisticsWindow& Open() {
    keeper.Start(kMorning, kRunSeed);
    StatisticsHooks hooks;
    // The hooks capture this, which holds as long as window is, because window is the last member.
    hooks.machine = [this] { return machine; };
    hooks.may_write_machine = [this] { return may_write_machine; };
    hooks.replay = [this](const TourRecord& tour) { replayed.push_back(tour); };
    // The hook records the flag, then resets the keeper at kMorning + 7200 (two hours on). The
    // window's next reading is therefore of an emptied journal.
    hooks.reset = [this](bool machine_too) {
      resets.push_back(machine_too);
      keeper.Reset(machine_too, kMorning + 7200);
    };
    window = std::make_unique<StatisticsWindow>(keeper, std::move(hooks), nullptr);
    // Times in the list and on the chart's days follow this zone, not the machine's.
    window->SetTimeZone(kMoscow);
    window->show();
    window->activateWindow();
    // The window must be active so that the keyboard tests' key clicks reach its focused control.
    if (!QTest::qWaitForWindowActive(window.get())) {
      qFatal("the statistics window never became active");
    }
    // Open returns only after the first reading is shown, so every check after it sees the
    // journal's numbers.
    Read();
    return *window;
  }
  // Asks the window to read the journal again, and waits until it shows what it read.
  void Refresh() {
    // Used after Append: the window reads only when asked, so appended tours show only after this
    // call.
    window->Refresh();
    Read();
  }
  void Read() {
    // A reading is shown once History exists and no read is under way. The wait allows 20 s for
    // slow machines before aborting.
    if (!QTest::qWaitFor([&] { return window->History() != nullptr && !window->Reading(); },
                         20000)) {
      qFatal("the window never showed the journal");
    }
  }
};

// Joins each of the kColumns cells with " | ". An empty last cell leaves a trailing separator, as
// in row 0's "поражение | ".
QString Row(const StatisticsWindow& w, int row) {
  QStringList texts;
  QTreeWidgetItem* item = w.Tours()->topLevelItem(row);
  for (int column = 0; column < StatisticsWindow::kColumns; ++column) {
    texts << item->text(column);
  }
  return texts.join(QStringLiteral(" | "));
}

// The colours the chart is tested on: white under black text, as a light desktop gives.
QPalette Light() {
  // The window colour is a light grey, the chart background (Base) is white, and text is black.
  // The grid and teal colours below are exact pixel values for this palette.
  QPalette p(QColor(239, 239, 239));
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Text, Qt::black);
  return p;
}

// RowsOf compares colours exactly, so an antialiased row that only blends toward this grey is not
// counted as a grid line.
const QColor kGridGrey(191, 191, 191);  // a quarter of the way from the white to the black
// This is matched exactly: any blending with the white around the line would change the pixel, and
// its row would no longer count.
const QColor kTeal(0, 128, 128);        // the best play's line, the game's teal on a light palette

// Rows of the image where at least a third of the pixels are exactly `colour`.
std::vector<int> RowsOf(const QImage& image, const QColor& colour) {
  // A row counts when count·3 ≥ width, in integers. For a width of 400 that means 134 matching
  // pixels (402 ≥ 400); 133 gives 399 and is not enough. Dots and text cross too few pixels to
  // qualify.
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
      count += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    if (count * 3 >= image.width()) {
      rows.push_back(y);
    }
  }
  return rows;
}

// Answers the next file dialog with `path`, as a player typing a name and pressing Save.
class FileDialogAnswer {
 public:
  // Polls every 10 ms for the active modal widget. The dialog runs its own event loop, so the
  // timer still fires while the click that opened it is under way. An answer must therefore be
  // built before that click. It answers only once, stopping at the first visible dialog.
  explicit FileDialogAnswer(QString path) : path_(std::move(path)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog != nullptr && dialog->isVisible()) {
        timer_.stop();
        title = dialog->windowTitle();
        // Looks for the name field by object name among the dialog's children. If no such field
        // exists, the run aborts rather than waiting forever.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
          qFatal("the file dialog has no field for the name");
        }
        name->setText(path_);
        QTest::keyClick(name, Qt::Key_Return);
      }
    });
    timer_.start();
  }
  // This stays empty until a dialog is seen; the export test reads it to check the dialog's title.
  QString title;

 private:
  QString path_;
  // The lambda captures this, and the timer dies with the object, so it cannot fire into a
  // destroyed answer.
  QTimer timer_;
};

// Returns an empty string if the file cannot be opened; otherwise returns its bytes decoded as
// UTF-8.
QString ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

// These declarations let QTest data columns hold these types; chartPoints_data and the
// machine-note data rely on them.
Q_DECLARE_METATYPE(std::vector<zufta::TourRecord>)
Q_DECLARE_METATYPE(zufta::Tally)

class StatisticsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test function, so a test that installs English leaves the next one in
  // Russian.
  void init() { QVERIFY(InstallLanguage(Language::Russian)); }

  // --- The numbers

  void numbers_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    using W = StatisticsWindow;
    // Column 0 holds this session's numbers and column 1 holds all time.
    const int session = 0;
    const int all = 1;
    // The session's three tours are the last three, dealt from kRunSeed.
    QTest::newRow("tours this session") << int(W::kTours) << session << "3";
    QTest::newRow("tours of all time") << int(W::kTours) << all << "8";
    QTest::newRow("wins this session") << int(W::kWins) << session << "2";
    QTest::newRow("wins of all time") << int(W::kWins) << all << "4";
    QTest::newRow("losses this session") << int(W::kLosses) << session << "1";
    QTest::newRow("losses of all time") << int(W::kLosses) << all << "3";
    QTest::newRow("no tie this session") << int(W::kTies) << session << "0";
    QTest::newRow("ties of all time") << int(W::kTies) << all << "1";
    // 2 wins of 3 tours is 66.66…%, shown to one decimal with the Russian comma. All time, 4 of 8
    // gives 50,0%.
    QTest::newRow("win rate this session") << int(W::kWinRate) << session << "66,7%";
    QTest::newRow("win rate of all time") << int(W::kWinRate) << all << "50,0%";
    QTest::newRow("21 on two cards counts") << int(W::kTwentyOnes) << all << "1";
    QTest::newRow("no 21 this session") << int(W::kTwentyOnes) << session << "0";
    QTest::newRow("a pair of aces") << int(W::kPairsOfAces) << all << "1";
    QTest::newRow("the last tour lost: a streak of one loss")
        << int(W::kStreak) << all << "1 поражение подряд";
    QTest::newRow("the session's streak is the same")
        << int(W::kStreak) << session << "1 поражение подряд";
    // The two runs of two wins are tours 0–1 and tours 5–6.
    QTest::newRow("two wins in a row, twice") << int(W::kLongestWins) << all << "2";
    // The losses of tours 2 and 4 sit either side of tour 3's tie, so no run exceeds one.
    QTest::newRow("a tie ends the losses") << int(W::kLongestLosses) << all << "1";
    QTest::newRow("four better moves of six") << int(W::kAccuracy) << all << "66,7% (4 из 6)";
    // The session's two tours with decisions have both of their moves equal to the better ones,
    // giving 4 of 4.
    QTest::newRow("every move this session the better one")
        << int(W::kAccuracy) << session << "100,0% (4 из 4)";
    QTest::newRow("a take at 16 and a pass at 12 gave away 0.12 and 0.15 wins")
        << int(W::kWinsLost) << all << "0,27";
    QTest::newRow("nothing given away this session") << int(W::kWinsLost) << session << "0,00";
  }
  // Each row builds its own Stats and window, so rows share no journal.
  void numbers() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    Stats stats;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    QCOMPARE(w.Number(row, column)->text(), text);
  }

  void numbersAreNamedForReadersAndTheMachinesAreShown() {
    Stats stats;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    // The accessible name joins the row's name, the column heading and the shown text.
    QCOMPARE(w.Number(StatisticsWindow::kWins, 0)->accessibleName(),
             QStringLiteral("Побед, Эта сессия: 2"));
    QCOMPARE(w.Number(StatisticsWindow::kStreak, 1)->accessibleName(),
             QStringLiteral("Текущая серия, Всё время: 1 поражение подряд"));
    // These are the hook's numbers {7, 3, 4}; the journal's tours do not enter them.
    QCOMPARE(w.Machine(0)->text(), QStringLiteral("7"));
    QCOMPARE(w.Machine(1)->text(), QStringLiteral("3"));
    QCOMPARE(w.Machine(2)->text(), QStringLiteral("4"));
    QCOMPARE(w.Machine(0)->accessibleName(), QStringLiteral("Туров сыграно: 7"));
  }

  // A rate of nothing is no rate: the row says so, as the streak and the accuracy beside it do.
  void noWinRateWithoutATour_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("all_time");
    // There are no session tours, so the session column says "none"; all time is 2 wins of 5, or
    // 40%.
    QTest::newRow("Russian") << false << "нет"
                             << "40,0%";
    QTest::newRow("English") << true << "none"
                             << "40.0%";
  }
  void noWinRateWithoutATour() {
    QFETCH(bool, english);
    QFETCH(QString, session);
    QFETCH(QString, all_time);
    QVERIFY(InstallLanguage(english ? Language::English : Language::Russian));
    Stats stats;
    const std::vector<TourRecord> tours = EightTours();
    // The first five tours all carry kSeed, so the run seeded kRunSeed has none.
    stats.Append({tours.begin(), tours.begin() + 5});  // won, won, lost, tie, lost; none this run's
    StatisticsWindow& w = stats.Open();
    QCOMPARE(w.Number(StatisticsWindow::kTours, 0)->text(), QStringLiteral("0"));
    QCOMPARE(w.Number(StatisticsWindow::kWinRate, 0)->text(), session);
    QCOMPARE(w.Number(StatisticsWindow::kWinRate, 1)->text(), all_time);
  }

  // The machine's tours are the tours decided, as the player's are; where the main window shows
  // other numbers (it counts a tour from its deal, and a win from the next tour on), a line says
  // why, in room kept for it.
  void machineNumbersBesideTheMainWindows_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<Tally>("shown");
    QTest::addColumn<QString>("note");
    // These match the hook's {7, 3, 4}, so no note is shown.
    QTest::newRow("the same numbers: nothing to say") << false << Tally{7, 3, 4} << QString();
    // The first number is one higher than the hook's.
    QTest::newRow("the tour under way counts in the main window")
        << false << Tally{8, 3, 4} << "В главном окне 8, с идущим туром";
    // This is the largest int, ten digits, and it is the widest note the line must hold without
    // the window growing.
    QTest::newRow("ten digits of tours fit the line")
        << false << Tally{2147483647, 3, 4} << "В главном окне 2147483647, с идущим туром";
    // Only the third number is one lower than the hook's.
    QTest::newRow("the last outcome shows there with the next tour")
        << false << Tally{7, 3, 3} << "Главное окно учтёт исход со следующим туром";
    QTest::newRow("in English, a tour under way")
        << true << Tally{2147483647, 3, 4} << "Main window: 2147483647, with the tour under way";
    QTest::newRow("in English, the last outcome")
        << true << Tally{7, 3, 3} << "Main window adds the outcome at the next tour";
  }
  void machineNumbersBesideTheMainWindows() {
    QFETCH(bool, english);
    QFETCH(Tally, shown);
    QFETCH(QString, note);
    QVERIFY(InstallLanguage(english ? Language::English : Language::Russian));
    Stats stats;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    // The size is taken before any note, so the check below proves the note's room was already
    // reserved.
    const QSize size = w.size();
    QVERIFY(!w.MachineNote()->isVisible());
    // SetTableNumbers takes the main window's numbers. The machine row keeps the hook's 7, and
    // only the note reacts.
    w.SetTableNumbers(shown);
    QCOMPARE(w.Machine(0)->text(), QStringLiteral("7"));
    QCOMPARE(w.MachineNote()->text(), note);
    QCOMPARE(w.MachineNote()->isVisible(), !note.isEmpty());
    // Whole on its line, and the window keeps its size.
    QVERIFY2(w.MachineNote()->fontMetrics().horizontalAdvance(note) <=
                 w.MachineNote()->contentsRect().width(),
             qPrintable(QStringLiteral("%1 pixels of text in %2")
                            .arg(w.MachineNote()->fontMetrics().horizontalAdvance(note))
                            .arg(w.MachineNote()->contentsRect().width())));
    QCOMPARE(w.size(), size);
    // The main window catches up: the line goes.
    w.SetTableNumbers(stats.machine);
    QCOMPARE(w.MachineNote()->text(), QString());
    QVERIFY(!w.MachineNote()->isVisible());
  }

  void streaks_data() {
    // Each character is one tour: W, L, or anything else for a tie.
    QTest::addColumn<QString>("outcomes");  // W, L, T in the order played
    QTest::addColumn<QString>("streak");
    QTest::addColumn<QString>("longest_wins");
    QTest::addColumn<QString>("longest_losses");
    QTest::newRow("one win") << "W"
                             << "1 победа подряд"
                             << "1"
                             << "0";
    QTest::newRow("two wins after a loss") << "LWW"
                                           << "2 победы подряд"
                                           << "2"
                                           << "1";
    QTest::newRow("five losses after a win") << "WLLLLL"
                                             << "5 поражений подряд"
                                             << "1"
                                             << "5";
    // The tie comes last, so there is no current streak, while the three earlier wins stay the
    // longest run.
    QTest::newRow("a tie ends the streak") << "WWWT"
                                           << "нет"
                                           << "3"
                                           << "0";
    // Russian 21, like 1, takes the singular "поражение". Of the longest runs, the two wins come
    // before the tie, and the 21 losses after it.
    QTest::newRow("twenty-one losses take the form of one")
        << "WWT" + QString(21, QLatin1Char('L')) << "21 поражение подряд"
        << "2"
        << "21";
    // The run of four wins is kept as the longest even though a loss and a shorter run come after
    // it.
    QTest::newRow("the longest run of wins is kept past a shorter one") << "WWWWLWW"
                                                                        << "2 победы подряд"
                                                                        << "4"
                                                                        << "1";
  }
  void streaks() {
    QFETCH(QString, outcomes);
    QFETCH(QString, streak);
    QFETCH(QString, longest_wins);
    QFETCH(QString, longest_losses);
    Stats stats;
    std::vector<TourRecord> tours;
    for (int i = 0; i < outcomes.size(); ++i) {
      const Outcome outcome = outcomes[i] == QLatin1Char('W')   ? kWon
                              : outcomes[i] == QLatin1Char('L') ? kLost
                                                                : kTie;
      // Tours are a minute apart with draws equal to their index and the same hands. All carry
      // kSeed, so only the all-time column is checked.
      tours.push_back(Tour(kMorning + 60 * i, i, {"10H", "7S"}, {"9D", "8C"}, outcome));
    }
    stats.Append(tours);
    StatisticsWindow& w = stats.Open();
    QCOMPARE(w.Number(StatisticsWindow::kStreak, 1)->text(), streak);
    QCOMPARE(w.Number(StatisticsWindow::kLongestWins, 1)->text(), longest_wins);
    QCOMPARE(w.Number(StatisticsWindow::kLongestLosses, 1)->text(), longest_losses);
  }

  void aTourDecidedWhileOpenIsShownAtTheRefresh() {
    Stats stats;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    const QSize size = w.size();
    // The new tour lies after the eight (6000 > 4200 seconds) and is from kRunSeed, so the session
    // grows to 4 and all time to 9. Its ace and ten make 21 on two cards, and its win turns the
    // streak around.
    stats.Append({Tour(kMorning + 6000, 999, {"AS", "10D"}, {"KD", "QD"}, kWon, {}, kRunSeed)});
    stats.Refresh();
    QCOMPARE(w.Number(StatisticsWindow::kTours, 0)->text(), QStringLiteral("4"));
    QCOMPARE(w.Number(StatisticsWindow::kTours, 1)->text(), QStringLiteral("9"));
    QCOMPARE(w.Number(StatisticsWindow::kStreak, 1)->text(), QStringLiteral("1 победа подряд"));
    QCOMPARE(w.Number(StatisticsWindow::kTwentyOnes, 0)->text(), QStringLiteral("1"));
    // The newest tour comes first, so the added deal tops the list.
    QCOMPARE(w.Tours()->topLevelItem(0)->text(StatisticsWindow::kDeal),
             QStringLiteral("1765800000-999"));
    // Years of tours later the numbers are wider; the window keeps its one size.
    std::vector<TourRecord> many;
    // 12000 losses after the win, so the streak grows to five digits.
    for (int i = 0; i < 12000; ++i) {
      many.push_back(Tour(kMorning + 7000 + i, 1000 + i, {"10H", "7S"}, {"9D", "8C"}, kLost));
    }
    stats.Append(many);
    stats.Refresh();
    QCOMPARE(w.Number(StatisticsWindow::kStreak, 1)->text(),
             QStringLiteral("12000 поражений подряд"));
    // The window has a fixed size: min equals max, and it stays the same as the numbers widen.
    QCOMPARE(w.size(), size);
    QCOMPARE(w.minimumSize(), w.maximumSize());
  }

  void aDamagedLineCostsItsTourAlone() {
    Stats stats;
    const std::vector<TourRecord> tours = EightTours();
    stats.Append({tours.begin(), tours.begin() + 2});
    // Cut off in the middle by a crash, then ended before the next line was written.
    std::string torn = store::TourLine(tours[2]);
    // Half of tour 2's line is kept, then a newline ends it, so the next line starts clean.
    torn.resize(torn.size() / 2);
    stats.AppendText(torn + "\n");
    stats.Append({tours.begin() + 3, tours.end()});
    StatisticsWindow& w = stats.Open();
    QCOMPARE(w.DamagedLines(), 1);
    // Only tour 2 is lost, leaving 7 tours and 2 losses (tours 4 and 7). Tour 2's take at 16 is
    // gone too, so accuracy is 4 of 5 = 80%.
    QCOMPARE(w.Number(StatisticsWindow::kTours, 1)->text(), QStringLiteral("7"));
    QCOMPARE(w.Number(StatisticsWindow::kLosses, 1)->text(), QStringLiteral("2"));
    QCOMPARE(w.Tours()->topLevelItemCount(), 7);
    QCOMPARE(w.Number(StatisticsWindow::kAccuracy, 1)->text(), QStringLiteral("80,0% (4 из 5)"));
  }

  // --- The chart

  void chartPoints_data() {
    QTest::addColumn<std::vector<TourRecord>>("tours");
    QTest::addColumn<bool>("by_day");
    QTest::addColumn<QString>("points");  // day or first tour, tours, wins; one point a line
    QTest::addColumn<QString>("description");
    // 20:30 and 21:30 UTC fall on two days in Moscow, on one in London.
    QTest::newRow("by the player's days once they span a week")
        << std::vector<TourRecord>{Tour(1796157000, 1, {"6S", "7S"}, {"8S", "9S"}, kWon),
                                   Tour(1796160600, 2, {"6S", "7S"}, {"8S", "9S"}, kLost),
                                   Tour(1796205600, 3, {"6S", "7S"}, {"8S", "9S"}, kWon),
                                   Tour(1796724000, 4, {"6S", "7S"}, {"8S", "9S"}, kWon)}
        << true << "20788 1 1\n20789 2 1\n20795 1 1"
        << "Доля побед по дням с 1 декабря 2026 по 8 декабря 2026: от 50% до 100%, последняя 100%; "
           "лучшая игра 40%";
    std::vector<TourRecord> one_day;
    const QString wins = QStringLiteral(
        "WWWLLLLLLL"
        "WWWWWLLLLL"
        "WWLLL");
    // 25 tours a minute apart in one morning, so the points come in blocks of ten: 3 of 10, 5 of
    // 10, then 2 of the remaining 5.
    for (int i = 0; i < wins.size(); ++i) {
      one_day.push_back(Tour(kMorning + 60 * i, i, {"6S", "7S"}, {"8S", "9S"},
                             wins[i] == QLatin1Char('W') ? kWon : kLost));
    }
    QTest::newRow("by blocks of ten tours within a day")
        << one_day << false << "1 10 3\n11 10 5\n21 5 2"
        << "Доля побед по 10 туров: от 30% до 50%, последняя 40%; лучшая игра 40%";
    // With no tours there are no points, and the description says so.
    QTest::newRow("no tours yet") << std::vector<TourRecord>{} << false << ""
                                  << "Ещё нет сыгранных туров";
  }
  void chartPoints() {
    QFETCH(std::vector<TourRecord>, tours);
    QFETCH(bool, by_day);
    QFETCH(QString, points);
    QFETCH(QString, description);
    Stats stats;
    stats.Append(tours);
    StatisticsWindow& w = stats.Open();
    const RateSeries& series = w.Chart()->Series();
    QStringList seen;
    // A point is labelled with its day when by_day is set, and with its first tour's number
    // otherwise.
    for (const RatePoint& point : series.points) {
      seen << QStringLiteral("%1 %2 %3")
                  .arg(series.by_day ? point.day : point.first_tour)
                  .arg(point.tours)
                  .arg(point.wins);
    }
    QCOMPARE(series.by_day, by_day);
    QCOMPARE(seen.join(QLatin1Char('\n')), points);
    QCOMPARE(w.Chart()->accessibleName(), QStringLiteral("График доли побед"));
    QCOMPARE(w.Chart()->accessibleDescription(), description);
    // The best play figure is expected the same for every row, including an empty journal.
    QVERIFY(qAbs(w.Chart()->BestPlay() - 0.4032) < 0.00005);
  }

  void referenceLineIsSharpAtItsHeight_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("scale 1") << qreal(1);
    QTest::newRow("scale 2") << qreal(2);
  }
  void referenceLineIsSharpAtItsHeight() {
    QFETCH(qreal, ratio);
    WinRateChart chart(nullptr);
    chart.setPalette(Light());
    chart.resize(400, 230);
    // The player's line along 75%, out of the way of the others.
    RateSeries series;
    series.by_day = true;
    for (int day = 0; day < 8; ++day) {
      // Each point is 3 wins of 4 tours, so the player's line runs at 75%, over the 75% grid line
      // and out of the way of the rest.
      series.points.push_back({20788 + day, 1 + 4 * day, 4, 3});
    }
    chart.SetSeries(series, 0.4032);
    // The image is size × ratio in device pixels (800 × 460 at ratio 2) with its ratio set, so the
    // chart paints in logical units onto the denser pixels.
    QImage image(chart.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    chart.render(&image);

    // The grid: 100%, 50%, 25% and 0% (75% is under the player's line), each a whole device
    // pixel line as thick as one logical pixel.
    const std::vector<int> grid = RowsOf(image, kGridGrey);
    const int thickness = static_cast<int>(ratio);
    // Four grid lines, each `thickness` rows: 4 at ratio 1 and 8 at ratio 2.
    QCOMPARE(static_cast<int>(grid.size()), 4 * thickness);
    const double top = grid.front();
    // bottom is the first row of the 0% line. At ratio 2, if that line fills rows 404 and 405,
    // then bottom is 404.
    const double bottom = grid.back() - (thickness - 1);
    // The best play's dashed line: between 25% and 50%, 40.32% of the way up, within a logical
    // pixel; exactly `thickness` rows of pure teal, nothing blended above or below it.
    const std::vector<int> teal = RowsOf(image, kTeal);
    QCOMPARE(static_cast<int>(teal.size()), thickness);
    QCOMPARE(teal.back() - teal.front(), thickness - 1);
    // The teal is 40.32% of the way up from the 0% line to the 100% line, with a tolerance of
    // `ratio` device pixels, which is one logical pixel.
    const double expected = bottom - 0.4032 * (bottom - top);
    QVERIFY2(qAbs(teal.front() - expected) <= ratio,
             qPrintable(QStringLiteral("teal at %1, expected %2").arg(teal.front()).arg(expected)));
    int dash_columns = 0;
    // The scan covers the second quarter of the width. Every teal column there needs teal on both
    // of its rows and pure white just outside them, so no edge pixel is blended.
    for (int x = image.width() / 4; x < image.width() / 2; ++x) {
      if (image.pixelColor(x, teal.front()) != kTeal) {
        continue;
      }
      ++dash_columns;
      QCOMPARE(image.pixelColor(x, teal.back()), kTeal);
      QCOMPARE(image.pixelColor(x, teal.front() - 1), QColor(Qt::white));
      QCOMPARE(image.pixelColor(x, teal.back() + 1), QColor(Qt::white));
    }
    QVERIFY(dash_columns > 0);
  }

  // On a dark palette the lines take lighter shades of their hues that stand out from the
  // chart's background as text must, 4.5:1: the best play's name is written in its line's colour.
  void chartIsReadableOnADarkPalette() {
    RateSeries series;
    series.by_day = true;
    for (int day = 0; day < 8; ++day) {
      series.points.push_back({20788 + day, 1 + 4 * day, 4, 3});
    }
    const auto render = [&series](const QPalette& palette) {
      WinRateChart chart(nullptr);
      chart.setPalette(palette);
      chart.resize(400, 230);
      chart.SetSeries(series, 0.4032);
      // Rendered at ratio 1, so the light and dark images share pixel positions and a row found on
      // one applies to the other.
      QImage image(chart.size(), QImage::Format_RGB32);
      chart.render(&image);
      return image;
    };
    QPalette dark(QColor(53, 53, 53));  // GTK's Adwaita dark
    dark.setColor(QPalette::Base, QColor(45, 45, 45));
    dark.setColor(QPalette::Text, QColor(238, 238, 236));
    const QImage light_image = render(Light());
    const QImage dark_image = render(dark);
    // Where each line lies, found on the light palette in its designed colour.
    const std::vector<int> teal = RowsOf(light_image, kTeal);
    // The chart's other line, drawn in this green on the light palette, is found the same way as
    // the teal.
    const std::vector<int> green = RowsOf(light_image, QColor(0, 128, 0));
    QVERIFY(!teal.empty());
    QVERIFY(!green.empty());
    const struct {
      int row;
      QColor designed;
      int hue;
    } lines[] = {{teal.front(), kTeal, 180}, {green.front(), QColor(0, 128, 0), 120}};
    for (const auto& line : lines) {
      int seen = 0;
      // Only the middle half of the width is used, and each pixel that is the designed colour on
      // light is checked at the same place on dark.
      for (int x = light_image.width() / 4; x < light_image.width() * 3 / 4; ++x) {
        if (light_image.pixelColor(x, line.row) != line.designed) {
          continue;
        }
        ++seen;
        const QColor shade = dark_image.pixelColor(x, line.row);
        // The contrast is measured against the dark Base, (45, 45, 45), which the chart paints its
        // background from.
        QVERIFY2(toolkit::ContrastRatio(shade, QColor(45, 45, 45)) >= 4.5,
                 qPrintable(shade.name()));
        QVERIFY2(qAbs(shade.hslHue() - line.hue) <= 10, qPrintable(shade.name()));
      }
      QVERIFY(seen > 0);
    }
  }

  // Days lie on a time axis: three weeks away take three weeks' room, not one day's.
  void aPauseTakesItsRoomOnTheTimeAxis() {
    WinRateChart chart(nullptr);
    chart.setPalette(Light());
    chart.resize(400, 230);
    RateSeries series;
    series.by_day = true;
    // The days come in two pairs 21 days apart: 20789 to 20810.
    for (const std::int64_t day : {20788, 20789, 20810, 20811}) {  // then 20 days without a tour
      series.points.push_back({day, 1, 4, 3});
    }
    chart.SetSeries(series, 0.4032);
    QImage image(chart.size(), QImage::Format_RGB32);
    chart.render(&image);
    const QColor green(0, 128, 0);
    const std::vector<int> line = RowsOf(image, green);
    QVERIFY(!line.empty());
    // Two rows above the line, only the dots (2.5 pixels round) show: one cluster a day.
    const int above = line.front() - 2;
    std::vector<std::pair<int, int>> dots;  // first and last column of each
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, above);
      // Green must beat red and blue by more than 40, which takes in a dot's blended edge but not
      // grey grid or text pixels.
      if (pixel.green() > pixel.red() + 40 && pixel.green() > pixel.blue() + 40) {
        // A column next to the previous cluster extends it; a gap starts a new dot.
        if (dots.empty() || dots.back().second != x - 1) {
          dots.push_back({x, x});
        } else {
          dots.back().second = x;
        }
      }
    }
    QCOMPARE(static_cast<int>(dots.size()), 4);
    const auto centre = [&dots](int i) {
      return (dots[static_cast<std::size_t>(i)].first + dots[static_cast<std::size_t>(i)].second) /
             2.0;
    };
    // The distance between the first two dots is one day's room; it must exceed 8 pixels to
    // measure against.
    const double day = centre(1) - centre(0);
    QVERIFY2(day > 8, qPrintable(QString::number(day)));
    // The gap between dots 2 and 3 must be 21 days' room, within 1.5 days, and the last pair one
    // day's room, within 1.5 pixels.
    QVERIFY2(qAbs((centre(2) - centre(1)) / day - 21) < 1.5,
             qPrintable(QStringLiteral("%1 days' room").arg((centre(2) - centre(1)) / day)));
    QVERIFY(qAbs((centre(3) - centre(2)) - day) <= 1.5);
  }

  // The days named along the axis: each name fits beside the next, on the calendar's own steps.
  // The names here are 6 pixels a letter, with 12 between them.
  void dayNamesAlongTheAxis_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("days");
    // A name such as "1 дек." is 6 characters, so 36 pixels. Seven names with six gaps of 12 need
    // 324 pixels, which fits in 400.
    QTest::newRow("a week, every day") << false << qint64(20788) << qint64(20794) << 400.0
                                       << "1 дек.|2 дек.|3 дек.|4 дек.|5 дек.|6 дек.|7 дек."
                                       << "20788 20789 20790 20791 20792 20793 20794";
    // The same 324 pixels exceed 200, and every other day is named: four names.
    QTest::newRow("a week in less room, every other day")
        << false << qint64(20788) << qint64(20794) << 200.0 << "1 дек.|3 дек.|5 дек.|7 дек."
        << "20788 20790 20792 20794";
    // The names fall seven days apart: 20794, 20801 and onwards.
    QTest::newRow("five weeks, each Monday") << false << qint64(20788) << qint64(20823) << 310.0
                                             << "7 дек.|14 дек.|21 дек.|28 дек.|4 янв."
                                             << "20794 20801 20808 20815 20822";
    QTest::newRow("five weeks in English")
        << true << qint64(20788) << qint64(20823) << 310.0 << "7 Dec|14 Dec|21 Dec|28 Dec|4 Jan"
        << "20794 20801 20808 20815 20822";
    // Over a year, months are named on their first days, three months apart.
    QTest::newRow("a year, the first of every third month, the month named on its own")
        << false << qint64(20424) << qint64(20788) << 310.0
        << "янв. 2026|апр. 2026|июль 2026|окт. 2026"
        << "20454 20544 20635 20727";
    // Two 36-pixel names with a 12-pixel gap need 84 pixels, which does not fit in 40, so only the
    // first day is named.
    QTest::newRow("no room for two: the first day alone")
        << false << qint64(20788) << qint64(20823) << 40.0 << "1 дек."
        << "20788";
  }
  void dayNamesAlongTheAxis() {
    QFETCH(bool, english);
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(double, width);
    QFETCH(QString, names);
    QFETCH(QString, days);
    QVERIFY(InstallLanguage(english ? Language::English : Language::Russian));
    QStringList seen_names;
    QStringList seen_days;
    for (const auto& [day, name] :
         DayNames(first, last, width, 12, [](const QString& text) { return 6.0 * text.size(); })) {
      seen_days << QString::number(day);
      seen_names << name;
    }
    QCOMPARE(seen_names.join(QLatin1Char('|')), names);
    QCOMPARE(seen_days.join(QLatin1Char(' ')), days);
  }

  void rateHeightsFallOnPixelCentres_data() {
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("y");
    // A plot from y 28 to 202: 174 pixels high.
    QTest::newRow("100% at the top") << 1.0 << 28.5;
    QTest::newRow("0% at the bottom") << 0.0 << 202.5;
    QTest::newRow("the best play, 40.32%") << 0.4032 << 131.5;  // 28 + 0.5968 * 174 = 131.84
    // A rate above 1 is held at the top row, not drawn above the plot.
    QTest::newRow("above 100% stays at the top") << 1.5 << 28.5;
  }
  void rateHeightsFallOnPixelCentres() {
    QFETCH(double, rate);
    QFETCH(double, y);
    const QRectF plot = PlotArea(QSize(400, 230), 30, 16);
    // 42 + 346 = 388, 12 short of the 400 width; 28 + 174 = 202, 28 short of the 230 height.
    QCOMPARE(plot, QRectF(42, 28, 346, 174));
    QCOMPARE(RateY(rate, plot), y);
  }

  // --- The list

  void listShowsTheNewestToursFirst() {
    Stats stats;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    QCOMPARE(w.Tours()->topLevelItemCount(), 8);
    QCOMPARE(w.Tours()->accessibleName(), QStringLiteral("Последние туры"));
    // Moscow's clock, three hours ahead of the journal's UTC.
    QCOMPARE(Row(w, 0), QStringLiteral("2026-12-14 14:10 | 1765800000-359 | 10♣ К♣ | Т♦ 7♣ | "
                                       "поражение | "));
    // Row 3 is tour 4. Its pass at 12 where taking was better is written out in the last column.
    QCOMPARE(Row(w, 3), QStringLiteral("2026-12-14 13:40 | 1765707000-248 | 6♥ 6♦ | 7♠ 7♦ | "
                                       "поражение | перевести ход при 12, лучше взять"));
    QCOMPARE(Row(w, 5), QStringLiteral("2026-12-14 13:20 | 1765707000-174 | 10♠ 6♠ 7♣ | 8♦ 9♥ | "
                                       "поражение | взять при 16, лучше перевести ход"));
    QCOMPARE(Row(w, 7), QStringLiteral("2026-12-14 13:00 | 1765707000-100 | 10♥ Т♠ | 9♦ 8♣ | "
                                       "победа | "));
    // The cards' accessible text spells each card out in words, in the hand's order.
    QCOMPARE(w.Tours()
                 ->topLevelItem(7)
                 ->data(StatisticsWindow::kYourCards, Qt::AccessibleTextRole)
                 .toString(),
             QStringLiteral("десятка червей, туз пик"));
  }

  // The suits' signs of hearts and diamonds are red: the designed red on a light palette, a
  // lighter red that text reads in (4.5:1) on a dark one; spades and clubs in the text's colour.
  void redSuitsAreRed_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
  }
  void redSuitsAreRed() {
    QFETCH(bool, dark);
    Stats stats;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    QPalette palette = Light();
    if (dark) {
      palette = QPalette(QColor(53, 53, 53));  // GTK's Adwaita dark
      palette.setColor(QPalette::Base, QColor(45, 45, 45));
      palette.setColor(QPalette::Text, QColor(238, 238, 236));
    }
    w.setPalette(palette);
    // Clearing the selection keeps a selected row's colours from hiding the suits' own.
    w.Tours()->clearSelection();  // a selected row takes the selection's text colour
    const QImage image = w.Tours()->viewport()->grab().toImage();
    const QColor base = palette.color(QPalette::Base);
    // The red pixels of a cell: of a red hue and well away from the grey of text.
    const auto reds = [&](int row, int column) {
      // The cell is clipped to the grabbed image, so a cell partly out of view cannot read outside
      // it.
      const QRect rect =
          w.Tours()->visualRect(w.Tours()->model()->index(row, column)) & image.rect();
      std::vector<QColor> found;
      for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
          const QColor pixel = image.pixelColor(x, y);
          // Red must beat green and blue by more than 60, which excludes grey text and the
          // near-white or dark base.
          if (pixel.red() > pixel.green() + 60 && pixel.red() > pixel.blue() + 60) {
            found.push_back(pixel);
          }
        }
      }
      return found;
    };
    // Rows clear of the current one, which the style may shade.
    using W = StatisticsWindow;
    // Row 2 is tour 5, spades only, so it must hold no red pixel at all.
    QCOMPARE(w.Tours()->topLevelItem(2)->text(W::kYourCards), QStringLiteral("6♠ К♠ 7♠"));
    QVERIFY(reds(2, W::kYourCards).empty());
    // Row 1 is tour 6. The six of diamonds gives red pixels, while the clubs beside it give none.
    QCOMPARE(w.Tours()->topLevelItem(1)->text(W::kYourCards), QStringLiteral("6♦ 6♣ 8♣"));
    const std::vector<QColor> diamonds = reds(1, W::kYourCards);
    QVERIFY(diamonds.size() > 10);
    double best = 0;
    for (const QColor& pixel : diamonds) {
      // Only the strongest red pixel must reach 4.5:1, since antialiased edges blend toward the
      // base.
      best = std::max(best, toolkit::ContrastRatio(pixel, base));
      QVERIFY2(pixel.hslHue() <= 10 || pixel.hslHue() >= 350, qPrintable(pixel.name()));
    }
    QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
    if (!dark) {
      // On the light palette, the designed red (200, 0, 0) must appear exactly in at least one
      // pixel.
      QVERIFY(std::find(diamonds.begin(), diamonds.end(), QColor(200, 0, 0)) != diamonds.end());
    }
  }

  void listKeepsTheLastHundred() {
    Stats stats;
    std::vector<TourRecord> tours;
    // 130 tours a minute apart, with draws equal to their index.
    for (int i = 0; i < 130; ++i) {
      tours.push_back(Tour(kMorning + 60 * i, i, {"10H", "7S"}, {"9D", "8C"}, kWon));
    }
    stats.Append(tours);
    StatisticsWindow& w = stats.Open();
    QCOMPARE(w.Tours()->topLevelItemCount(), 100);
    // Only the 100 newest tours are listed: draws 129 down to 30. The count of tours still says
    // 130.
    QCOMPARE(w.Tours()->topLevelItem(0)->text(StatisticsWindow::kDeal),
             QStringLiteral("1765707000-129"));
    QCOMPARE(w.Tours()->topLevelItem(99)->text(StatisticsWindow::kDeal),
             QStringLiteral("1765707000-30"));
    QCOMPARE(w.Number(StatisticsWindow::kTours, 1)->text(), QStringLiteral("130"));
  }

  void ctrlCCopiesTheSelectedDeal() {
    Stats stats;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    QGuiApplication::clipboard()->clear();
    // The current row starts at the newest tour. Two Downs reach row 2, tour 5: 100 + 37·5 = 285,
    // from kRunSeed.
    QTest::keyClick(w.Tours(), Qt::Key_Down);
    QTest::keyClick(w.Tours(), Qt::Key_Down);
    QTest::keyClick(w.Tours(), Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(),
                              QStringLiteral("1765800000-285"), 10000);
  }

  // --- Replay

  void replay_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("replays");
    QTest::newRow("a click on the button") << "click" << 1;
    QTest::newRow("Enter on the focused button") << "enter" << 1;
    QTest::newRow("the keypad's Enter on the focused button") << "keypad" << 1;
    QTest::newRow("Space on the focused button") << "space" << 1;
    // Return in the list does not trigger the replay button; only the button itself replays.
    QTest::newRow("Enter in the list plays nothing") << "enter in list" << 0;
  }
  void replay() {
    QFETCH(QString, how);
    QFETCH(int, replays);
    Stats stats;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    // One Down from the newest reaches row 1, which is EightTours()[6].
    QTest::keyClick(w.Tours(), Qt::Key_Down);  // the second newest: won, two decisions
    QVERIFY(w.ReplayButton()->isEnabled());
    if (how == QLatin1String("click")) {
      QTest::mouseClick(w.ReplayButton(), Qt::LeftButton);
    } else if (how == QLatin1String("enter in list")) {
      QTest::keyClick(w.Tours(), Qt::Key_Return);
    } else {
      w.ReplayButton()->setFocus();
      // Keys go to the button only once it really holds focus, so the test waits for it.
      QTRY_COMPARE(QApplication::focusWidget(), w.ReplayButton());
      if (how == QLatin1String("enter")) {
        QTest::keyClick(w.ReplayButton(), Qt::Key_Return);
      } else if (how == QLatin1String("keypad")) {
        QTest::keyClick(w.ReplayButton(), Qt::Key_Enter, Qt::KeypadModifier);
      } else {
        QTest::keyClick(w.ReplayButton(), Qt::Key_Space);
      }
    }
    QCOMPARE(static_cast<int>(stats.replayed.size()), replays);
    if (replays == 1) {
      const TourRecord& tour = stats.replayed.front();
      // The tour the hook received must write the same journal line as the one listed, so every
      // field the journal keeps comes through.
      QCOMPARE(QString::fromStdString(store::TourLine(tour)),
               QString::fromStdString(store::TourLine(EightTours()[6])));
    }
  }

  // --- Reset

  void reset_data() {
    QTest::addColumn<bool>("may_write_machine");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("details");
    QTest::addColumn<bool>("hook_flag");
    // This is the first part of every row's text; the sentence after it depends on whether the
    // player may write the machine's numbers.
    const QString journal = QStringLiteral(
        "Будет очищен ваш журнал: 8 туров со всеми картами и решениями. Ваши числа, серии, "
        "точность, график и список туров начнутся заново. ");
    QTest::newRow("the machine's numbers too, where this player may write them")
        << true << true
        << journal +
               "Отметьте «Общую статистику тоже», чтобы обнулить и общие числа этого "
               "компьютера (туры, ваши победы и победы компьютера) для всех, кто на нём "
               "играет."
        << true;
    QTest::newRow("the player's journal alone, the box left clear")
        << true << false
        << journal +
               "Отметьте «Общую статистику тоже», чтобы обнулить и общие числа этого "
               "компьютера (туры, ваши победы и победы компьютера) для всех, кто на нём "
               "играет."
        << false;
    QTest::newRow("the shared numbers stay where this player may not write them")
        << false << true
        << journal +
               "Общие числа этого компьютера (туры, ваши победы и победы компьютера) "
               "останутся как есть: у вас нет прав на их запись."
        << false;
  }
  void reset() {
    QFETCH(bool, may_write_machine);
    QFETCH(bool, tick);
    QFETCH(QString, details);
    QFETCH(bool, hook_flag);
    Stats stats;
    stats.may_write_machine = may_write_machine;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    QTest::mouseClick(w.ResetButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w.Confirmation() != nullptr && w.Confirmation()->isVisible(), 10000);
    QMessageBox* box = w.Confirmation();
    QCOMPARE(box->text(), QStringLiteral("Сбросить вашу статистику?"));
    QCOMPARE(box->informativeText(), details);
    QCOMPARE(box->checkBox()->text(), QStringLiteral("Общую статистику тоже"));
    // The box can be ticked only where the player may write the machine's numbers.
    QCOMPARE(box->checkBox()->isEnabled(), may_write_machine);
    if (tick) {
      QTest::mouseClick(box->checkBox(), Qt::LeftButton);
    }
    // Clicking a disabled box leaves it clear, so the third row ends up unticked.
    QCOMPARE(box->checkBox()->isChecked(), tick && may_write_machine);
    QPushButton* yes = nullptr;
    // The confirming button is found by its text; if two buttons shared it, the last would be
    // kept.
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == QStringLiteral("Сбросить")) {
        yes = qobject_cast<QPushButton*>(button);
      }
    }
    QVERIFY(yes != nullptr);
    QTest::mouseClick(yes, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(stats.resets.size()), 1, 10000);
    // The hook gets true only when the box was both ticked and enabled.
    QCOMPARE(stats.resets.front(), hook_flag);
    // The window shows the statistics of the journal started again: nothing.
    QTRY_COMPARE_WITH_TIMEOUT(w.Number(StatisticsWindow::kTours, 1)->text(), QStringLiteral("0"),
                              20000);
    QCOMPARE(w.Number(StatisticsWindow::kTours, 0)->text(), QStringLiteral("0"));
    QCOMPARE(w.Tours()->topLevelItemCount(), 0);
    QVERIFY(!w.ReplayButton()->isEnabled());
    QCOMPARE(w.Chart()->accessibleDescription(), QStringLiteral("Ещё нет сыгранных туров"));
  }

  void resetCancelledClearsNothing() {
    Stats stats;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    QTest::mouseClick(w.ResetButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w.Confirmation() != nullptr && w.Confirmation()->isVisible(), 10000);
    // Escape is the box's «Отмена».
    QTest::keyClick(w.Confirmation(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(w.Confirmation() == nullptr, 10000);
    QVERIFY(stats.resets.empty());
    QCOMPARE(w.Number(StatisticsWindow::kTours, 1)->text(), QStringLiteral("8"));
  }

  // --- Export

  void exportWritesEveryTourAsCsv() {
    Stats stats;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    const QString path = stats.dir.filePath(QStringLiteral("tours.csv"));
    // The answer must exist before the click, because the dialog's event loop runs inside that
    // click.
    FileDialogAnswer answer(path);
    QTest::mouseClick(w.ExportButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 10000);
    QCOMPARE(answer.title, QStringLiteral("Экспорт туров"));
    const QStringList lines = ReadAll(path).split(QLatin1Char('\n'));
    // The eight tours, the header, and the empty string left after the final newline.
    QCOMPARE(lines.size(), 10);  // the header, eight tours and the end of the last line
    QCOMPARE(lines[0], QStringLiteral("time,deal,your_cards,computer_cards,your_score,"
                                      "computer_score,outcome,hint,decisions,better_decisions,"
                                      "wins_lost,moves"));
    // The export runs oldest first, unlike the list, with times in UTC rather than the window's
    // zone. Ten and ace score 21; nine and eight score 17.
    QCOMPARE(lines[1], QStringLiteral("2026-12-14T10:00:00Z,1765707000-100,10H AS,9D 8C,21,17,won,"
                                      "0,0,0,0.0000,"));
    // Tour 2: 10 + 6 + 7 = 23. Its one move is written as the move made in lower case, the score,
    // then the better move in upper case: "t16P".
    QCOMPARE(lines[3], QStringLiteral("2026-12-14T10:20:00Z,1765707000-174,10S 6S 7C,8D 9H,23,17,"
                                      "lost,0,1,0,0.1186,t16P"));
    // Tour 6's two moves were both the better ones, so nothing is given away and both letters
    // match.
    QCOMPARE(lines[7], QStringLiteral("2026-12-14T11:00:00Z,1765800000-322,6D 6C 8C,10S 9D,20,19,"
                                      "won,0,2,2,0.0000,t12T p20P"));
    QCOMPARE(lines[9], QString());
  }

  void exportFailureSaysWhy() {
    Stats stats;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    // A folder that is a file: nothing can be written below it.
    const QString file = stats.dir.filePath(QStringLiteral("plain"));
    QFile plain(file);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The path runs below an ordinary file, so no file can be created there.
    const QString path = file + QStringLiteral("/tours.csv");
    FileDialogAnswer answer(path);
    // The dismisser records each message box it closes, which lets the failure be read from its
    // text.
    BoxDismisser boxes;
    QTest::mouseClick(w.ExportButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(boxes.seen.size()), 1, 10000);
    QCOMPARE(boxes.seen.front().caption, QStringLiteral("Экспорт туров"));
    QCOMPARE(boxes.seen.front().icon, QMessageBox::Critical);
    const QString prefix =
        QStringLiteral("Туры не записаны в файл %1: ").arg(QDir::toNativeSeparators(path));
    QVERIFY2(boxes.seen.front().text.startsWith(prefix), qPrintable(boxes.seen.front().text));
    // Something beyond the prefix must follow, more than three characters long: the reason the
    // write failed.
    QVERIFY2(boxes.seen.front().text.size() > prefix.size() + 3,
             qPrintable(boxes.seen.front().text));
  }

  // --- Everyone

  void keyboardReachesEveryControl() {
    Stats stats;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    // Focus starts on the list once the window opens.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Tours()));
    const std::vector<std::pair<QWidget*, QString>> order = {
        {w.ReplayButton(), QStringLiteral("Сыграть эту раздачу ещё раз")},
        {w.ExportButton(), QStringLiteral("Экспорт")},
        {w.ResetButton(), QStringLiteral("Сбросить")},
        {w.CloseButton(), QStringLiteral("Закрыть")},
        {w.Chart(), QStringLiteral("График доли побед")},
        {w.Tours(), QStringLiteral("Последние туры")}};
    // Each Tab must move to the next control in this order, wrapping from the chart back to the
    // list, and each control must carry its accessible name.
    for (const auto& [widget, name] : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QTRY_COMPARE(QApplication::focusWidget(), widget);
      QCOMPARE(widget->accessibleName(), name);
    }
    // Escape from the list closes the window.
    QTest::keyClick(w.Tours(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 10000);
  }

  void englishTexts() {
    QVERIFY(InstallLanguage(Language::English));
    Stats stats;
    stats.EightToursThreeThisSession();
    StatisticsWindow& w = stats.Open();
    QCOMPARE(w.windowTitle(), QStringLiteral("Statistics"));
    QCOMPARE(w.ReplayButton()->text(), QStringLiteral("Play this deal again"));
    QCOMPARE(w.ExportButton()->text(), QStringLiteral("Export…"));
    QCOMPARE(w.ResetButton()->text(), QStringLiteral("Reset…"));
    QCOMPARE(w.Number(StatisticsWindow::kStreak, 1)->text(), QStringLiteral("1 loss in a row"));
    QCOMPARE(w.Number(StatisticsWindow::kWinRate, 1)->text(), QStringLiteral("50.0%"));
    QCOMPARE(w.Number(StatisticsWindow::kAccuracy, 1)->text(), QStringLiteral("66.7% (4 of 6)"));
    QCOMPARE(w.Number(StatisticsWindow::kWins, 0)->accessibleName(),
             QStringLiteral("Wins, This session: 2"));
    QCOMPARE(w.Tours()->topLevelItem(3)->text(StatisticsWindow::kMistakes),
             QStringLiteral("pass at 12, the take was better"));
    QCOMPARE(w.Tours()->topLevelItem(0)->text(StatisticsWindow::kYourCards),
             QStringLiteral("10♣ K♣"));
    QCOMPARE(w.Tours()->topLevelItem(0)->text(StatisticsWindow::kComputerCards),
             QStringLiteral("A♦ 7♣"));
    QCOMPARE(w.Tours()->topLevelItem(1)->text(StatisticsWindow::kYourCards),
             QStringLiteral("6♦ 6♣ 8♣"));
    // The newest tour was lost; its outcome reads "loss".
    QCOMPARE(w.Tours()->topLevelItem(0)->text(StatisticsWindow::kOutcome), QStringLiteral("loss"));
    QCOMPARE(w.Chart()->accessibleDescription(),
             QStringLiteral("Win rate by 8 tours: from 50% to 50%, last 50%; best play 40%"));
    // These carry kSeed, so only all time changes: two wins after the earlier loss.
    stats.Append({Tour(kMorning + 6000, 999, {"AS", "10D"}, {"KD", "QD"}, kWon),
                  Tour(kMorning + 6060, 1000, {"AS", "10D"}, {"KD", "QD"}, kWon)});
    stats.Refresh();
    QCOMPARE(w.Number(StatisticsWindow::kStreak, 1)->text(), QStringLiteral("2 wins in a row"));
  }
};

int main(int argc, char** argv) {
  // Every test above runs through the shared window-test runner with its application set up.
  return zufta::testing::RunWindowTests<StatisticsWindowTest>(argc, argv);
}

#include "statistics_window_test.moc"
