// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage_worker.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include "tours_csv.h"

namespace zufta::window {
namespace {

// The window's texts share the main window's context, so a translator finds them together.
class Texts {
  Q_DECLARE_TR_FUNCTIONS(TMainWindow)
};

}  // namespace

StorageWorker::StorageWorker(store::SystemStore* store, std::uint32_t seed)
    : store_(store), run_(store::NewJournalId()), history_(seed), retry_(new QTimer(this)) {
  retry_->setSingleShot(true);
  retry_->setInterval(kRetry);
  connect(retry_, &QTimer::timeout, this, &StorageWorker::Retry);
}

void StorageWorker::Load(std::int64_t now) {
  const store::Loaded loaded = store::Load(
      store::StoresOf(*store_), now,
      [this](const store::JournalLine& line, const store::LineAt& at) { history_.Take(line, at); });
  history_.Named(loaded.journal_id);
  options_ = loaded.options;
  own_carried_ = loaded.own_carried;
  unreadable_at_start_ = static_cast<bool>(loaded.unreadable);
  reset_at_ = loaded.reset_at;
  reset_journal_ = loaded.journal_id;
  state_ = reset_at_ ? State::kResetWaiting : State::kSettled;
  emit Loaded(loaded.totals, loaded.options);
  if (loaded.journal_kept_aside) {
    emit Notice(SaveReport::KeptAside(store::Journal(store_->journal).Aside()));
  }
  for (const QString& notice : {report_.Journal(loaded.journal, false),
                                SaveReport::Damaged(loaded.damaged)}) {
    if (!notice.isEmpty()) {
      emit Notice(notice);
    }
  }
  if (loaded.unreadable || loaded.own_carried || loaded.unfolded || reset_at_) {
    (void)Fold();  // what the last run left, an unreadable store kept aside, an old own key cleared
  }
}

void StorageWorker::Keep(const TourRecord& tour, const store::StoredOptions& options) {
  options_ = options;
  if (state_ == State::kClosed) {
    emit Kept(false);
    return;
  }
  const store::Journal::Appended appended =
      store::Journal(store_->journal).Append(store::TourLine(tour));
  if (!appended.taken) {
    // Counted all the same, apart from the journal, until a fold takes it.
    apart_ = apart_ + TallyOf(tour.outcome);
    history_.AddApart(tour);
  }
  if (const QString notice = report_.Journal(appended.error, appended.taken); !notice.isEmpty()) {
    emit Notice(notice);
  }
  emit Kept(appended.taken);
  (void)Fold();
}

void StorageWorker::OptionsChanged(const store::StoredOptions& options) {
  if (options == options_ || state_ == State::kUnloaded || state_ == State::kClosed) {
    return;
  }
  options_ = options;
  (void)Fold();
}

void StorageWorker::Reset(bool machine, std::int64_t now) {
  if (state_ == State::kClosed) {
    return;
  }
  const bool shared = machine && state_ != State::kOwnOnly;
  const store::Journal::Appended appended =
      store::Journal(store_->journal).Append(store::ResetLine(now, shared));
  if (!appended.taken) {
    emit Notice(SaveReport::NotReset(appended.error));
    return;
  }
  reset_at_ = appended.at;
  reset_journal_ = appended.id;
  if (shared) {
    apart_at_reset_ = apart_;
  }
  state_ = State::kResetWaiting;
  // The window shows the reset at once, whenever it is carried out.
  (void)history_.Update(store_->journal);
  emit HistoryRead(history_.View(utc_offset_));
  emit Totals(Shown());
  (void)Fold();
}

void StorageWorker::History(std::int64_t utc_offset, std::uint64_t ticket) {
  utc_offset_ = utc_offset;
  // A journal that cannot be read shows as far as it could be; the game says why elsewhere.
  (void)history_.Update(store_->journal);
  emit HistoryRead(history_.View(utc_offset, ticket));
}

void StorageWorker::Export(const QString& path) {
  QSaveFile file(path);
  QString failure;
  if (!file.open(QIODevice::WriteOnly)) {
    emit Exported(file.errorString());
    return;
  }
  (void)history_.Update(store_->journal);
  // Written a megabyte at a time: years of tours make a table of tens of megabytes.
  std::string text = CsvHeader();
  store::JournalFile journal;
  std::error_code error = journal.Open(store_->journal, false);
  std::uint64_t end = 0;
  if (!error) {
    error = store::ForEachLine(journal, history_.Start(), end, [&](const store::LineAt& at) {
      const store::JournalLine line =
          at.too_long ? store::JournalLine{} : store::ReadJournalLine(at.text);
      if (line.kind == store::JournalLine::Kind::kTour) {
        text += CsvRow(line.tour);
      }
      if (text.size() >= (1 << 20)) {
        file.write(text.data(), static_cast<qint64>(text.size()));
        text.clear();
      }
      return true;
    });
  }
  file.write(text.data(), static_cast<qint64>(text.size()));
  if (error && error != std::errc::no_such_file_or_directory) {
    failure = QString::fromStdString(error.message());
    file.cancelWriting();
  } else if (!file.commit()) {
    failure = file.errorString();
  }
  emit Exported(failure);
}

QString StorageWorker::Save(const store::StoredOptions& options, bool last) {
  if (state_ == State::kClosed) {
    return {};
  }
  options_ = options;
  return Fold(last);
}

void StorageWorker::Retry() {
  if (state_ == State::kOwing || state_ == State::kResetWaiting) {
    (void)Fold();
  }
}

Tally StorageWorker::Shown() {
  // What the machine-wide store holds with what this player's journal holds beyond it, and the
  // tours apart it has not taken.
  return store::Load(store::StoresOf(*store_), 0, {}, false).totals + ApartOwed();
}

Tally StorageWorker::ApartOwed() const {
  // Those from before a reset of the machine-wide numbers went with them.
  Tally taken = apart_taken_;
  if (apart_at_reset_) {
    taken = {std::max(taken.tours, apart_at_reset_->tours),
             std::max(taken.player_wins, apart_at_reset_->player_wins),
             std::max(taken.computer_wins, apart_at_reset_->computer_wins)};
  }
  return apart_ - taken;
}

QString StorageWorker::Fold(bool last) {
  retry_->stop();
  store::FoldRequest request;
  request.options = options_;
  request.apart = apart_;
  request.apart_at_reset = apart_at_reset_;
  request.run = run_;
  request.machine = state_ != State::kOwnOnly;
  request.own_carried = own_carried_;
  request.reset_at = reset_at_;
  request.reset_journal = reset_journal_;
  request.last = last;
  const store::Folded folded = store::Fold(store::StoresOf(*store_), request);

  const bool refused = store::FailureOf(folded.machine) == store::Failure::kNoRights;
  if (!folded.machine) {
    apart_taken_ = folded.apart_taken;
  } else if (refused && state_ != State::kOwnOnly) {
    refusal_ = folded.machine;  // not for the rest of the run: the check marks go to the own key
    emit MayWriteMachine(false);
  }
  if (!folded.own) {
    own_carried_ = false;
  }
  if (folded.reset_at && !folded.reset_done && !reset_at_) {
    // Another copy's reset, found in the journal: carried out here if that copy does not.
    reset_at_ = folded.reset_at;
    reset_journal_ = folded.reset_journal;
  }
  if (folded.reset_done) {
    reset_at_.reset();
    apart_at_reset_.reset();
    (void)history_.Update(store_->journal);
    emit HistoryRead(history_.View(utc_offset_));
    emit Totals(Shown());
  }
  State next = refused || state_ == State::kOwnOnly ? State::kOwnOnly : State::kSettled;
  if (last) {
    next = State::kClosed;
  } else if (reset_at_) {
    next = State::kResetWaiting;
  } else if (folded.machine && !refused) {
    next = State::kOwing;
  }
  const bool wait_began = next == State::kResetWaiting && state_ != State::kResetWaiting;
  // A fold tried again says nothing new while it keeps failing, and once when it goes through.
  const bool failing_again = folded.machine && state_ == next;
  const bool caught_up = state_ == State::kOwing && next == State::kSettled;
  state_ = next;

  if (last) {
    store::Folded said = folded;
    if (!said.machine && refusal_) {
      said.machine = refusal_;  // not tried again, for the reason it was refused
    }
    const QString line = SaveReport::ExitLine(said, ApartOwed());
    emit Saved(line);
    return line;
  }
  for (const QString& notice :
       {failing_again ? QString() : report_.Notice(folded, std::exchange(unreadable_at_start_, false)),
        caught_up ? SaveReport::CaughtUp() : QString(),
        folded.moved ? report_.Moved() : QString(),
        folded.journal ? report_.Journal(folded.journal, true) : QString(),
        wait_began ? SaveReport::ResetWaits(folded.machine) : QString()}) {
    if (!notice.isEmpty()) {
      emit Notice(notice);
    }
  }
  if (state_ == State::kOwing || state_ == State::kResetWaiting) {
    retry_->start();
  }
  return {};
}

}  // namespace zufta::window
