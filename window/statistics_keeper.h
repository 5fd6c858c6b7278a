// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <thread>

#include "save_report.h"
#include "statistics.h"

namespace zufta::window {

// Keeps the counters and the check marks in the store: reads them at start, saves each decided
// tour as soon as it is decided, and saves once more when the run ends. A save during play
// runs off the window's thread, so that a wait for another copy's lock never freezes the
// window; the caller of TourDecided goes on once the tour is durable, its window answering
// meanwhile. Each save adds what this run counted since its last save that went through.
class StatisticsKeeper : public QObject {
  Q_OBJECT

 public:
  // Without a machine-wide registry nothing is read or saved. `own` takes the saves that
  // `shared` refuses.
  StatisticsKeeper(store::Registry* shared, store::Registry* own, QObject* parent = nullptr);
  ~StatisticsKeeper() override;

  // Reads the counters and the check marks, before the first tour.
  [[nodiscard]] bool Load(GameState& state, store::StoredOptions& options);
  // The first tour is dealt: what the run counts starts from here. A store that could not be
  // read is written anew at once, what stood there kept aside, and the player told.
  void Started(const GameState& state, const store::StoredOptions& options);
  // A tour was decided: saves it, and returns once it is durable (or the save failed), with the
  // window's events handled meanwhile.
  void TourDecided(const GameState& state, const store::StoredOptions& options);
  // The last save of the run (a close, the end of the process): here and now, after any save
  // still under way; a failure is said on standard error. Nothing after the first.
  void Closing(const GameState& state, const store::StoredOptions& options);
  // The desktop session ends: a save here and now, the run going on.
  void SaveNow(const GameState& state, const store::StoredOptions& options);

  [[nodiscard]] bool Saving() const { return worker_.joinable(); }

 signals:
  // A line for the status bar.
  void Notice(const QString& text);
  // A save started by TourDecided or Started has ended.
  void Settled();

 private:
  enum class Kind { kTour, kUnreadable };
  void Start(Kind kind, const store::SaveRequest& request);
  // Takes in the result of the save under way, once; on the window's thread.
  void Collect();
  void Finish(Kind kind, const store::SaveRequest& request, const store::SaveResult& result);
  [[nodiscard]] store::SaveResult SaveHere(const GameState& state,
                                           const store::StoredOptions& options);

  store::Registry* shared_;
  store::Registry* own_;
  store::StoredCounters since_;  // at the last save that went through, or the start
  bool unreadable_ = false;      // the load found a store it could not read
  bool closed_ = false;
  SaveReport report_;

  // The save under way, and what it was asked; its result is read once it has been joined.
  std::thread worker_;
  Kind kind_ = Kind::kTour;
  store::SaveRequest request_;
  store::SaveResult result_;
};

}  // namespace zufta::window
