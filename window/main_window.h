// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "controls.h"
#include "form.h"
#include "game.h"
#include "odds_hint.h"
#include "pictures.h"
#include "rules_window.h"
#include "statistics_keeper.h"
#include "statistics_window.h"
#include "table_layout.h"
#include "table_readers.h"

namespace zufta::window {

// The window is written in the old toolkit's terms.
using toolkit::Bevel;
using toolkit::Button;
using toolkit::Form;
using toolkit::Label;
using toolkit::MenuItem;
using toolkit::StatusBar;

class TMainWindow;

// The one main window of the run; set before the window's constructor body runs.
extern TMainWindow* MainWindow;

// Set only while DrawDeck forces its nested repaint, so that run leaves the pile out.
extern bool SuppressDeck;

// Shown in the About box.
extern const QString VersionText;

namespace detail {
// Stores the window into MainWindow before any other base or member is constructed.
struct MainWindowRegistration {
  explicit MainWindowRegistration(TMainWindow* window);
};
}  // namespace detail

class TMainWindow : private detail::MainWindowRegistration, public Form, public GameView {
  Q_DECLARE_TR_FUNCTIONS(TMainWindow)

 public:
  // Without a store nothing is loaded or kept, as when the store cannot be reached.
  explicit TMainWindow(Platform& platform, store::SystemStore* store = nullptr);
  ~TMainWindow() override;

  // --- components, in the window description's order ---
  pictures::PictureSet Cards;
  Button* TC;
  Label* Label1;
  Label* Label2;
  StatusBar* InfoBar;
  Bevel* HLine;
  Bevel* Info;
  Label* UScores;
  Label* CScores;
  Label* CL;
  Label* YS;
  Label* CS;
  Bevel* VL1;
  Bevel* VL2;
  Button* NM;
  Button* NT;
  Label* TTP;
  Label* TP;
  Label* L1;
  Label* L2;
  Label* YW;
  Label* CW;
  Bevel* VL3;
  Bevel* VL4;
  QMenuBar* MM;
  QMenu* N1;
  MenuItem* EX;
  MenuItem* NTM;
  MenuItem* NMM;
  MenuItem* TCM;
  MenuItem* N6;
  QMenu* N7;
  MenuItem* AMC;
  MenuItem* ATC;
  MenuItem* SM;
  MenuItem* SH;
  // Added: the trainer, which says after each decision whether it was the better move.
  MenuItem* TR;
  QMenu* N2;
  MenuItem* N3;
  pictures::PictureSet IL;
  // Added to the description: the rules of the game, under "Помощь" and on F1.
  MenuItem* N4;
  // Added: the player's statistics, under "Игра" and on Ctrl+S.
  MenuItem* N8;

  // --- event handlers ---
  void TCClick(QObject* sender);
  void FormPaint(QObject* sender);
  void FormResize(QObject* sender);
  void FormShow(QObject* sender);
  void NMClick(QObject* sender);
  void NTClick(QObject* sender);
  void FormCloseQuery(QObject* sender, bool& can_close);
  void EXClick(QObject* sender);
  void AMCClick(QObject* sender);
  void N3Click(QObject* sender);
  void N4Click(QObject* sender);
  void N8Click(QObject* sender);

  // --- the table ---
  void PaintCard(Card card, std::int32_t slot, Side side) override;
  void DrawDeck(std::int32_t x, std::int32_t y, std::int32_t count, std::int32_t step);
  void WidenWindow(Side side) override;
  void CenterNumbers();

  // --- what the rules ask of the window ---
  void EnableAction(UserAction action, bool on) override;
  void UpdateLabels(const GameState& state) override;
  void DecisionMade(const Decision& decision) override;
  bool TourDecided(const TourRecord& tour) override;
  void ShowOutcome(Outcome outcome) override;
  [[nodiscard]] bool Checked(Option option) const override;
  void SetWidth(std::int32_t width) override { Form::SetWidth(width); }
  void Refresh() override { Form::Refresh(); }
  void ClickPass() override { NM->Click(); }

