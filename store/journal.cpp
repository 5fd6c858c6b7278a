// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

namespace zufta::store {
namespace {

constexpr std::string_view kRanks[] = {"6", "7", "8", "9", "10", "J", "Q", "K", "A"};
constexpr std::string_view kSuits = "SHDC";
constexpr std::string_view kHeader = "Zufta journal 1 ";

template <class Number>
bool ReadNumber(std::string_view text, Number& value) {
  return !text.empty() && std::from_chars(text.data(), text.data() + text.size(), value).ptr ==
                              text.data() + text.size();
}

// The text up to `separator` (or all of it), taken off the front of `rest`.
std::string_view Take(std::string_view& rest, char separator) {
  const std::size_t end = rest.find(separator);
  const std::string_view part = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return part;
}

// Chances in millionths: exact enough for any sum of tours, and read as whole numbers.
std::string OddsText(const Odds& odds) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld", std::lround(odds.win * 1e6),
                std::lround(odds.loss * 1e6), std::lround(odds.tie * 1e6));
  return text;
}

bool ReadOdds(std::string_view text, Odds& odds) {
  std::uint32_t win = 0, loss = 0, tie = 0;
  if (!ReadNumber(Take(text, ','), win) || !ReadNumber(Take(text, ','), loss) ||
      !ReadNumber(text, tie) || win + loss + tie > 1000010) {
    return false;
  }
  odds = {win / 1e6, loss / 1e6, tie / 1e6};
  return true;
}

bool ReadHand(std::string_view text, Hand& hand) {
  while (!text.empty()) {
    const std::optional<Card> card = ReadCard(Take(text, ','));
    if (!card || hand.count == Hand::kSlots || hand.Holds(*card)) {
      return false;
    }
    hand.Append(*card);
  }
  return hand.count > 0;
}

// "t16P:0.192236,0.752412,0.055352/0.310832,0.689168,0.000000"
bool ReadDecision(std::string_view text, Decision& d) {
  std::string_view head = Take(text, ':');
  if (head.size() < 3 || (head.front() != 't' && head.front() != 'p') ||
      (head.back() != 'T' && head.back() != 'P') ||
      !ReadNumber(head.substr(1, head.size() - 2), d.score)) {
    return false;
  }
  d.move = head.front() == 't' ? Move::Take : Move::Pass;
  d.better = head.back() == 'T' ? Move::Take : Move::Pass;
  return ReadOdds(Take(text, '/'), d.take) && ReadOdds(text, d.pass);
}

bool ReadTime(std::string_view text, std::int64_t& time) {
  using namespace std::chrono;
  int y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z' || !ReadNumber(text.substr(0, 4), y) ||
      !ReadNumber(text.substr(5, 2), mo) || !ReadNumber(text.substr(8, 2), d) ||
      !ReadNumber(text.substr(11, 2), h) || !ReadNumber(text.substr(14, 2), mi) ||
      !ReadNumber(text.substr(17, 2), s) || h > 23 || mi > 59 || s > 60) {
    return false;
  }
  const year_month_day day{year{y}, month{mo}, std::chrono::day{d}};
  if (!day.ok()) {
    return false;
  }
  time = (sys_days{day}.time_since_epoch() + hours{h} + minutes{mi} + seconds{s}) / seconds{1};
  return true;
}

bool ReadTour(std::string_view rest, TourRecord& tour) {
  bool deal = false, outcome = false;
  while (!rest.empty()) {
    std::string_view value = Take(rest, ' ');
    const std::string_view key = Take(value, '=');
    if (key == "deal") {
      deal = ReadDeal(value, tour.seed, tour.draws);
    } else if (key == "you" && !ReadHand(value, tour.player)) {
      return false;
    } else if (key == "computer" && !ReadHand(value, tour.computer)) {
      return false;
    } else if (key == "moves" && value != "-") {
      while (!value.empty()) {
        Decision decision;
        if (!ReadDecision(Take(value, ';'), decision)) {
          return false;
        }
        if (tour.decision_count < static_cast<std::int32_t>(tour.decisions.size())) {
          tour.decisions[static_cast<std::size_t>(tour.decision_count++)] = decision;
        }
      }
    } else if (key == "hint") {
      tour.hint = value == "1";
    } else if (key == "outcome") {
      outcome = true;
      if (value == "won") {
        tour.outcome = Outcome::PlayerWon;
      } else if (value == "lost") {
        tour.outcome = Outcome::ComputerWon;
      } else if (value == "tie") {
        tour.outcome = Outcome::Tie;
      } else {
        return false;
      }
    }
  }
  return deal && outcome && tour.player.count >= 2 && tour.computer.count >= 2;
}

