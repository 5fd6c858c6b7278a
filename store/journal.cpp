// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>

#include "store.h"

namespace zufta::store {
namespace {

// A card is read as its suit's place in kSuits times nine plus its rank's place here, so these
// nine ranks and four suits give card numbers 0 to 35.
constexpr std::string_view kRanks[] = {"6", "7", "8", "9", "10", "J", "Q", "K", "A"};
constexpr std::string_view kSuits = "SHDC";
// The trailing space is part of the prefix: what follows it up to the next space is the journal's
// name.
constexpr std::string_view kHeader = "Zufta journal 1 ";
// Indexed by Outcome's value in both directions (OutcomeWord and ReadTour), so the order here must
// be the enum's order.
constexpr std::string_view kOutcomeWords[] = {"won", "lost", "tie"};

// A journal's name as the game makes them (16 hex digits), or as another's may be: letters and
// digits alone, since the name goes into the machine-wide file, which every player shares.
bool IsJournalName(std::string_view id) {
  // Only ASCII letters and digits, 1 to 64 of them; with no space allowed, the name stays one word
  // of a header or reset line.
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

// The text up to `separator` (or all of it), taken off the front of `rest`.
std::string_view Take(std::string_view& rest, char separator) {
  // Example: with rest "a,b" it gives "a" and leaves "b"; the next call gives "b" and leaves rest
  // empty, so a trailing separator yields no empty last part.
  const std::size_t at = rest.find(separator);
  const std::string_view part = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
  return part;
}

// The whole text as one number, as std::from_chars reads it.
template <class Number>
bool ReadNumber(std::string_view text, Number& value) {
  // Empty text, a sign std::from_chars does not take, trailing characters or a value out of the
  // type's range all give false.
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end;
}

// Chances in millionths: exact enough for any sum of tours, and read as whole numbers.
std::string OddsText(const Odds& odds) {
  char text[64];
  // Example: a win chance of 0.192236 is written as 192236.
  std::snprintf(text, sizeof text, "%ld,%ld,%ld", std::lround(odds.win * 1e6),
                std::lround(odds.loss * 1e6), std::lround(odds.tie * 1e6));
  return text;
}

// "192236,752412,55352": win, loss and tie.
bool ReadOdds(std::string_view text, Odds& odds) {
  std::uint32_t win = 0, loss = 0, tie = 0;
  // The three counts may sum to at most 1000010, a little over a million, which leaves room for
  // each lround in OddsText; "192236,752412,55352" sums to exactly 1000000 and reads back as
  // 0.192236, 0.752412 and 0.055352.
  if (!ReadNumber(Take(text, ','), win) || !ReadNumber(Take(text, ','), loss) ||
      !ReadNumber(text, tie) || std::uint64_t{win} + loss + tie > 1000010) {
    return false;
  }
  odds = {win / 1e6, loss / 1e6, tie / 1e6};
  return true;
}

// "10H,6S,7C": a card at most once, at least two.
bool ReadHand(std::string_view text, Hand& hand) {
  while (!text.empty()) {
    // Cards are appended to whatever the hand already holds, so a second "you=" adds to the same
    // hand and a card repeated across both is refused by Holds.
    const std::optional<Card> card = ReadCard(Take(text, ','));
    if (!card || hand.count == Hand::kSlots || hand.Holds(*card)) {
      return false;
    }
    hand.Append(*card);
  }
  return hand.count >= 2;
}

// "t16P:192236,752412,55352/310832,689168,0"
bool ReadDecision(std::string_view text, Decision& d) {
  std::string_view odds = text;
  std::string_view head = Take(odds, ':');
  // The head needs at least three characters so that one digit of score lies between the move
  // letter and the better-move letter.
  if (head.size() < 3 || (head.front() != 't' && head.front() != 'p') ||
      (head.back() != 'T' && head.back() != 'P') ||
      !ReadNumber(head.substr(1, head.size() - 2), d.score)) {
    return false;
  }
  // Example: "t16P" gives move Take, score 16 and better move Pass.
  d.move = head.front() == 't' ? Move::Take : Move::Pass;
  d.better = head.back() == 'T' ? Move::Take : Move::Pass;
  // The odds before '/' are those of taking, the rest those of passing.
  return ReadOdds(Take(odds, '/'), d.take) && ReadOdds(odds, d.pass);
}

// "t16P:...;p17P:...", or "-" for none. Decisions past the record's room are read, not kept.
bool ReadMoves(std::string_view text, TourRecord& tour) {
  if (text == "-") {
    return true;
  }
  // An empty value reads as no decisions, the same as "-".
  while (!text.empty()) {
    Decision decision;
    if (!ReadDecision(Take(text, ';'), decision)) {
      return false;
    }
    tour.AddDecision(decision);
  }
  return true;
}

// "2026-12-14T10:31:07Z", the year of four digits or more.
bool ReadTime(std::string_view text, std::int64_t& time) {
  using namespace std::chrono;
  // The shortest accepted form, "YYYY-MM-DDTHH:MM:SSZ", is 20 characters; the fields are then
  // found by offsets from the end, so a longer year only lengthens the front.
  if (text.size() < 20 || text.back() != 'Z') {
    return false;
  }
  const std::string_view clock = text.substr(text.size() - 9, 8);  // "10:31:07"
  const std::string_view date = text.substr(0, text.size() - 9);   // "2026-12-14T"
  long long y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // Tracing "2026-12-14T": the date part has 11 characters, so '-' must be at offsets 4 and 7, the
  // year is the first 4 characters, month the 2 at offset 5 and day the 2 at offset 8.
  if (date.back() != 'T' || date[date.size() - 4] != '-' || date[date.size() - 7] != '-' ||
      clock[2] != ':' || clock[5] != ':' || !ReadNumber(date.substr(0, date.size() - 7), y) ||
      !ReadNumber(date.substr(date.size() - 6, 2), mo) ||
      !ReadNumber(date.substr(date.size() - 3, 2), d) || !ReadNumber(clock.substr(0, 2), h) ||
      !ReadNumber(clock.substr(3, 2), mi) || !ReadNumber(clock.substr(6, 2), s) || y < 0 ||
      y > 999999 || h > 23 || mi > 59 || s > 60) {
    return false;
  }
  const year_month_day day{year{static_cast<int>(y)}, month{mo}, std::chrono::day{d}};
  // Catches a month above 12 or a day past the month's end, such as the 31st of April.
  if (!day.ok()) {
    return false;
  }
  // Seconds since the Unix epoch: "1970-01-02T00:00:01Z" gives 86400 + 1 = 86401.
  time = (sys_days{day}.time_since_epoch() + hours{h} + minutes{mi} + seconds{s}) / seconds{1};
  return true;
}

// The keys after the time, each "key=value", one space apart; keys it does not know are skipped.
bool ReadTour(std::string_view rest, TourRecord& tour) {
  // A line needs both a deal and an outcome key; a later deal key overrides an earlier one, and a
  // token with no '=' is taken as a key with an empty value.
  bool deal = false, outcome = false;
  while (!rest.empty()) {
    std::string_view value = Take(rest, ' ');
    const std::string_view key = Take(value, '=');
    if (key == "deal") {
      deal = ReadDeal(value, tour.seed, tour.draws);
    } else if (key == "you" || key == "computer") {
      if (!ReadHand(value, key == "you" ? tour.player : tour.computer)) {
        return false;
      }
    } else if (key == "moves") {
      if (!ReadMoves(value, tour)) {
        return false;
      }
    } else if (key == "hint") {
      tour.hint = value == "1";
    } else if (key == "outcome") {
      const auto* word = std::find(std::begin(kOutcomeWords), std::end(kOutcomeWords), value);
      if (word == std::end(kOutcomeWords)) {
        return false;
      }
      tour.outcome = static_cast<Outcome>(word - std::begin(kOutcomeWords));
      outcome = true;
    }
  }
  // Each hand must hold two cards or more even when its key was absent, since ReadHand only checks
  // hands it was given.
  return deal && outcome && tour.player.count >= 2 && tour.computer.count >= 2;
}

bool ReadCarry(std::string_view rest, JournalLine& read) {
  int found = 0;
  while (!rest.empty()) {
    std::string_view value = Take(rest, ' ');
    const std::string_view key = Take(value, '=');
    // Each known key whose value reads adds one to the count, and a nonempty from is stored as it
    // stands; a well-formed carry line reaches exactly four.
    found += key == "tours" && ReadNumber(value, read.carried.tours)            ? 1
             : key == "wins" && ReadNumber(value, read.carried.player_wins)     ? 1
             : key == "losses" && ReadNumber(value, read.carried.computer_wins) ? 1
             : key == "from" && !value.empty() && (read.from = value, true)     ? 1
                                                                                : 0;
  }
  return found == 4;
}

bool ReadReset(std::string_view rest, JournalLine& read) {
  bool machine = false;
  while (!rest.empty()) {
    std::string_view value = Take(rest, ' ');
    const std::string_view key = Take(value, '=');
    if (key == "machine") {
      // Any machine value but "0" or "1" makes the line damaged.
      machine = value == "0" || value == "1";
      read.machine = value == "1";
    } else if (key == "from") {
      read.id = value;
    }
  }
  // A reset line without from is accepted with an empty id; one with from must name a journal.
  return machine && (read.id.empty() || IsJournalName(read.id));
}

}  // namespace

// --- Lines

std::string_view OutcomeWord(Outcome outcome) {
  // The outcome's value must be 0, 1 or 2 to index the word table.
  return kOutcomeWords[static_cast<std::size_t>(outcome)];
}

std::string DealText(std::uint32_t seed, std::uint64_t draws) {
  // Example: seed 7 and 12 draws give "7-12"; ReadDeal splits at the '-', which neither unsigned
  // number can contain.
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
  // Two or three characters: a rank of one or two ("10") and then a suit.
  if (text.size() < 2 || text.size() > 3) {
    return std::nullopt;
  }
  // Clearing this bit makes a lower-case ASCII letter upper case; any other character that it
  // changes still fails the search in "SHDC".
  const char suit_char = static_cast<char>(text.back() & ~0x20);  // upper case
  const std::size_t suit = kSuits.find(suit_char);
  std::string rank(text.substr(0, text.size() - 1));
  for (char& c : rank) {
    c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  const auto* found = std::find(std::begin(kRanks), std::end(kRanks), rank);
  if (suit == std::string_view::npos || found == std::end(kRanks)) {
    return std::nullopt;
  }
  // Example: "10h" gives suit 'H' at place 1 and rank "10" at place 4, so card 1 * 9 + 4 = 13.
  return static_cast<Card>(suit * 9 + static_cast<std::size_t>(found - std::begin(kRanks)));
}

std::string CardsText(const Hand& hand, char separator) {
  std::string text;
  // An empty hand gives an empty text.
  for (std::int32_t i = 0; i < hand.count; ++i) {
    if (i > 0) {
      text += separator;
    }
    text += CardText(hand.cards[static_cast<std::size_t>(i)]);
  }
  return text;
}

std::string TimeText(std::int64_t time) {
  using namespace std::chrono;
  const sys_seconds at{seconds{time}};
  // floor rather than truncation keeps a time before the epoch on the day it falls in, so the time
  // of day left over is never negative.
  const sys_days day = floor<days>(at);
  const year_month_day ymd{day};
  const hh_mm_ss hms{at - day};
  char text[48];
  // Example: 86401 gives "1970-01-02T00:00:01Z", which ReadTime reads back as 86401.
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return text;
}

std::uint64_t Digest(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325;
  // Each byte is mixed in by XOR and then a multiplication that wraps around at 64 bits; empty
  // input returns the starting value unchanged.
  for (const char c : bytes) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  }
  return hash;
}

std::string HeaderLine(std::string_view id) {
  // The id is written as given, so ReadHeader accepts the line only when the id passes
  // IsJournalName.
  return std::string(kHeader).append(id).append("\n");
}

std::string TourLine(const TourRecord& tour) {
  std::string line = "tour " + TimeText(tour.time) + " deal=" + DealText(tour.seed, tour.draws) +
                     " you=" + CardsText(tour.player, ',') +
                     " computer=" + CardsText(tour.computer, ',') + " moves=";
  for (const Decision& d : tour.Decisions()) {
    // ';' goes before every decision but the one stored first, giving "t16P:...;p17P:..." as
    // ReadMoves splits it.
    line.append(&d == tour.decisions.data() ? "" : ";")
        .append(d.move == Move::Take ? "t" : "p")
        .append(std::to_string(d.score))
        .append(d.better == Move::Take ? "T:" : "P:")
        .append(OddsText(d.take))
        .append("/")
        .append(OddsText(d.pass));
  }
  // "-" stands for no decisions, so the moves value is never empty.
  if (tour.Decisions().empty()) {
    line += "-";
  }
  return line.append(tour.hint ? " hint=1 outcome=" : " hint=0 outcome=")
      .append(OutcomeWord(tour.outcome))
      .append("\n");
}

std::string CarryLine(std::int64_t time, const Tally& carried, std::string_view from) {
  // Writes all four keys ReadCarry requires; an empty from would make ReadCarry reject the line.
  return "carry " + TimeText(time) + " tours=" + std::to_string(carried.tours) +
         " wins=" + std::to_string(carried.player_wins) +
         " losses=" + std::to_string(carried.computer_wins) + " from=" + std::string(from) + "\n";
}

std::string ResetLine(std::int64_t time, bool machine, std::string_view from) {
  std::string line = "reset " + TimeText(time) + (machine ? " machine=1" : " machine=0");
  // from is left out when empty, which ReadReset accepts as a reset without a predecessor.
  if (!from.empty()) {
    line.append(" from=").append(from);
  }
  return line + "\n";
}

JournalLine ReadJournalLine(std::string_view line) {
  JournalLine read;
  // A line ended by "\r\n" reads the same as one ended by "\n".
  if (line.ends_with('\r')) {
    line.remove_suffix(1);
  }
  if (line.empty()) {
    read.kind = JournalLine::Kind::kBlank;
    return read;
  }
  if (line.back() == '#') {
    return read;  // what a failed write left, ended by the next append
  }
  if (line.starts_with(kHeader)) {
    read.id = line.substr(kHeader.size());
    // Anything after the name, past a space, is ignored.
    read.id = read.id.substr(0, read.id.find(' '));
    read.kind = IsJournalName(read.id) ? JournalLine::Kind::kHeader : JournalLine::Kind::kDamaged;
    return read;
  }
  const std::string_view kind = Take(line, ' ');
  // An unknown first word, or a second word that is no valid time, leaves the line at its default
  // kind.
  if (!ReadTime(Take(line, ' '), read.time)) {
    return read;
  }
  if (kind == "tour") {
    read.tour.time = read.time;
    read.kind = ReadTour(line, read.tour) ? JournalLine::Kind::kTour : JournalLine::Kind::kDamaged;
  } else if (kind == "carry") {
    read.kind = ReadCarry(line, read) ? JournalLine::Kind::kCarry : JournalLine::Kind::kDamaged;
  } else if (kind == "reset") {
    read.kind = ReadReset(line, read) ? JournalLine::Kind::kReset : JournalLine::Kind::kDamaged;
  }
  return read;
}

// --- Errors

const std::error_category& JournalCategory() {
  // One category object, made on first use and shared by every error code of this kind.
  static const class : public std::error_category {
   public:
    [[nodiscard]] const char* name() const noexcept override { return "zufta journal"; }
    [[nodiscard]] std::string message(int error) const override {
      switch (static_cast<JournalError>(error)) {
        case JournalError::kNotAFile:
          return "the journal is not a file";
        case JournalError::kNoHeader:
          return "the journal's first line names no journal";
      }
      // A value outside the enum still gets a message.
      return "journal error";
    }
  } category;
  return category;
}

std::error_code make_error_code(JournalError error) {
  return {static_cast<int>(error), JournalCategory()};
}

// --- Reading

std::error_code ReadHeader(const JournalFile& file, Header& header) {
  // The header line and its newline must fit in the first 512 bytes; a longer or unterminated
  // first line counts as no header.
  std::array<char, 512> first{};
  std::size_t got = 0;
  if (const std::error_code error = file.ReadAt(0, first, got)) {
    return error;
  }
  const std::string_view bytes(first.data(), got);
  const std::size_t stop = bytes.find('\n');
  const JournalLine line = ReadJournalLine(bytes.substr(0, stop));
  if (stop == std::string_view::npos || line.kind != JournalLine::Kind::kHeader) {
    return make_error_code(JournalError::kNoHeader);
  }
  // The second field is the byte offset where the second line starts.
  header = {std::string(line.id), stop + 1, std::string(bytes.substr(0, stop)), {}};
  const std::size_t second = bytes.find('\n', stop + 1);
  if (second != std::string_view::npos) {
    // A reset line straight after the header, with its newline also within the 512 bytes, gives
    // the journal this one follows; a reset without from leaves the predecessor empty.
    const JournalLine reset = ReadJournalLine(bytes.substr(stop + 1, second - stop - 1));
    if (reset.kind == JournalLine::Kind::kReset) {
      header.predecessor = reset.id;
    }
  }
  return {};
}

// --- Writing

std::string NewJournalId() {
  std::random_device entropy;
  char id[17];
  // Two draws of 32 bits, each as 8 hex digits: 16 characters plus the terminating null fill the
  // array.
  std::snprintf(id, sizeof id, "%08x%08x", entropy(), entropy());
  return id;
}

std::string ResetJournalId(std::string_view id, std::uint64_t reset_at) {
  char text[17];
  // The same id and reset time always give the same 16 hex digits, which pass IsJournalName.
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(
                    Digest(std::string(id) + ":" + std::to_string(reset_at))));
  return text;
}

std::filesystem::path Journal::Aside() const {
  // The journal's own path with ".bad" appended to its file name.
  std::filesystem::path aside = path_;
  return aside += ".bad";
}

std::error_code Journal::Open(JournalFile& file, Header& header, bool* kept_aside) {
  std::error_code error;
  // Three rounds at most: made by this copy or another at once, or moved aside and made anew.
  for (int round = 0; round < 3; ++round) {
    error = file.Open(path_, false);
    // Missing: made with a fresh header, or left to the copy that made it first (file_exists), and
    // opened in the next round.
    if (error == std::errc::no_such_file_or_directory) {
      error = CreateDurably(path_, HeaderLine(NewJournalId()));
      if (error && error != std::errc::file_exists) {
        return error;
      }
      continue;
    }
    if (!error && !(error = ReadHeader(file, header))) {
      return {};
    }
    // Without kept_aside the caller gets kNoHeader and the file stays in place.
    if (error != JournalError::kNoHeader || kept_aside == nullptr) {
      return error;
    }
    // Not a journal, or one whose first line was lost: kept for a look by hand, not counted.
    file = JournalFile();
    // The next round finds the path missing and makes a fresh journal, the round after opens it;
    // the file is closed before the move.
    if (const std::error_code moved = MoveAside(path_, Aside())) {
      return moved;
    }
    *kept_aside = true;
  }
  return error;
}

Journal::Appended Journal::Append(std::string_view line,
                                  const std::function<bool(const JournalFile&)>& unless) {
  Appended result;
  for (int round = 0; round < 3; ++round) {
    JournalFile file;
    // The path is reopened each round, so a journal replaced or removed by another copy is found
    // anew.
    result.error = file.Open(path_, true);
    if (result.error == std::errc::no_such_file_or_directory) {
      // Taken away meanwhile: a journal of a new name.
      result.error = CreateDurably(path_, HeaderLine(NewJournalId()));
      if (result.error && result.error != std::errc::file_exists) {
        return result;
      }
      continue;
    }
    if (result.error || (result.error = file.Lock(kAppendWait))) {
      return result;
    }
    if (!file.Current(path_)) {
      continue;  // a reset put a new journal in its place while this copy waited
    }
    // The last byte decides whether a line a failed write left unfinished must be ended; an empty
    // file counts as ending in a newline.
    std::uint64_t size = 0;
    char last = '\n';
    std::size_t got = 0;
    if ((result.error = file.Size(size)) ||
        (size > 0 && (result.error = file.ReadAt(size - 1, {&last, 1}, got)))) {
      return result;
    }
    Header header;
    // result.id is set only when the header reads.
    if (size > 0 && !ReadHeader(file, header)) {
      result.id = header.id;
    }
    // Asked under the lock, with the file as it now stands; true counts the line as taken without
    // writing it.
    if (unless && unless(file)) {
      result.taken = true;
      return result;
    }
    // A line a failed write left unfinished is ended so that it counts nothing.
    const std::string bytes = (last == '\n' ? std::string() : std::string("#\n")).append(line);
    // The offset at which the line itself begins: a file of 100 bytes not ending in '\n' gets
    // "#\n" first, so the line starts at 102.
    result.at = size + bytes.size() - line.size();
    result.error = file.Append(bytes);
    if (!result.error) {
      result.taken = true;
      return result;
    }
    // What the file holds now decides: the line whole at the end, or nothing of it.
    std::uint64_t after = size;
    std::string back(line.size(), '\0');
    // Checks that the file grew by exactly what was written and ends in the line, so a write
    // reported as failed may still count as taken.
    if (!file.Size(after) && after == size + bytes.size() &&
        !file.ReadAt(after - line.size(), back, got) && back == line) {
      result.taken = true;
    } else if (after != size) {
      (void)file.Truncate(size);  // if it cannot be cut back, the next append ends it with '#'
    }
    return result;
  }
  return result;
}

}  // namespace zufta::store
