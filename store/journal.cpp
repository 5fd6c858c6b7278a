// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <thread>
#include <type_traits>

namespace zufta::store {
namespace {

constexpr std::string_view kRanks[] = {"6", "7", "8", "9", "10", "J", "Q", "K", "A"};
constexpr std::string_view kSuits = "SHDC";
constexpr std::string_view kHeader = "Zufta journal 1 ";

// Eight characters of a line at once, in memory order (the first in the lowest byte). Where the
// machine keeps words the other way round, the numbers are read a digit at a time.
constexpr bool kWordsInLineOrder = std::endian::native == std::endian::little;

std::uint64_t WordAt(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The bytes of `word` that are no digit, bit i for byte i: a byte is a digit when its high half
// is 3 and its low half 9 or less.
std::uint32_t NotDigits(std::uint64_t word) {
  const std::uint64_t not_digit =
      ((word & 0xF0F0F0F0F0F0F0F0) ^ 0x3030303030303030) |
      (((word & 0x0F0F0F0F0F0F0F0F) + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0);
  const std::uint64_t high_bits =
      (((not_digit & 0x7F7F7F7F7F7F7F7F) + 0x7F7F7F7F7F7F7F7F) | not_digit) & 0x8080808080808080;
  return static_cast<std::uint32_t>(((high_bits >> 7) * 0x0102040810204080) >> 56);
}

// The value of the 1 to 8 digits that begin `word`: their values moved to the top of the word,
// zeros before them (a borrow from the bytes after them goes further up, out of the word), then
// added up in pairs, fours and all eight.
std::uint64_t DigitsValue(std::uint64_t word, int digits) {
  std::uint64_t v = (word - 0x3030303030303030) << (8 * (8 - digits));
  v = v * 10 + (v >> 8);
  return ((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
          ((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >>
         32;
}

// std::from_chars in base 10, here where the compiler can inline it: numbers are most of a
// journal's bytes. The same result: the longest run of digits (after a '-' for a signed type) is
// taken and the end of the run returned, or `at` when there is none; a value too large for the
// type is taken all the same and leaves `value` as it was.
template <class Number>
const char* FromChars(const char* at, const char* end, Number& value) {
  static_assert(std::numeric_limits<Number>::max() >= 99'999'999);
  using Magnitude = std::make_unsigned_t<Number>;
  const char* next = at;
  Magnitude sum = 0;
  if constexpr (kWordsInLineOrder) {
    // The run of digits at the front of eight characters, found and added up without a branch a
    // digit (the end of each number would mispredict one). A run of eight goes on in the loop
    // below; a '-' and the line's last bytes take the loop alone.
    if (end - at >= 8 && *at != '-') {
      const std::uint64_t word = WordAt(at);
      const int digits = std::countr_zero(NotDigits(word) | 0x100u);  // 8 when all are
      if (digits == 0) {
        return at;
      }
      if (digits < 8) {
        value = static_cast<Number>(DigitsValue(word, digits));  // below 10^7: fits every type
        return at + digits;
      }
      sum = static_cast<Magnitude>(DigitsValue(word, 8));
      next = at + 8;
    }
  }
  bool negative = false;
  if constexpr (std::is_signed_v<Number>) {
    if (next == at && next != end && *next == '-') {
      negative = true;
      ++next;
    }
  }
  const Magnitude limit = negative ? Magnitude(std::numeric_limits<Number>::max()) + 1
                                   : Magnitude(std::numeric_limits<Number>::max());
  const char* const digits = negative ? next : at;
  bool too_large = false;
  for (; next != end && static_cast<unsigned char>(*next - '0') < 10; ++next) {
    const auto digit = static_cast<Magnitude>(*next - '0');
    too_large = too_large || sum > (limit - digit) / 10;
    sum = static_cast<Magnitude>(sum * 10 + digit);
  }
  if (next == digits) {
    return at;
  }
  if (!too_large) {
    value = static_cast<Number>(negative ? Magnitude(0) - sum : sum);
  }
  return next;
}

template <class Number>
bool ReadNumber(std::string_view text, Number& value) {
  return !text.empty() &&
         FromChars(text.data(), text.data() + text.size(), value) == text.data() + text.size();
}

// The text up to `separator` (or all of it), taken off the front of `rest`. A plain loop: the
// parts are a few bytes long, where a call to memchr costs more than the search.
std::string_view Take(std::string_view& rest, char separator) {
  const char* const begin = rest.data();
  const char* const end = begin + rest.size();
  const char* at = begin;
  while (at != end && *at != separator) {
    ++at;
  }
  const std::string_view part(begin, static_cast<std::size_t>(at - begin));
  rest = at == end ? std::string_view()
                   : std::string_view(at + 1, static_cast<std::size_t>(end - at - 1));
  return part;
}

// Chances in millionths: exact enough for any sum of tours, and read as whole numbers.
std::string OddsText(const Odds& odds) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld", std::lround(odds.win * 1e6),
                std::lround(odds.loss * 1e6), std::lround(odds.tie * 1e6));
  return text;
}

// What each character stands for in a card's name, in either case: its rank as the one character
// before the suit, its suit as the last; -1 for none. A look-up, where a search of the names or a
// switch would mispredict on every card of a journal of years.
constexpr std::array<std::int8_t, 256> CardCharacters(std::string_view names) {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto c = static_cast<unsigned char>(names[i]);
    if (c == ' ') {
      continue;  // a name of two characters, "10", read apart
    }
    table[c] = static_cast<std::int8_t>(i);
    if (c >= 'A' && c <= 'Z') {
      table[c + 32] = static_cast<std::int8_t>(i);
    }
  }
  return table;
}
constexpr std::array<std::int8_t, 256> kRankCharacters = CardCharacters("6789 JQKA");
constexpr std::array<std::int8_t, 256> kSuitCharacters = CardCharacters("SHDC");

inline std::optional<Card> CardOf(std::string_view text) {
  if (text.size() != 2 && text.size() != 3) {
    return std::nullopt;
  }
  const int suit = kSuitCharacters[static_cast<unsigned char>(text.back())];
  const int rank = text.size() == 2 ? kRankCharacters[static_cast<unsigned char>(text[0])]
                   : text[0] == '1' && text[1] == '0' ? kTen
                                                      : -1;
  if (suit < 0 || rank < 0) {
    return std::nullopt;
  }
  return suit * 9 + rank;
}

// A tour's line is read in one pass, a cursor `at` moving towards the line's `end`: splitting it
// at each separator in turn went over every byte four or five times, and a journal of years is
// read whole whenever the player's statistics are shown. What the cursor accepts is exactly what
// the separators would: a value ends at a space, each number is as ReadNumber takes it (the longest
// run that from_chars reads) and must be followed by the separator the split would cut at.
template <class Number>
bool ReadNumberAt(const char*& at, const char* end, Number& value) {
  const char* const after = FromChars(at, end, value);
  if (after == at) {
    return false;
  }
  at = after;
  return true;
}

bool ReadCharAt(const char*& at, const char* end, char expected) {
  if (at == end || *at != expected) {
    return false;
  }
  ++at;
  return true;
}

bool AtValueEnd(const char* at, const char* end) {
  return at == end || *at == ' ';
}

void SkipValue(const char*& at, const char* end) {
  while (!AtValueEnd(at, end)) {
    ++at;
  }
}

// "192236,752412,55352": win, loss and tie, each up to the separator after it.
bool ReadOddsAt(const char*& at, const char* end, Odds& odds) {
  std::uint32_t win = 0, loss = 0, tie = 0;
  bool read = false;
  if constexpr (kWordsInLineOrder) {
    // The three numbers found at once from where the digits stop in the next 24 characters, then
    // added up each on its own. Numbers of up to 7 digits are the game's; any other text is read
    // a number at a time below.
    if (end - at >= 32) {
      const std::uint32_t stops = NotDigits(WordAt(at)) | NotDigits(WordAt(at + 8)) << 8 |
                                  NotDigits(WordAt(at + 16)) << 16 | 0xFF000000u;
      const int win_end = std::countr_zero(stops);
      const int loss_end = std::countr_zero(stops >> (win_end + 1)) + win_end + 1;
      const int tie_end = std::countr_zero(stops >> (loss_end + 1)) + loss_end + 1;
      if (win_end >= 1 && win_end <= 7 && at[win_end] == ',' && loss_end - win_end >= 2 &&
          loss_end - win_end <= 8 && at[loss_end] == ',' && tie_end - loss_end >= 2 &&
          tie_end - loss_end <= 8 && tie_end < 24) {
        win = static_cast<std::uint32_t>(DigitsValue(WordAt(at), win_end));
        loss = static_cast<std::uint32_t>(
            DigitsValue(WordAt(at + win_end + 1), loss_end - win_end - 1));
        tie = static_cast<std::uint32_t>(
            DigitsValue(WordAt(at + loss_end + 1), tie_end - loss_end - 1));
        at += tie_end;
        read = true;
      }
    }
  }
  if (!read &&
      (!ReadNumberAt(at, end, win) || !ReadCharAt(at, end, ',') || !ReadNumberAt(at, end, loss) ||
       !ReadCharAt(at, end, ',') || !ReadNumberAt(at, end, tie))) {
    return false;
  }
  if (win + loss + tie > 1000010) {
    return false;
  }
  odds = {win / 1e6, loss / 1e6, tie / 1e6};
  return true;
}

// "10H,6S,7C": added to the cards the hand holds; a ',' at the end is allowed.
bool ReadHandAt(const char*& at, const char* end, Hand& hand) {
  while (!AtValueEnd(at, end)) {
    // A card as the game writes it, read at its length ("10" is the one rank of two characters)
    // when a separator follows it; anything else is split at the separator and read as it is.
    const std::size_t left = static_cast<std::size_t>(end - at);
    const std::size_t length = left >= 3 && at[0] == '1' && at[1] == '0' ? 3 : 2;
    std::optional<Card> card;
    if (left >= length && (AtValueEnd(at + length, end) || at[length] == ',')) {
      card = CardOf(std::string_view(at, length));
    }
    if (card) {
      at += length;
    } else {
      const char* const card_begin = at;
      while (!AtValueEnd(at, end) && *at != ',') {
        ++at;
      }
      card = CardOf(std::string_view(card_begin, static_cast<std::size_t>(at - card_begin)));
    }
    if (!card || hand.count == Hand::kSlots || hand.Holds(*card)) {
      return false;
    }
    hand.Append(*card);
    at += at == end || *at == ' ' ? 0 : 1;  // the ','
  }
  return hand.count > 0;
}

// "t16P:192236,752412,55352/310832,689168,0", up to the ';' before the next one or the value's
// end.
bool ReadDecisionAt(const char*& at, const char* end, Decision& d) {
  if (at == end || (*at != 't' && *at != 'p')) {
    return false;
  }
  d.move = *at++ == 't' ? Move::Take : Move::Pass;
  if (!ReadNumberAt(at, end, d.score) || at == end || (*at != 'T' && *at != 'P')) {
    return false;
  }
  d.better = *at++ == 'T' ? Move::Take : Move::Pass;
  return ReadCharAt(at, end, ':') && ReadOddsAt(at, end, d.take) && ReadCharAt(at, end, '/') &&
         ReadOddsAt(at, end, d.pass) && (AtValueEnd(at, end) || *at == ';');
}

// "t16P:...;p17P:...", or "-" for none; a ';' at the end is allowed.
bool ReadMovesAt(const char*& at, const char* end, TourRecord& tour) {
  if (!AtValueEnd(at, end) && *at == '-' && AtValueEnd(at + 1, end)) {
    ++at;
    return true;
  }
  // Read into its place: a slot not yet taken is as a new Decision is. Those past the last slot
  // are read all the same, and not kept.
  Decision beyond;
  while (!AtValueEnd(at, end)) {
    const bool kept = tour.decision_count < static_cast<std::int32_t>(tour.decisions.size());
    if (!ReadDecisionAt(at, end,
                        kept ? tour.decisions[static_cast<std::size_t>(tour.decision_count)]
                             : (beyond = Decision{}))) {
      return false;
    }
    tour.decision_count += kept ? 1 : 0;
    at += AtValueEnd(at, end) ? 0 : 1;  // the ';'
  }
  return true;
}

// "1765707000-118"
bool ReadDealAt(const char*& at, const char* end, TourRecord& tour) {
  return ReadNumberAt(at, end, tour.seed) && ReadCharAt(at, end, '-') &&
         ReadNumberAt(at, end, tour.draws) && AtValueEnd(at, end);
}

// Two digits at `at`, as ReadNumber reads them into an unsigned number.
bool ReadTwoDigits(std::string_view text, std::size_t at, unsigned& value) {
  const auto high = static_cast<unsigned char>(text[at] - '0');
  const auto low = static_cast<unsigned char>(text[at + 1] - '0');
  value = high * 10u + low;
  return high < 10 && low < 10;
}

// The year, as ReadNumber reads its four characters into an int: four digits, or a '-' and the
// digits of a year before the common era.
bool ReadYear(std::string_view text, int& year) {
  unsigned high = 0, low = 0;
  if (ReadTwoDigits(text, 0, high) && ReadTwoDigits(text, 2, low)) {
    year = static_cast<int>(high * 100 + low);
    return true;
  }
  return ReadNumber(text.substr(0, 4), year);
}

bool ReadTime(std::string_view text, std::int64_t& time) {
  using namespace std::chrono;
  int y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z' || !ReadYear(text, y) || !ReadTwoDigits(text, 5, mo) ||
      !ReadTwoDigits(text, 8, d) || !ReadTwoDigits(text, 11, h) || !ReadTwoDigits(text, 14, mi) ||
      !ReadTwoDigits(text, 17, s) || h > 23 || mi > 59 || s > 60) {
    return false;
  }
  const year_month_day day{year{y}, month{mo}, std::chrono::day{d}};
  if (!day.ok()) {
    return false;
  }
  time = (sys_days{day}.time_since_epoch() + hours{h} + minutes{mi} + seconds{s}) / seconds{1};
  return true;
}

// The key at `at`, up to its '=' (taken too) or the space after it. The keys the game writes
// are known at their first character and compared whole, without a search for the '='.
std::string_view ReadKeyAt(const char*& at, const char* end) {
  // One key is compared, known by its first character, at its length known when compiling.
  const auto known = [&at, end](const auto& name) {
    constexpr std::size_t kLength = sizeof name - 1;  // with its '='
    if (static_cast<std::size_t>(end - at) < kLength || std::memcmp(at, name, kLength) != 0) {
      return std::string_view();
    }
    at += kLength;
    return std::string_view(name, kLength - 1);
  };
  std::string_view key;
  switch (*at) {
    case 'd':
      key = known("deal=");
      break;
    case 'y':
      key = known("you=");
      break;
    case 'c':
      key = known("computer=");
      break;
    case 'm':
      key = known("moves=");
      break;
    case 'h':
      key = known("hint=");
      break;
    case 'o':
      key = known("outcome=");
      break;
    default:
      break;
  }
  if (!key.empty()) {
    return key;
  }
  const char* const begin = at;
  while (!AtValueEnd(at, end) && *at != '=') {
    ++at;
  }
  key = std::string_view(begin, static_cast<std::size_t>(at - begin));
  at += at != end && *at == '=' ? 1 : 0;
  return key;
}

// The keys after the time, each "key=value" or a key alone (an empty value), one space apart;
// keys it does not know are skipped.
bool ReadTour(std::string_view rest, TourRecord& tour) {
  bool deal = false, outcome = false;
  const char* at = rest.data();
  const char* const end = at + rest.size();
  while (at != end) {
    const std::string_view key = ReadKeyAt(at, end);
    if (key == "deal") {
      deal = ReadDealAt(at, end, tour);
      SkipValue(at, end);  // the rest of a deal that could not be read: a later one may be
    } else if (key == "you" || key == "computer") {
      if (!ReadHandAt(at, end, key == "you" ? tour.player : tour.computer)) {
        return false;
      }
    } else if (key == "moves") {
      if (!ReadMovesAt(at, end, tour)) {
        return false;
      }
    } else {
      const char* const value_begin = at;
      SkipValue(at, end);
      const std::string_view value(value_begin, static_cast<std::size_t>(at - value_begin));
      if (key == "hint") {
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
    at += at == end ? 0 : 1;  // the space before the next key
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
  return CardOf(text);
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
  // A tour's line begins with its kind and its time, of 20 characters, taken as they stand
  // where a space follows them; other lines are split at their spaces.
  std::string_view kind;
  std::string_view time_text;
  if (line.size() >= 25 && line.starts_with("tour ") && (line.size() == 25 || line[25] == ' ')) {
    kind = line.substr(0, 4);
    time_text = line.substr(5, 20);
    line.remove_prefix(std::min<std::size_t>(line.size(), 26));
  } else {
    kind = Take(line, ' ');
    time_text = Take(line, ' ');
  }
  std::int64_t time = 0;
  if (!ReadTime(time_text, time)) {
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