// A name no other journal has had: two 32-bit draws of the system's entropy.
std::string NewId() {
  std::random_device entropy;
  char id[17];
  std::snprintf(id, sizeof id, "%08x%08x", entropy(), entropy());
  return id;
}

}  // namespace

std::string DealText(std::uint32_t seed, std::uint64_t draws) {
  return std::to_string(seed) + "-" + std::to_string(draws);
}

bool ReadDeal(std::string_view text, std::uint32_t& seed, std::uint64_t& draws) {
  return ReadNumber(Take(text, '-'), seed) && ReadNumber(text, draws);
}

std::string CardText(Card card) {
  return std::string(kRanks[static_cast<std::size_t>(RankOf(card))]) +
         kSuits[static_cast<std::size_t>(SuitOf(card))];
}

std::optional<Card> ReadCard(std::string_view text) {
  if (text.size() < 2) {
    return std::nullopt;
  }
  const char suit = static_cast<char>(text.back() & ~0x20);  // either case
  text.remove_suffix(1);
  for (std::size_t rank = 0; rank < std::size(kRanks); ++rank) {
    if (SameName(text, kRanks[rank]) && kSuits.find(suit) != std::string_view::npos) {
      return static_cast<Card>(kSuits.find(suit) * 9 + rank);
    }
  }
  return std::nullopt;
}

std::string TimeText(std::int64_t time) {
  using namespace std::chrono;
  const sys_seconds at{seconds{time}};
  const sys_days day = floor<days>(at);
  const year_month_day ymd{day};
  const hh_mm_ss hms{at - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return text;
}

std::string HeaderLine(std::string_view id) {
  return std::string(kHeader).append(id).append("\n");
}

std::string TourLine(const TourRecord& tour) {
  std::string line = "tour " + TimeText(tour.time) + " deal=" + DealText(tour.seed, tour.draws);
  for (const auto& [key, hand] :
       {std::pair{" you=", &tour.player}, {" computer=", &tour.computer}}) {
    line += key;
    for (std::int32_t i = 0; i < hand->count; ++i) {
      line.append(i == 0 ? "" : ",").append(CardText(hand->cards[static_cast<std::size_t>(i)]));
    }
  }
  line += " moves=";
  for (std::int32_t i = 0; i < tour.decision_count; ++i) {
    const Decision& d = tour.decisions[static_cast<std::size_t>(i)];
    line.append(i == 0 ? "" : ";")
        .append(d.move == Move::Take ? "t" : "p")
        .append(std::to_string(d.score))
        .append(d.better == Move::Take ? "T:" : "P:")
        .append(OddsText(d.take))
        .append("/")
        .append(OddsText(d.pass));
  }
  if (tour.decision_count == 0) {
    line += "-";
  }
  static constexpr std::string_view kOutcomes[] = {"won", "lost", "tie"};
  return line.append(tour.hint ? " hint=1 outcome=" : " hint=0 outcome=")
      .append(kOutcomes[static_cast<std::size_t>(tour.outcome)])
      .append("\n");
}

std::string CarryLine(std::int64_t time, const Tally& carried, std::string_view from) {
  return "carry " + TimeText(time) + " tours=" + std::to_string(carried.tours) +
         " wins=" + std::to_string(carried.player_wins) +
         " losses=" + std::to_string(carried.computer_wins) + " from=" + std::string(from) + "\n";
}

JournalLine ReadJournalLine(std::string_view line) {
  JournalLine read;
  if (line.empty()) {
    read.kind = JournalLine::Kind::kBlank;
    return read;
  }
  if (line.starts_with(kHeader) && line.size() > kHeader.size()) {
    read.kind = JournalLine::Kind::kHeader;
    read.id = line.substr(kHeader.size());
    return read;
  }
  const std::string_view kind = Take(line, ' ');
  std::int64_t time = 0;
  if (!ReadTime(Take(line, ' '), time)) {
    return read;
  }
  if (kind == "tour") {
    read.tour.time = time;
    if (ReadTour(line, read.tour)) {
      read.kind = JournalLine::Kind::kTour;
    }
  } else if (kind == "carry") {
    int found = 0;
    while (!line.empty()) {
      std::string_view value = Take(line, ' ');
      const std::string_view key = Take(value, '=');
      found += key == "tours" && ReadNumber(value, read.carried.tours)            ? 1
               : key == "wins" && ReadNumber(value, read.carried.player_wins)     ? 1
               : key == "losses" && ReadNumber(value, read.carried.computer_wins) ? 1
                                                                                  : 0;
      if (key == "from") {
        read.from = value;
        ++found;
      }
    }
    if (found == 4) {
      read.kind = JournalLine::Kind::kCarry;
    }
  }
  return read;
}

std::error_code Journal::ReadFrom(std::uint64_t offset, std::string& bytes) const {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path_, error)) {
    return error ? error : std::make_error_code(std::errc::invalid_argument);  // a folder, say
  }
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    return std::make_error_code(std::errc::no_such_file_or_directory);
  }
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  if (end < 0) {
    return std::make_error_code(std::errc::io_error);
  }
  const auto size = static_cast<std::uint64_t>(end);
  if (offset >= size) {
    return {};
  }
  bytes.resize(static_cast<std::size_t>(size - offset));
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return in.bad() ? std::make_error_code(std::errc::io_error) : std::error_code();
}

