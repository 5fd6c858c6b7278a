// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics_keeper.h"

#include <QTimer>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace zufta::window {

// What a fold's thread shares with the keeper, which may be gone before the fold ends.
struct StatisticsKeeper::Shared {
  std::mutex mutex;
  std::condition_variable ended;
  StatisticsKeeper* keeper = nullptr;  // cleared by the keeper's end
  bool folding = false;
};

StatisticsKeeper::StatisticsKeeper(store::SystemStore* store, QObject* parent)
    : QObject(parent),
      store_(store),
      journal_(store != nullptr ? store->journal : std::filesystem::path()),
      shared_(std::make_shared<Shared>()) {
  shared_->keeper = this;
}

StatisticsKeeper::~StatisticsKeeper() {
  std::unique_lock lock(shared_->mutex);
  shared_->keeper = nullptr;
  // Only at the end of the run: a fold under way gets the same bounded time as at a close.
  shared_->ended.wait_for(lock, kCloseWait, [this] { return !shared_->folding; });
}

std::optional<store::Loaded> StatisticsKeeper::Load(std::int64_t now) {
  if (store_ == nullptr) {
    return std::nullopt;
  }
  store::Loaded loaded = store::Load(*store_->machine, store_->own.get(), journal_, now);
  options_ = loaded.options;
  own_carried_ = loaded.own_carried;
  session_start_ = loaded.journal_end;
  unreadable_ = static_cast<bool>(loaded.unreadable);
  fold_at_start_ = unreadable_ || own_carried_ || loaded.unfolded;
  for (const QString& notice :
       {report_.Journal(loaded.journal), SaveReport::Damaged(loaded.damaged)}) {
    if (!notice.isEmpty()) {
      start_notices_.append(notice);
    }
  }
  return loaded;
}

void StatisticsKeeper::Started(const store::StoredOptions& options) {
  if (store_ == nullptr) {
    return;
  }
  options_ = options;
  for (const QString& notice : std::exchange(start_notices_, {})) {
    emit Notice(notice);
  }
  if (fold_at_start_) {
    Fold();  // what the last run left, an unreadable store kept aside, an old own key cleared
  }
}

void StatisticsKeeper::TourDecided(const TourRecord& tour, const store::StoredOptions& options) {
  if (store_ == nullptr || closed_) {
    return;
  }
  options_ = options;
  const std::error_code error = journal_.Id().empty()
                                    ? std::make_error_code(std::errc::no_such_file_or_directory)
                                    : journal_.Append(store::TourLine(tour));
  if (error) {
    unjournaled_ = unjournaled_ + TallyOf(tour.outcome);
    if (const QString notice = report_.Journal(error); !notice.isEmpty()) {
      emit Notice(notice);
    }
  }
  Fold();
}

void StatisticsKeeper::OptionsChanged(const store::StoredOptions& options) {
  if (store_ == nullptr || closed_ || options == options_) {
    return;
  }
  options_ = options;
  Fold();
}

void StatisticsKeeper::Reset(bool machine) {
  if (store_ == nullptr || closed_) {
    return;
  }
  if (const std::error_code error = journal_.Reset()) {
    emit Notice(report_.Journal(error));
  }
  session_start_ = journal_.End();
  unjournaled_ = {};
  reset_machine_ = machine && may_fold_;
  reset_ = true;
  Fold();
}

void StatisticsKeeper::SaveNow(const store::StoredOptions& options) {
  if (store_ != nullptr && !closed_) {
    options_ = options;
    Fold();
  }
}

void StatisticsKeeper::Close(const store::StoredOptions& options, std::function<void()> done) {
  if (closed_) {
    return;
  }
  done_ = std::move(done);
  if (store_ != nullptr) {
    // Always: a check mark stored as 7 goes back as 1, and what a fold gave up on is tried again.
    options_ = options;
    Fold();
  }
  closed_ = true;
  if (!folding_) {
    Finish();
    return;
  }
  QTimer::singleShot(kCloseWait, this, &StatisticsKeeper::Finish);
}

void StatisticsKeeper::SaveAtExit(const store::StoredOptions& options) {
  if (store_ == nullptr || closed_) {
    return;
  }
  closed_ = true;
  {
    // No event loop is left to hear from a fold under way: it is waited for here, as a close
    // would, and then the fold is made on this thread.
    std::unique_lock lock(shared_->mutex);
    shared_->ended.wait_for(lock, kCloseWait, [this] { return !shared_->folding; });
  }
  const store::Folded folded = store::Fold(*store_->machine, store_->own.get(), journal_,
                                           {options, unjournaled_, may_fold_, own_carried_});
  const QString line = SaveReport::ExitLine(folded);
  std::fputs(line.toLocal8Bit().constData(), stderr);
}

void StatisticsKeeper::Fold() {
  if (folding_) {
    again_ = true;
    return;
  }
  folding_ = true;
  again_ = false;
  const store::FoldRequest request{options_, unjournaled_, may_fold_, own_carried_,
                                   std::exchange(reset_machine_, false)};
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->folding = true;
  }
  // The thread takes copies of all it reads but the stores, which live as long as the run.
  std::thread([shared = shared_, store = store_, journal = journal_, request] {
    const store::Folded folded = store::Fold(*store->machine, store->own.get(), journal, request);
    const std::lock_guard lock(shared->mutex);
    shared->folding = false;
    if (StatisticsKeeper* keeper = shared->keeper) {
      QMetaObject::invokeMethod(
          keeper, [keeper, folded, sent = request.unjournaled] { keeper->Folded(folded, sent); },
          Qt::QueuedConnection);
    }
    shared->ended.notify_all();
  }).detach();
}

void StatisticsKeeper::Folded(const store::Folded& folded, const Tally& sent) {
  folding_ = false;
  if (!folded.machine) {
    unjournaled_ = unjournaled_ - sent;
  } else if (store::FailureOf(folded.machine) == store::Failure::kNoRights) {
    may_fold_ = false;  // not for the rest of the run: the check marks go to the own key
    refusal_ = folded.machine;
  }
  if (!folded.own) {
    own_carried_ = false;
  }
  const QString notice = report_.Notice(folded, std::exchange(unreadable_, false));
  if (closed_) {
    store::Folded said = folded;
    if (!may_fold_ && !said.machine) {
      said.machine = refusal_;  // not tried again, for the reason it was refused
    }
    const QString line = SaveReport::ExitLine(said);
    std::fputs(line.toLocal8Bit().constData(), stderr);
  } else if (!notice.isEmpty()) {
    emit Notice(notice);
  }
  if (reset_ && !again_) {
    reset_ = false;
    emit Totals(folded.totals);
  }
  if (again_) {
    Fold();  // what came in while the last one ran
    return;
  }
  emit Settled();
  if (closed_) {
    Finish();
  }
}

void StatisticsKeeper::Finish() {
  if (done_) {
    std::exchange(done_, nullptr)();
  }
}

}  // namespace zufta::window
