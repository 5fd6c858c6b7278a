// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "save_report.h"
#include "statistics.h"
#include "system_store.h"

namespace zufta::window {

// Keeps the statistics: reads them before the first tour, puts each decided tour in the player's
// journal before its outcome shows, and folds the journal into the machine-wide store on a
// thread of its own, which reports back through the event loop. Nothing here waits for another
// process on the window's thread, nor runs an event loop of its own.
class StatisticsKeeper : public QObject {
  Q_OBJECT

 public:
  // How long the end of a run waits for a fold under way: the fold's own wait for the lock and
  // then some. A fold given up on loses nothing: the journal holds the tours.
  static constexpr std::chrono::milliseconds kCloseWait{5000};

  // Without a store nothing is read or kept.
  explicit StatisticsKeeper(store::SystemStore* store, QObject* parent = nullptr);
  ~StatisticsKeeper() override;

  // Before the first tour: the counters to show and the check marks; nullopt without a store.
  [[nodiscard]] std::optional<store::Loaded> Load(std::int64_t now);
  // The first tour is dealt: the player hears what the load found.
  void Started(const store::StoredOptions& options);
  // In the journal when this returns, or counted here should the journal refuse; then folded.
  void TourDecided(const TourRecord& tour, const store::StoredOptions& options);
  void OptionsChanged(const store::StoredOptions& options);
  // The end of the run: folds what is left and calls `done` once that has ended, or after
  // kCloseWait; at once when nothing is left. Nothing is folded after it.
  void Close(const store::StoredOptions& options, std::function<void()> done);
  // The desktop session ends: a fold, not waited for.
  void SaveNow(const store::StoredOptions& options);
  // The process ends with no event loop left (the display went away): a fold on this thread.
  void SaveAtExit(const store::StoredOptions& options);

  // Starts the player's journal again, empty; with `machine`, the machine-wide numbers too,
  // where this player may write them. Totals says what the window shows once it is done.
  void Reset(bool machine);

  [[nodiscard]] bool Folding() const { return folding_; }
  // False once the machine-wide store has refused this player: they cannot reset it either.
  [[nodiscard]] bool MayWriteMachine() const { return may_fold_; }
  // Where this run's tours begin in the journal.
  [[nodiscard]] std::uint64_t SessionStart() const { return session_start_; }
  [[nodiscard]] const store::Journal& Journal() const { return journal_; }

 signals:
  // A line for the status bar.
  void Notice(const QString& text);
  // A fold has ended and no other is due.
  void Settled();
  // After a reset: the counters the window shows from now on.
  void Totals(const Tally& totals);

 private:
  struct Shared;
  void Fold();
  void Folded(const store::Folded& folded, const Tally& sent);
  void Finish();

  store::SystemStore* store_;
  store::Journal journal_;
  std::shared_ptr<Shared> shared_;
  store::StoredOptions options_;
  Tally unjournaled_;        // decided tours the journal would not take
  bool may_fold_ = true;     // false once the machine-wide store has refused this player
  std::error_code refusal_;  // why it did
  bool own_carried_ = false;
  bool unreadable_ = false;     // the start found a machine-wide store it could not read
  bool reset_machine_ = false;  // the next fold starts the machine-wide numbers again
  bool reset_ = false;          // a reset waits for its fold to say the new numbers
  std::uint64_t session_start_ = 0;
  bool fold_at_start_ = false;  // the start found something to fold at once
  bool folding_ = false;
  bool again_ = false;
  bool closed_ = false;
  std::function<void()> done_;
  SaveReport report_;
  QStringList start_notices_;
};

}  // namespace zufta::window
