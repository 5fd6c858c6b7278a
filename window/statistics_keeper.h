// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "player_history.h"
#include "statistics.h"
#include "system_store.h"

namespace zufta::window {

class StorageWorker;

// Keeps the statistics for the window: every request goes to the storage worker (its own thread,
// storage_worker.h) in the order made, and every answer comes back through the event loop. The
// window's thread never waits for a file, a lock or another process, and runs no event loop of
// its own.
//
// Its states: kNoStore, where nothing is read or kept; kLoading, from the start until the numbers
// come; kReady while the run goes on; kClosing once the close has asked for the last fold; kClosed
// once that fold is done or its wait (kCloseWait) ran out. Nothing is asked of the worker after
// kClosing.
class StatisticsKeeper : public QObject {
  Q_OBJECT

 public:
  enum class State : std::uint8_t { kNoStore, kLoading, kReady, kClosing, kClosed };

  // How long the end of a run waits for its last fold: the fold's own wait for the lock and then
  // some. A fold given up on loses nothing the journal holds.
  static constexpr std::chrono::milliseconds kCloseWait{5000};

  // Without a store nothing is read or kept.
  explicit StatisticsKeeper(store::SystemStore* store, QObject* parent = nullptr);
  ~StatisticsKeeper() override;

  [[nodiscard]] State Now() const { return state_; }
  [[nodiscard]] bool HasStore() const { return state_ != State::kNoStore; }
  // False once the machine-wide store has refused this player: they cannot reset it either.
  [[nodiscard]] bool MayWriteMachine() const { return may_write_machine_; }
  // Requests asked of the worker and not yet carried out.
  [[nodiscard]] bool Busy() const { return asked_ > 0; }
  // The player's history as last read; null until the first reading comes.
  [[nodiscard]] const std::shared_ptr<const HistoryView>& LastHistory() const { return history_; }

  // Reads the statistics; Loaded follows. `seed` is the run's: it tells this run's tours.
  void Start(std::int64_t now, std::uint32_t seed);
  // Puts a decided tour in the journal. True: nothing to keep it in (no store), its outcome may
  // show at once; false: Kept follows, once the journal has it on the disk, or has refused it
  // and it is counted apart.
  [[nodiscard]] bool Keep(const TourRecord& tour, const store::StoredOptions& options);
  void OptionsChanged(const store::StoredOptions& options);
  // Starts the statistics again: the player's own, and with `machine` the machine-wide numbers
  // too, where this player may write them. Totals says what the window shows from then on.
  void Reset(bool machine, std::int64_t now);
  // Reads what the journal gained; HistoryRead follows, with the ticket returned here (0 when
  // there is nothing to read).
  std::uint64_t AskHistory(std::int64_t utc_offset);
  // Every tour since the last reset to a CSV file at `path`; Exported follows.
  void Export(const QString& path);
  // The end of the run: the last fold, then `done` once it has ended or after kCloseWait.
  void Close(const store::StoredOptions& options, std::function<void()> done);
  // The desktop session ends: a fold, not waited for.
  void SaveNow(const store::StoredOptions& options);
  // The process ends with no event loop left (the display went away): the last fold, waited for
  // here at most kCloseWait.
  void SaveAtExit(const store::StoredOptions& options);

 signals:
  void Loaded(const Tally& totals, const store::StoredOptions& options);
  void Kept();
  // A line for the status bar.
  void Notice(const QString& text);
  // After a reset: the counters the window shows from now on.
  void Totals(const Tally& totals);
  void HistoryRead(std::shared_ptr<const HistoryView> view);
  void Exported(const QString& failure);

 private:
  void Finish();
  template <class Request>
  void Ask(Request&& request);

  store::SystemStore* store_;
  State state_;
  bool may_write_machine_ = true;
  std::shared_ptr<const HistoryView> history_;
  QThread thread_;
  StorageWorker* worker_ = nullptr;
  std::function<void()> done_;
  int asked_ = 0;
  std::uint64_t tickets_ = 0;
};

}  // namespace zufta::window
