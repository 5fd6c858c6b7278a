// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_history.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace zufta::window {
namespace {

using Kind = store::JournalLine::Kind;

// The shortest line a tour can have, near enough: what the summaries are reserved by.
constexpr std::uint64_t kShortTourLine = 100;

// The journal's name as its first line gives it; empty when there is none to read.
std::string JournalName(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string first;
  if (!in || !std::getline(in, first)) {
    return {};
  }
  const store::JournalLine line = store::ReadJournalLine(first);
  return line.kind == Kind::kHeader ? std::string(line.id) : std::string();
}

}  // namespace

void PlayerHistory::Clear() {
  id_.clear();
  end_ = 0;
  tours_.clear();
  all_time_ = {};
  session_ = {};
  damaged_ = 0;
  recent_at_.clear();
  recent_.clear();
}

std::error_code PlayerHistory::Update(const store::Journal& journal, std::uint64_t session_start) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(journal.Path(), error);
  if (error) {
    Clear();
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
  }
  if (size < end_ || session_start != session_start_ || JournalName(journal.Path()) != id_) {
    Clear();
    session_start_ = session_start;
  }
  if (size > end_) {
    tours_.reserve(tours_.size() + static_cast<std::size_t>((size - end_) / kShortTourLine));
  }
  error = ReadWholeLines(journal.Path(), end_, [this](std::string_view line, std::uint64_t at) {
    const store::JournalLine read = store::ReadJournalLine(line);
    if (read.kind == Kind::kTour) {
      const TourSummary summary = Summarize(read.tour);
      tours_.push_back(summary);
      all_time_.Add(summary);
      if (at >= session_start_) {
        session_.Add(summary);
      }
      recent_at_.push_back(at);
      if (recent_at_.size() > kRecentTours) {
        recent_at_.pop_front();
      }
    } else if (read.kind == Kind::kHeader && at == 0) {
      id_ = read.id;
    } else if (read.kind == Kind::kDamaged) {
      ++damaged_;
    }
    end_ = at + line.size() + 1;
    return true;
  });
  if (error) {
    return error;
  }
  return ReadRecent(journal);
}

std::error_code PlayerHistory::ReadRecent(const store::Journal& journal) {
  recent_.clear();
  if (recent_at_.empty()) {
    return {};
  }
  // Only as far as the pass went: the totals and the list tell of the same tours.
  const std::uint64_t end = end_;
  const std::error_code error = ReadWholeLines(
      journal.Path(), recent_at_.front(), [this, end](std::string_view line, std::uint64_t at) {
        if (at >= end) {
          return false;
        }
        store::JournalLine read = store::ReadJournalLine(line);
        if (read.kind == Kind::kTour) {
          recent_.push_back(read.tour);
        }
        return true;
      });
  std::reverse(recent_.begin(), recent_.end());
  return error;
}

}  // namespace zufta::window