  [[nodiscard]] Game& Engine() { return game_; }
  [[nodiscard]] const Game& Engine() const { return game_; }
  // The notifications through which screen readers hear each card dealt and each outcome that
  // no message box showed.
  [[nodiscard]] const toolkit::Announcer& Readers() const { return readers_->Announcer(); }
  // Deals an earlier tour of the journal again as a practice tour, counted nowhere, and keeps the
  // table in sight of a statistics window over it; false when a tour is under way.
  bool Replay(const TourRecord& tour);
  // The rules window once it has been asked for; Escape hides it, the next F1 shows it again.
  [[nodiscard]] RulesWindow* Rules() const { return rules_; }
  // The statistics window once it has been asked for; Escape hides it, the next Ctrl+S shows it.
  [[nodiscard]] StatisticsWindow* Statistics() const { return statistics_; }
  [[nodiscard]] const StatisticsKeeper& Keeper() const { return *keeper_; }
  // The statistics have been read: the numbers show them (they show "…" until then).
  [[nodiscard]] bool StatisticsLoaded() const { return loaded_; }

  // --- the end of the run ---
  // Runs once a close has been accepted and the statistics have been kept (or the wait for them
  // has run out): the run may end.
  void SetEndHandler(std::function<void()> handler) { end_handler_ = std::move(handler); }
  // The desktop session ends: the statistics are folded as at a close, the run going on.
  void SaveForSessionEnd();
  // A process that ends without a close (the display went away): a fold here and now, which
  // says on stderr when it failed. Nothing after a close.
  void SaveAtExit();
  // True from the moment a close has been accepted: the window takes no more input.
  [[nodiscard]] bool Closing() const { return closing_; }

 protected:
  void OnResize() override { FormResize(this); }
  void OnShow() override { FormShow(this); }
  void OnCloseQuery() override;
  void OnRatioChange(qreal device_pixel_ratio) override;

 private:
  void CreateComponents();
  void CreateMenus();
  void LoadStatistics();
  void SaveStatistics();
  [[nodiscard]] store::StoredOptions Options() const;
  void SetOptions(const store::StoredOptions& options);
  // What the store read: the counters, with the tours decided since the start, and the check
  // marks, unless the player has set them meanwhile.
  void StatisticsRead(const Tally& totals, const store::StoredOptions& options);
  // The status bar's standing text: with SH checked, the odds of the moves in the player's turn
  // and of the best play before the first take; empty otherwise. Run whenever the hand, the
  // actions open or the check mark change, never while painting.
  void UpdateHint();
  // The table's frame as wide as a tour can make it, to the right.
  [[nodiscard]] QRect WidestFrame() const;
  // Moves the statistics window beside the table (PlaceBeside); false where the screen has no room
  // for it there, or the window system places windows itself.
  bool PlaceStatistics();
  // A practice is dealt: a statistics window over the table goes beside it, or out of sight.
  void KeepTableInSight();
  // Keeps the keyboard on an action the player can take once the focused one went off.
  void KeepFocusOnAnAction();
  // The controls that the table's layout reads and places, each with its field of
  // TableControls.
  [[nodiscard]] std::vector<std::pair<toolkit::Rect TableControls::*, QWidget*>> LaidOut() const;
  [[nodiscard]] TableControls ReadControls() const;
  void ApplyControls(const TableControls& c);

  Platform& platform_;
  StatisticsKeeper* keeper_;
  Game game_;
  std::function<void()> end_handler_;
  bool loaded_ = false;
  Tally decided_before_load_;  // decided tours that the load, asked for before them, cannot hold
  bool options_set_before_load_ = false;
  OddsHint hint_;
  std::unique_ptr<TableReaders> readers_;
  QPointer<RulesWindow> rules_;
  QPointer<StatisticsWindow> statistics_;
  Tally shown_;                             // the numbers of tours and wins the labels show
  std::optional<Tally> practice_counters_;  // the counters while a practice is on
  bool closing_ = false;
};

}  // namespace zufta::window
