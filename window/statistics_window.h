// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QTimeZone>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "controls.h"
#include "game.h"
#include "player_history.h"
#include "statistics_keeper.h"
#include "win_rate_chart.h"

class QCheckBox;
class QLabel;
class QMessageBox;

namespace zufta::window {

// What the statistics window asks of the game.
struct StatisticsHooks {
  // The machine-wide numbers of the tours decided: tours, the player's wins, the computer's wins
  // (what the main window shows may differ: SetTableNumbers).
  std::function<Tally()> machine;
  // Whether this player may write the machine-wide numbers (StatisticsKeeper::MayWriteMachine).
  std::function<bool()> may_write_machine;
  // Deals the tour's cards again, for practice.
  std::function<void(const TourRecord&)> replay;
  // Starts the statistics again: the player's journal, and with `machine` the machine-wide
  // numbers too (asked only where may_write_machine says so).
  std::function<void(bool machine)> reset;
};

// The list of the newest tours. Ctrl+C copies the selected tour's deal, which zufta-sim deals
// again and a player can quote.
class TourList : public QTreeWidget {
 public:
  explicit TourList(QWidget* parent);
  // The selected tour's deal on the clipboard; nothing without a selection.
  void CopyDeal();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The player's statistics: the machine-wide numbers of the tours decided, with a line where the
// main window shows others; this player's tours, wins, streaks, the share of decisions that were
// the better move and what the others cost, for this session and for all time; the win rate over
// time against the best play; the newest tours with their cards and mistakes, one of which can be
// played again; the reset and the export of every tour. Not modal, one size, Escape hides it. The
// keeper's worker reads the player's journal for it, from where it stopped at each Refresh, and
// the window shows what it read when it comes ("…" until then).
class StatisticsWindow : public QDialog {
  Q_OBJECT

 public:
  // The columns of the list.
  enum Column { kTime, kDeal, kYourCards, kComputerCards, kOutcome, kMistakes, kColumns };

  // `keeper` must outlive the window.
  StatisticsWindow(StatisticsKeeper& keeper, StatisticsHooks hooks, QWidget* parent);

  // The player's clock for the list's times and the chart's days: the system's unless set.
  void SetTimeZone(const QTimeZone& zone);
  // The machine-wide numbers as the main window shows them now: where they differ from the tours
  // decided (StatisticsHooks::machine), a line under those says why (TableNote).
  void SetTableNumbers(const Tally& shown);

  // A reading the window asked for has not come yet.
  [[nodiscard]] bool Reading() const { return answered_ < asked_; }
  // The player's history as last read; null until the first reading has come.
  [[nodiscard]] const std::shared_ptr<const HistoryView>& History() const { return view_; }
  // The lines of the journal that could not be read, as of the last reading: each cost its tour.
  [[nodiscard]] std::int32_t DamagedLines() const { return view_ ? view_->damaged : 0; }

  // --- what the window shows, for screen readers and tests
  // The number of `row` in `column`: 0 this session, 1 all time.
  [[nodiscard]] QLabel* Number(int row, int column) const;
  [[nodiscard]] QLabel* Machine(int row) const { return machine_[static_cast<std::size_t>(row)]; }
  // Why the main window shows other numbers; empty where it does not.
  [[nodiscard]] QLabel* MachineNote() const { return machine_note_; }
  [[nodiscard]] WinRateChart* Chart() const { return chart_; }
  [[nodiscard]] TourList* Tours() const { return list_; }
  [[nodiscard]] toolkit::Button* ReplayButton() const { return replay_; }
  [[nodiscard]] toolkit::Button* ExportButton() const { return export_; }
  [[nodiscard]] toolkit::Button* ResetButton() const { return reset_; }
  [[nodiscard]] toolkit::Button* CloseButton() const { return close_; }
  // The reset's confirmation while it is up; null otherwise.
  [[nodiscard]] QMessageBox* Confirmation() const { return confirmation_; }

  // The rows of the player's numbers, in the window's order.
  enum Row {
    kTours,
    kWins,
    kLosses,
    kTies,
    kWinRate,
    kTwentyOnes,
    kPairsOfAces,
    kStreak,
    kLongestWins,
    kLongestLosses,
    kAccuracy,
    kWinsLost,
    kRows
  };

 public slots:
  // Asks for what the journal gained (all of it after a reset), shown when it comes: after each
  // decided tour, after a reset, and whenever the window shows.
  void Refresh();
  // The selected tour to the replay hook.
  void ReplaySelected();
  // Asks which statistics to clear, saying exactly what goes; the reset hook on a yes.
  void AskReset();
  // Every tour of the journal to a CSV file the player names (tours_csv.h).
  void Export();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowMachine();
  void ShowPlayer();
  void ShowTours();
  void Read(std::shared_ptr<const HistoryView> view);
  void ConfirmedReset(bool machine);
  [[nodiscard]] std::int64_t UtcOffset() const;

  StatisticsKeeper& keeper_;
  StatisticsHooks hooks_;
  QTimeZone zone_;
  // What the player's numbers, the chart and the list show; null until the first reading.
  std::shared_ptr<const HistoryView> view_;
  std::vector<QLabel*> numbers_;  // kRows rows of two
  std::vector<QLabel*> machine_;  // tours played, your wins, the computer's wins
  QLabel* machine_note_;
  std::optional<Tally> table_;  // as the main window shows them, once it has said
  WinRateChart* chart_;
  TourList* list_;
  toolkit::Button* replay_;
  toolkit::Button* export_;
  toolkit::Button* reset_;
  toolkit::Button* close_;
  QMessageBox* confirmation_ = nullptr;
  QString export_path_;
  std::uint64_t asked_ = 0;     // the last reading asked for
  std::uint64_t answered_ = 0;  // the last one that came
};

}  // namespace zufta::window
