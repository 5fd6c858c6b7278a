// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_history.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace zufta::window {
namespace {

using Kind = store::JournalLine::Kind;

// The shortest line a tour can have, near enough: what the summaries are reserved by.
constexpr std::uint64_t kShortTourLine = 100;
constexpr std::size_t kChunk = std::size_t{1} << 20;

// Each whole line from byte `from` on, as Journal::Lines gives them, read a megabyte at a time
// into one buffer: reading years of tours whole into a string of their size would cost more than
// the reading itself (the pages of a new block of tens of megabytes, and zeros written into them).
template <class Visit>
std::error_code WholeLines(const std::filesystem::path& path, std::uint64_t from, Visit&& visit) {
  std::ifstream in(path, std::ios::binary);
  if (!in || !in.seekg(static_cast<std::streamoff>(from))) {
    return std::make_error_code(std::errc::no_such_file_or_directory);
  }
  std::vector<char> buffer(kChunk);
  std::size_t kept = 0;     // the start of a line the last chunk cut, moved to the front
  std::uint64_t at = from;  // where buffer[0] is in the journal
  while (in) {
    in.read(buffer.data() + kept, static_cast<std::streamsize>(buffer.size() - kept));
    const std::size_t filled = kept + static_cast<std::size_t>(in.gcount());
    const std::string_view bytes(buffer.data(), filled);
    std::size_t line = 0;
    for (std::size_t end = bytes.find('\n'); end != std::string_view::npos;
         end = bytes.find('\n', line)) {
      if (!visit(bytes.substr(line, end - line), at + line)) {
        return {};
      }
      line = end + 1;
    }
    kept = filled - line;
    std::memmove(buffer.data(), buffer.data() + line, kept);
    at += line;
    if (kept == buffer.size()) {
      buffer.resize(buffer.size() * 2);  // a line longer than the buffer: no journal's, but read
    }
  }
  return in.bad() ? std::make_error_code(std::errc::io_error) : std::error_code();
}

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
  error = WholeLines(journal.Path(), end_, [this](std::string_view line, std::uint64_t at) {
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
  const std::error_code error =
      journal.Lines(recent_at_.front(), [this, end](std::string_view line, std::uint64_t at) {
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
