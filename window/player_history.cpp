// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_history.h"

#include <algorithm>

namespace zufta::window {

using Kind = store::JournalLine::Kind;

// The seed and the tours counted apart are kept, so the apart tours survive a read from the
// beginning.
void PlayerHistory::Clear() {
  id_.clear();
  end_ = 0;
  start_ = 0;
  tours_.clear();
  all_time_ = {};
  session_ = {};
  damaged_ = 0;
  recent_.clear();
}

std::error_code PlayerHistory::Update(const std::filesystem::path& journal) {
  store::JournalFile file;
  store::Header header;
  std::uint64_t size = 0;
  std::error_code error = file.Open(journal, false);
  if (!error) {
    error = store::ReadHeader(file, header);
  }
  if (!error) {
    error = file.Size(size);
  }
  if (error) {
    Clear();
    // A missing journal is an empty history with no error; any other failure also empties it but
    // is returned.
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
  }
  // Another name, or a file shorter than what was read, means a new journal. It is read again from
  // its header's end, and the apart tours are counted anew because Clear zeroed the totals.
  if (header.id != id_ || size < end_) {
    Clear();
    id_ = header.id;
    end_ = start_ = header.end;
    for (const TourRecord& tour : apart_) {
      all_time_.Add(Summarize(tour));
      session_.Add(Summarize(tour));
    }
  }
  // Reading goes on from end_, and the callback returns true to keep it going. Each line moves
  // end_ on through Take.
  return store::ForEachLine(file, end_, end_, [this](const store::LineAt& at) {
    // A line that is too long is not parsed: an empty JournalLine takes its place and still moves
    // end_ past it.
    Take(at.too_long ? store::JournalLine{} : store::ReadJournalLine(at.text), at);
    return true;
  });
}

void PlayerHistory::Take(const store::JournalLine& line, const store::LineAt& at) {
  end_ = at.end;
  if (line.kind == Kind::kTour) {
    const TourSummary summary = Summarize(line.tour);
    tours_.push_back(summary);
    all_time_.Add(summary);
    // The session totals count only tours dealt from this run's seed.
    if (line.tour.seed == seed_) {
      session_.Add(summary);
    }
    recent_.push_back(line.tour);
    // At most kRecentTours are kept: the 101st pushes out the oldest.
    if (recent_.size() > kRecentTours) {
      recent_.pop_front();
    }
  } else if (line.kind == Kind::kReset && line.id.empty()) {
    // The player's history begins again after each reset, this run's tours with it.
    tours_.clear();
    all_time_ = {};
    session_ = {};
    damaged_ = 0;
    recent_.clear();
    apart_.clear();
    // The tours since the reset begin after the reset line.
    start_ = at.end;
  } else if (line.kind == Kind::kDamaged) {
    ++damaged_;
  }
}

void PlayerHistory::AddApart(const TourRecord& tour) {
  apart_.push_back(tour);
  all_time_.Add(Summarize(tour));
  session_.Add(Summarize(tour));
}

std::vector<TourRecord> PlayerHistory::Recent() const {
  // recent_ is oldest first, so it is reversed to give newest first.
  return {recent_.rbegin(), recent_.rend()};
}

std::shared_ptr<const HistoryView> PlayerHistory::View(std::int64_t utc_offset,
                                                      std::uint64_t ticket) const {
  auto view = std::make_shared<HistoryView>();
  view->ticket = ticket;
  view->utc_offset = utc_offset;
  view->all_time = all_time_;
  view->session = session_;
  // The chart is built from every tour since the last reset.
  view->series = WinRateOverTime(tours_, utc_offset);
  view->recent = Recent();
  view->damaged = damaged_;
  return view;
}

}  // namespace zufta::window
