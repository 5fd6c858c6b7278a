// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "player_history.h"
#include "save_report.h"
#include "statistics.h"
#include "system_store.h"

namespace zufta::window {

// The one place the statistics are read and written: a worker of its own thread, which takes the
// keeper's requests in the order made and answers each by a signal. Every wait for a file, a lock
// or another copy of the game is here, never on the window's thread.
//
// Its states: kUnloaded until the load; then kSettled while the machine-wide store holds all that
// this run owes it; kOwing once a fold could not be written (its lock held by another copy, the
// disk failing), which a timer retries every kRetry until one goes through; kResetWaiting while
// the player's reset is in the journal but not yet carried out, retried the same way; kOwnOnly
// once the machine-wide store has refused this player for good (no rights), who then owes it
// nothing and keeps the check marks in the own key; kClosed after the run's last fold, when
// nothing more is written.
class StorageWorker : public QObject {
  Q_OBJECT

 public:
  enum class State : std::uint8_t { kUnloaded, kSettled, kOwing, kResetWaiting, kOwnOnly, kClosed };

  // How often a fold or a reset that could not be written is tried again.
  static constexpr std::chrono::milliseconds kRetry{2000};

  // `store` outlives the worker; `seed` is the run's, which tells its tours in the journal.
  StorageWorker(store::SystemStore* store, std::uint32_t seed);

  [[nodiscard]] State Now() const { return state_; }

  // --- requests, each run on the worker's thread in the order made
  void Load(std::int64_t now);
  // `tour` goes to the journal, or is counted apart when the journal does not take it; Kept says
  // which, then a fold follows.
  void Keep(const TourRecord& tour, const store::StoredOptions& options);
  void OptionsChanged(const store::StoredOptions& options);
  // The player's reset: a line in the journal, carried out by the fold that takes it.
  void Reset(bool machine, std::int64_t now);
  void History(std::int64_t utc_offset, std::uint64_t ticket);
  void Export(const QString& path);
  // A fold now (the desktop session ends); with `last`, the run's last, after which nothing is
  // written: what standard error is to be told of it, also said by Saved.
  QString Save(const store::StoredOptions& options, bool last);

 signals:
  void Loaded(const Tally& totals, const store::StoredOptions& options);
  void Kept(bool in_journal);
  void Notice(const QString& text);
  // The counters the main window shows from now on (after a reset).
  void Totals(const Tally& totals);
  void HistoryRead(std::shared_ptr<const HistoryView> view);
  void Exported(const QString& failure);
  // The run's last fold is done; `line` is what standard error is told, if anything.
  void Saved(const QString& line);
  void MayWriteMachine(bool may);
  // A request has been carried out (after its other signals).
  void Done();

 private:
  QString Fold(bool last = false);
  void Retry();
  [[nodiscard]] Tally Shown();
  // The tours apart that the machine-wide store has not taken and still owes.
  [[nodiscard]] Tally ApartOwed() const;

  store::SystemStore* store_;
  std::string run_;
  State state_ = State::kUnloaded;
  store::StoredOptions options_;
  bool own_carried_ = false;
  bool unreadable_at_start_ = false;
  Tally apart_;        // tours of this run the journal did not take, from its start
  Tally apart_taken_;  // how many of them the machine-wide store holds
  std::optional<Tally> apart_at_reset_;
  std::optional<std::uint64_t> reset_at_;
  std::string reset_journal_;
  std::error_code refusal_;  // why the machine-wide store refused this player
  PlayerHistory history_;
  std::int64_t utc_offset_ = 0;
  SaveReport report_;
  QTimer* retry_;
};

}  // namespace zufta::window