std::error_code Journal::Open() {
  // Another copy of the game may be putting the journal in place at this moment, and Windows lets
  // no one open a file while it is being moved to its name: a journal that is there but could not
  // be read is looked at again, for a few milliseconds, before it counts as unreadable.
  bool made = false;
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::string first;
    std::ifstream in(path_, std::ios::binary);
    if (in && std::getline(in, first)) {
      const JournalLine header = ReadJournalLine(first);
      if (header.kind != JournalLine::Kind::kHeader) {
        return std::make_error_code(std::errc::illegal_byte_sequence);
      }
      id_ = header.id;
      return {};
    }
    in.close();
    std::error_code ignored;
    if (made || std::filesystem::exists(path_, ignored)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    made = true;
    if (const std::error_code error = CreateDurably(path_, HeaderLine(NewId()))) {
      return error;
    }
  }
  return std::make_error_code(std::errc::no_such_file_or_directory);
}

std::error_code Journal::Reset() {
  std::filesystem::path fresh = path_;
  fresh += ".reset";
  std::error_code error;
  std::filesystem::remove(fresh, error);
  if ((error = CreateDurably(fresh, HeaderLine(NewId())))) {
    return error;
  }
  std::filesystem::rename(fresh, path_, error);
  return error ? error : Open();
}

std::uint64_t Journal::End() const {
  std::uint64_t end = 0;
  (void)Lines(0, [&end](std::string_view line, std::uint64_t at) {
    end = at + line.size() + 1;
    return true;
  });
  return end;
}

std::error_code Journal::Append(std::string_view line) {
  std::error_code error = AppendDurably(path_, line);
  if (error == std::errc::no_such_file_or_directory && !(error = Open())) {
    error = AppendDurably(path_, line);  // taken away meanwhile: a journal of a new name
  }
  return error;
}

std::error_code Journal::CarryOnce(std::int64_t time, const Tally& carried,
                                   std::string_view from) const {
  return AppendDurably(path_, CarryLine(time, carried, from), [&] {
    bool found = false;
    (void)Lines(0, [&](std::string_view line, std::uint64_t) {
      const JournalLine read = ReadJournalLine(line);
      found = read.kind == JournalLine::Kind::kCarry && read.from == from;
      return !found;
    });
    return !found;
  });
}

std::error_code Journal::Sum(std::uint64_t offset, JournalPart& part) const {
  part = {{}, offset, 0};
  return Lines(offset, [&part](std::string_view line, std::uint64_t at) {
    const JournalLine read = ReadJournalLine(line);
    if (read.kind == JournalLine::Kind::kTour) {
      part.tally = part.tally + TallyOf(read.tour.outcome);
    } else if (read.kind == JournalLine::Kind::kCarry) {
      part.tally = part.tally + read.carried;
    } else if (read.kind == JournalLine::Kind::kDamaged) {
      ++part.damaged;
    }
    part.end = at + line.size() + 1;
    return true;
  });
}

}  // namespace zufta::store
