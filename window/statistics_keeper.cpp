// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics_keeper.h"

#include <QSemaphore>
#include <cstdio>

#include "storage_worker.h"

namespace zufta::window {

// Without a store the state is kNoStore. Start then makes no worker, and Keep reports true at
// once.
StatisticsKeeper::StatisticsKeeper(store::SystemStore* store, QObject* parent)
    : QObject(parent), store_(store), state_(store != nullptr ? State::kLoading : State::kNoStore) {
  thread_.setObjectName(QStringLiteral("statistics"));
}

StatisticsKeeper::~StatisticsKeeper() {
  if (thread_.isRunning()) {
    // What is under way ends at once: a wait for a lock gives up, and nothing else is long.
    store::give_up_waiting = true;
    thread_.quit();
    // wait() blocks until the worker's loop has ended. The finished signal then has the worker
    // deleted.
    thread_.wait();
    // A keeper made after this one (a test's next window) waits for locks again.
    store::give_up_waiting = false;
  }
}

template <class Request>
void StatisticsKeeper::Ask(Request&& request) {
  // asked_ counts requests not yet done; the worker's Done signal takes it back down on this
  // thread.
  ++asked_;
  // A request goes before a fold's wait for the lock: the fold is tried again after it.
  ++store::pressing;
  // Queued with worker_ as context, each request runs on the worker's thread, in the order it was
  // asked.
  QMetaObject::invokeMethod(
      worker_,
      [worker = worker_, request = std::forward<Request>(request)] {
        --store::pressing;
        request();
        // Done follows every request, including those with no result signal of their own.
        emit worker->Done();
      },
      Qt::QueuedConnection);
}

void StatisticsKeeper::Start(std::int64_t now, std::uint32_t seed) {
  // Only one worker is made, and only while loading with a store.
  if (state_ != State::kLoading || worker_ != nullptr) {
    return;
  }
  worker_ = new StorageWorker(store_, seed);
  // The worker is moved before the thread starts, so its slots run there from the first request
  // on.
  worker_->moveToThread(&thread_);
  // The worker is deleted on its own thread once the thread's loop ends.
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  connect(worker_, &StorageWorker::Loaded, this,
          [this](const Tally& totals, const store::StoredOptions& options) {
            // Only the first Loaded while loading is passed on. One arriving after a close has
            // begun is dropped.
            if (state_ == State::kLoading) {
              state_ = State::kReady;
              emit Loaded(totals, options);
            }
          });
  connect(worker_, &StorageWorker::Kept, this, [this] { emit Kept(); });
  connect(worker_, &StorageWorker::Notice, this, [this](const QString& text) {
    // Notices that arrive after the keeper is closed are dropped.
    if (state_ != State::kClosed) {
      emit Notice(text);
    }
  });
  connect(worker_, &StorageWorker::Totals, this, &StatisticsKeeper::Totals);
  connect(worker_, &StorageWorker::HistoryRead, this,
          [this](std::shared_ptr<const HistoryView> view) {
            // The newest view is kept for later use as well as sent on.
            history_ = view;
            emit HistoryRead(std::move(view));
          });
  connect(worker_, &StorageWorker::Exported, this, &StatisticsKeeper::Exported);
  connect(worker_, &StorageWorker::MayWriteMachine, this,
          [this](bool may) { may_write_machine_ = may; });
  connect(worker_, &StorageWorker::Done, this, [this] { --asked_; });
  connect(worker_, &StorageWorker::Saved, this, [this](const QString& line) {
    // Saved matters only while closing: its line goes to standard error, and the close ends there.
    if (state_ == State::kClosing) {
      std::fputs(line.toLocal8Bit().constData(), stderr);
      Finish();
    }
  });
  thread_.start();
  StorageWorker* worker = worker_;
  // Load is the first request queued, so every later request runs after it.
  Ask([worker, now] { worker->Load(now); });
}

bool StatisticsKeeper::Keep(const TourRecord& tour, const store::StoredOptions& options) {
  if (worker_ == nullptr || state_ == State::kClosed) {
    // True when no request is made. False when the tour has been handed to the worker and its
    // answer comes later.
    return true;
  }
  StorageWorker* worker = worker_;
  Ask([worker, tour, options] { worker->Keep(tour, options); });
  return false;
}

void StatisticsKeeper::OptionsChanged(const store::StoredOptions& options) {
  if (worker_ != nullptr && state_ != State::kClosing && state_ != State::kClosed) {
    StorageWorker* worker = worker_;
    Ask([worker, options] { worker->OptionsChanged(options); });
  }
}

void StatisticsKeeper::Reset(bool machine, std::int64_t now) {
  if (worker_ != nullptr && state_ != State::kClosing && state_ != State::kClosed) {
    StorageWorker* worker = worker_;
    // A machine-wide reset is asked for only if the worker last said it may write. The check uses
    // the value known at the time of asking.
    Ask([worker, machine = machine && may_write_machine_, now] { worker->Reset(machine, now); });
  }
}

std::uint64_t StatisticsKeeper::AskHistory(std::int64_t utc_offset) {
  if (worker_ == nullptr || state_ == State::kClosed) {
    return 0;
  }
  StorageWorker* worker = worker_;
  // Tickets start at 1; 0 is what a view carries when the worker reads the history unasked.
  const std::uint64_t ticket = ++tickets_;
  Ask([worker, utc_offset, ticket] { worker->History(utc_offset, ticket); });
  return ticket;
}

void StatisticsKeeper::Export(const QString& path) {
  if (worker_ != nullptr && state_ != State::kClosed) {
    StorageWorker* worker = worker_;
    Ask([worker, path] { worker->Export(path); });
  } else {
    // Without a worker the answer comes at once, as a failure text.
    emit Exported(tr("нет журнала туров"));
  }
}

void StatisticsKeeper::SaveNow(const store::StoredOptions& options) {
  if (worker_ != nullptr && state_ != State::kClosing && state_ != State::kClosed) {
    StorageWorker* worker = worker_;
    Ask([worker, options] { worker->Save(options, false); });
  }
}

void StatisticsKeeper::Close(const store::StoredOptions& options, std::function<void()> done) {
  if (state_ == State::kClosing || state_ == State::kClosed) {
    return;
  }
  done_ = std::move(done);
  // With no worker there is nothing to wait for, and done runs at once.
  if (worker_ == nullptr) {
    Finish();
    return;
  }
  // Always: a check mark stored as 7 goes back as 1, and what a fold gave up on is tried again.
  state_ = State::kClosing;
  StorageWorker* worker = worker_;
  Ask([worker, options] { (void)worker->Save(options, true); });
  // The timer caps the wait at kCloseWait, and whichever of it and Saved comes first ends the
  // close.
  QTimer::singleShot(kCloseWait, this, &StatisticsKeeper::Finish);
}

void StatisticsKeeper::SaveAtExit(const store::StoredOptions& options) {
  if (worker_ == nullptr || state_ == State::kClosed) {
    return;
  }
  // Marked closed first, so that the Saved handler and any later request do nothing.
  state_ = State::kClosed;
  // No event loop is left to hear from the worker: it is waited for here, as a close would.
  auto done = std::make_shared<QSemaphore>();
  StorageWorker* worker = worker_;
  // The request prints its own line, since no event loop is left to deliver Saved.
  Ask([worker, options, done] {
    std::fputs(worker->Save(options, true).toLocal8Bit().constData(), stderr);
    done->release();
  });
  (void)done->tryAcquire(1, static_cast<int>(kCloseWait.count()));
}

void StatisticsKeeper::Finish() {
  state_ = State::kClosed;
  if (done_) {
    // done_ is cleared before it is called, so the second of the timer and Saved cannot call it
    // again.
    std::exchange(done_, nullptr)();
  }
}

}  // namespace zufta::window
