// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "store_test_support.h"

namespace zufta::store {
namespace {

using testing::FaultAt;
using testing::MakeTour;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// A fixed clock for carry and reset lines, so that each expected line can be spelled out byte for
// byte.
constexpr std::int64_t kNow = 1797244200;  // 2026-12-14T10:30:00Z

// Appends the cards in the order given, and the line writer keeps that order: HandOf({k10H, k6S,
// k7C}) is written as you=10H,6S,7C.
Hand HandOf(std::initializer_list<Card> cards) {
  Hand hand;
  for (const Card card : cards) {
    hand.Append(card);
  }
  return hand;
}

// Cards as suit * 9 + rank: spades, hearts, diamonds, clubs; six .. ace.
constexpr Card k6S = 0, k8S = 2, kAS = 8, k7H = 10, k10H = 13, kQH = 15, k9D = 21, kKD = 25,
               k7C = 28, kJC = 32, kAC = 35;

// --- One tour a line

struct LineCase {
  const char* name;
  TourRecord tour;
  // The exact text TourLine must produce, with its closing newline.
  const char* line;
};
// gtest finds this overload by argument-dependent lookup and prints a failing row by its name
// alone, not by its bytes.
[[maybe_unused]] void PrintTo(const LineCase& row, std::ostream* os) {
  *os << row.name;
}

// Builds a TourRecord field by field. Decisions go in through AddDecision, one call each and in
// list order, and the round trip below compares decision_count with the read-back tour's.
TourRecord Tour(std::int64_t time, std::uint32_t seed, std::uint64_t draws, Hand player,
                Hand computer, std::vector<Decision> decisions, bool hint, Outcome outcome) {
  TourRecord tour;
  tour.time = time;
  tour.seed = seed;
  tour.draws = draws;
  tour.player = player;
  tour.computer = computer;
  for (const Decision& d : decisions) {
    tour.AddDecision(d);
  }
  tour.hint = hint;
  tour.outcome = outcome;
  return tour;
}

class TourLineTest : public ::testing::TestWithParam<LineCase> {};

// Checks that the written text is exact and that every field survives being read back. Odds are
// written as millionths, so 0.192236 becomes 192236; rounding to six places is off by at most half
// a millionth, hence the 5e-7 tolerance.
TEST_P(TourLineTest, IsWrittenSoAndReadBackTheSame) {
  const LineCase& c = GetParam();
  const std::string line = TourLine(c.tour);
  EXPECT_EQ(line, c.line);
  ASSERT_TRUE(line.ends_with('\n'));
  // ReadJournalLine takes a line without its end, so the trailing '\n' is cut off first; every
  // caller here does the same.
  const JournalLine read = ReadJournalLine(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_EQ(read.kind, JournalLine::Kind::kTour);
  const TourRecord& t = read.tour;
  EXPECT_EQ(t.time, c.tour.time);
  EXPECT_EQ(t.seed, c.tour.seed);
  EXPECT_EQ(t.draws, c.tour.draws);
  // Both hands are checked through one loop over pointer pairs. The counts are asserted before the
  // cards, so the card index never passes the shorter hand.
  for (const auto& [got, want] :
       {std::pair{&t.player, &c.tour.player}, {&t.computer, &c.tour.computer}}) {
    ASSERT_EQ(got->count, want->count);
    for (std::int32_t i = 0; i < want->count; ++i) {
      EXPECT_EQ(got->cards[static_cast<std::size_t>(i)], want->cards[static_cast<std::size_t>(i)]);
    }
  }
  ASSERT_EQ(t.decision_count, c.tour.decision_count);
  for (std::int32_t i = 0; i < t.decision_count; ++i) {
    const Decision& got = t.decisions[static_cast<std::size_t>(i)];
    const Decision& want = c.tour.decisions[static_cast<std::size_t>(i)];
    EXPECT_EQ(got.move, want.move);
    EXPECT_EQ(got.score, want.score);
    EXPECT_EQ(got.better, want.better);
    for (const auto& [g, w] : {std::pair{got.take, want.take}, {got.pass, want.pass}}) {
      EXPECT_NEAR(g.win, w.win, 5e-7);
      EXPECT_NEAR(g.loss, w.loss, 5e-7);
      EXPECT_NEAR(g.tie, w.tie, 5e-7);
    }
  }
  EXPECT_EQ(t.hint, c.tour.hint);
  EXPECT_EQ(t.outcome, c.tour.outcome);
}

// Each decision is written as the move made in lower case, the score, then the better move in
// upper case, followed by take odds and pass odds: t16P is take at 16 with pass better. The deal
// is seed-draws, and the third row uses the largest uint32 seed and the largest uint64 draws. A
// tour with no decision is written as moves=-.
INSTANTIATE_TEST_SUITE_P(
    Rows, TourLineTest,
    ::testing::Values(
        LineCase{"LostAfterADecisionAgainstTheBetterMove",
                 Tour(1797244267, 1765707000, 118, HandOf({k10H, k6S, k7C}), HandOf({kAS, k9D}),
                      {{Move::Take,
                        16,
                        Move::Pass,
                        {0.192236, 0.752412, 0.055352},
                        {0.310832, 0.689168, 0}}},
                      false, Outcome::ComputerWon),
                 "tour 2026-12-14T10:31:07Z deal=1765707000-118 you=10H,6S,7C computer=AS,9D "
                 "moves=t16P:192236,752412,55352/310832,689168,0 hint=0 "
                 "outcome=lost\n"},
        LineCase{
            "WonWithoutADecisionWithTheHintOn",
            Tour(0, 0, 0, HandOf({kAS, kAC}), HandOf({k8S, k7H}), {}, true, Outcome::PlayerWon),
            "tour 1970-01-01T00:00:00Z deal=0-0 you=AS,AC computer=8S,7H moves=- hint=1 "
            "outcome=won\n"},
        LineCase{"TieAfterThreeDecisionsOnALeapDay",
                 Tour(1709251199, 4294967295U, 18446744073709551615ULL,
                      HandOf({k6S, k8S, k7H, kQH, kJC}), HandOf({kKD, k9D, kAC}),
                      {{Move::Take, 6, Move::Take, {0.5, 0.25, 0.25}, {0, 1, 0}},
                       {Move::Take, 14, Move::Take, {0.375, 0.5, 0.125}, {0.125, 0.875, 0}},
                       {Move::Pass, 20, Move::Pass, {0, 1, 0}, {0.625, 0.25, 0.125}}},
                      false, Outcome::Tie),
                 "tour 2024-02-29T23:59:59Z deal=4294967295-18446744073709551615 "
                 "you=6S,8S,7H,QH,JC computer=KD,9D,AC "
                 "moves=t6T:500000,250000,250000/0,1000000,0;"
                 "t14T:375000,500000,125000/125000,875000,0;"
                 "p20P:0,1000000,0/625000,250000,125000 hint=0 "
                 "outcome=tie\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The Tally {12, 5, 6} is tours, wins and losses, in the order the carry line names them. The from
// text is carried verbatim. A reset written without from reads back an empty id; one written with
// from reads back that id.
TEST(JournalLines, ACarryAndAResetAreWrittenSoAndReadBack) {
  const std::string carry = CarryLine(kNow, {12, 5, 6}, "own:13,5,6,12,5,6");
  EXPECT_EQ(carry, "carry 2026-12-14T10:30:00Z tours=12 wins=5 losses=6 from=own:13,5,6,12,5,6\n");
  JournalLine read = ReadJournalLine(std::string_view(carry).substr(0, carry.size() - 1));
  ASSERT_EQ(read.kind, JournalLine::Kind::kCarry);
  EXPECT_EQ(read.carried, (Tally{12, 5, 6}));
  EXPECT_EQ(read.from, "own:13,5,6,12,5,6");

  const std::string reset = ResetLine(kNow, true);
  EXPECT_EQ(reset, "reset 2026-12-14T10:30:00Z machine=1\n");
  read = ReadJournalLine(std::string_view(reset).substr(0, reset.size() - 1));
  ASSERT_EQ(read.kind, JournalLine::Kind::kReset);
  EXPECT_TRUE(read.machine);
  EXPECT_EQ(read.time, kNow);
  EXPECT_EQ(read.id, "");

  const std::string started = ResetLine(kNow, false, "5f0c2a9e81b4d7f3");
  EXPECT_EQ(started, "reset 2026-12-14T10:30:00Z machine=0 from=5f0c2a9e81b4d7f3\n");
  read = ReadJournalLine(std::string_view(started).substr(0, started.size() - 1));
  ASSERT_EQ(read.kind, JournalLine::Kind::kReset);
  EXPECT_FALSE(read.machine);
  EXPECT_EQ(read.id, "5f0c2a9e81b4d7f3");
}

// 253402300800 seconds is where four-digit years run out, so the writer must give the year a fifth
// digit rather than clamp it, and the reader must take five digits back.
TEST(JournalLines, ATimePastTheYear9999IsReadBack) {
  const std::int64_t year_10000 = 253402300800 + 3600;  // 10000-01-01T01:00:00Z
  TourRecord tour = MakeTour(Outcome::PlayerWon, 1);
  tour.time = year_10000;
  const std::string line = TourLine(tour);
  ASSERT_NE(line.find("tour 10000-01-01T01:00:00Z "), std::string::npos) << line;
  const JournalLine read = ReadJournalLine(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_EQ(read.kind, JournalLine::Kind::kTour);
  EXPECT_EQ(read.tour.time, year_10000);
}

// --- Lines that count, and lines that do not

struct KindCase {
  const char* name;
  const char* line;
  JournalLine::Kind kind;
};
[[maybe_unused]] void PrintTo(const KindCase& row, std::ostream* os) {
  *os << row.name;
}

class JournalLineKindTest : public ::testing::TestWithParam<KindCase> {};

// Only the kind is checked, so each row shows which faults turn a line damaged and which a reader
// tolerates.
TEST_P(JournalLineKindTest, IsReadAsItsKind) {
  EXPECT_EQ(ReadJournalLine(GetParam().line).kind, GetParam().kind);
}

// Short names for the two kinds most rows expect.
constexpr auto kTour = JournalLine::Kind::kTour;
constexpr auto kDamaged = JournalLine::Kind::kDamaged;

// A tour whose outcome, deal, hands or odds are missing, malformed or impossible is damaged; an
// unknown key is skipped; cards may be in either case. A trailing '\r' is tolerated, but a
// trailing '#' marks a line that the next append ended after a failed write, so that line counts
// nothing. Header names must be letters and digits of bounded length, because the name is copied
// into a file every player shares.
INSTANTIATE_TEST_SUITE_P(
    Rows, JournalLineKindTest,
    ::testing::Values(
        KindCase{"WholeTour",
                 "tour 2026-12-14T10:31:07Z deal=1-2 you=6S,7S computer=8S,9S moves=- hint=0 "
                 "outcome=won",
                 kTour},
        KindCase{"UnknownKeyIsSkipped",
                 "tour 2026-12-14T10:31:07Z deal=1-2 you=6S,7S computer=8S,9S mood=good "
                 "outcome=won",
                 kTour},
        KindCase{"CardsInEitherCase",
                 "tour 2026-12-14T10:31:07Z deal=1-2 you=10h,as computer=8S,9S outcome=tie", kTour},
        KindCase{"Header", "Zufta journal 1 5f0c2a9e81b4d7f3", JournalLine::Kind::kHeader},
        KindCase{"Blank", "", JournalLine::Kind::kBlank},
        KindCase{"Carry", "carry 2026-12-14T10:30:00Z tours=1 wins=0 losses=1 from=x",
                 JournalLine::Kind::kCarry},
        KindCase{"TornTour", "tour 2026-12-14T10:31:07Z deal=1-2 you=6S,7S comp", kDamaged},
        KindCase{"NoOutcome", "tour 2026-12-14T10:31:07Z deal=1-2 you=6S,7S computer=8S,9S hint=0",
                 kDamaged},
        KindCase{"UnknownOutcome",
                 "tour 2026-12-14T10:31:07Z deal=1-2 you=6S,7S computer=8S,9S outcome=draw",
                 kDamaged},
        KindCase{"NoDeal", "tour 2026-12-14T10:31:07Z you=6S,7S computer=8S,9S outcome=won",
                 kDamaged},
        KindCase{"NoMonthThirteen",
                 "tour 2026-13-14T10:31:07Z deal=1-2 you=6S,7S computer=8S,9S outcome=won",
                 kDamaged},
        KindCase{"NoFebruaryThirtieth",
                 "tour 2026-02-30T10:31:07Z deal=1-2 you=6S,7S computer=8S,9S outcome=won",
                 kDamaged},
        KindCase{"TimeWithoutItsZone",
                 "tour 2026-12-14T10:31:07 deal=1-2 you=6S,7S computer=8S,9S outcome=won",
                 kDamaged},
        KindCase{"ACardTwice",
                 "tour 2026-12-14T10:31:07Z deal=1-2 you=6S,6S computer=8S,9S outcome=won",
                 kDamaged},
        KindCase{"NoSuchCard",
                 "tour 2026-12-14T10:31:07Z deal=1-2 you=5S,6S computer=8S,9S outcome=won",
                 kDamaged},
        KindCase{"OneCardAside",
                 "tour 2026-12-14T10:31:07Z deal=1-2 you=6S,7S computer=8S outcome=won", kDamaged},
        KindCase{"DecisionOfNoMove",
                 "tour 2026-12-14T10:31:07Z deal=1-2 you=6S,7S computer=8S,9S "
                 "moves=x16P:0,1,0/1,0,0 outcome=won",
                 kDamaged},
        KindCase{"OddsShortOfATie",
                 "tour 2026-12-14T10:31:07Z deal=1-2 you=6S,7S computer=8S,9S "
                 "moves=t16P:0,1/1,0,0 outcome=won",
                 kDamaged},
        KindCase{"CarryWithoutFrom", "carry 2026-12-14T10:30:00Z tours=1 wins=0 losses=1",
                 kDamaged},
        KindCase{"CarryOfNoNumber", "carry 2026-12-14T10:30:00Z tours=x wins=0 losses=1 from=x",
                 kDamaged},
        KindCase{"HeaderWithoutAName", "Zufta journal 1 ", kDamaged},
        // The name goes into the file every player shares: letters and digits alone.
        KindCase{"HeaderOfANameWithAQuote", "Zufta journal 1 5f0c\"=dword:1", kDamaged},
        KindCase{"HeaderOfANameTooLong", "Zufta journal 1 0123456789012345678901234567890123456789"
                                         "012345678901234567890123456789",
                 kDamaged},
        KindCase{"WindowsLineEnd",
                 "tour 2026-12-14T10:31:07Z deal=1-2 you=6S,7S computer=8S,9S outcome=won\r",
                 kTour},
        KindCase{"EndedByTheNextAppendAfterAFailedWrite",
                 "tour 2026-12-14T10:31:07Z deal=1-2 you=6S,7S computer=8S,9S outcome=won#",
                 kDamaged},
        KindCase{"CarryEndedByTheNextAppend",
                 "carry 2026-12-14T10:30:00Z tours=1 wins=0 losses=1 from=x#", kDamaged},
        KindCase{"Reset", "reset 2026-12-14T10:30:00Z machine=0", JournalLine::Kind::kReset},
        KindCase{"ResetWithoutMachine", "reset 2026-12-14T10:30:00Z", kDamaged},
        KindCase{"ResetEndedByTheNextAppend", "reset 2026-12-14T10:30:00Z machine=1#", kDamaged},
        KindCase{"UnknownKind", "deal 2026-12-14T10:31:07Z deal=1-2", kDamaged}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A journal on disk

struct Place {
  // Declared before path, so the folder exists by the time path is built from it. The player
  // folder itself is left uncreated, so Journal must make it.
  TempDir dir;
  std::filesystem::path path = dir.Path() / "player" / "Journal.txt";
};

// Writes bytes past the Journal, without its lock and with no line end added, to fake what a
// failed or foreign write leaves behind.
void AppendRaw(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What a reader of the whole journal finds: the tally of its tours, its damaged lines, and where
// its last whole line ends.
struct Read {
  // The tally of tour lines alone; carry, reset and header lines add nothing here.
  Tally tally;
  int damaged = 0;
  // The byte offset just past the last whole line. An unfinished tail is left beyond it.
  std::uint64_t end = 0;
};

// Reads from byte offset from to the end. A line too long to hold is never parsed and gets a
// default JournalLine, which the long-line test below expects to be counted as damaged. Each
// callback returns true so that the walk goes on to the end.
Read ReadAll(const std::filesystem::path& path, std::uint64_t from = 0) {
  JournalFile file;
  EXPECT_FALSE(file.Open(path, false));
  Read read;
  EXPECT_FALSE(ForEachLine(file, from, read.end, [&](const LineAt& at) {
    const JournalLine line = at.too_long ? JournalLine{} : ReadJournalLine(at.text);
    read.tally = read.tally + (line.kind == JournalLine::Kind::kTour ? TallyOf(line.tour.outcome)
                                                                      : Tally{});
    read.damaged += line.kind == JournalLine::Kind::kDamaged ? 1 : 0;
    return true;
  }));
  return read;
}

// Opening creates the journal, header included, when none exists, so this both makes a journal and
// reports its name.
std::string OpenedId(Journal& journal) {
  JournalFile file;
  Header header;
  EXPECT_FALSE(journal.Open(file, header));
  return header.id;
}

// The appends hold won, lost, a junk line and a tie, giving Tally{3, 1, 1} and one damaged line.
// Reading from first sees only lost and tie, {2, 0, 1}. After the next append, reading from whole
// sees the old tail, now ended and damaged, plus the new loss: {1, 0, 1}.
TEST(JournalRead, TakesWholeLinesCountsDamagedOnesAndLeavesAnUnfinishedOne) {
  Place place;
  Journal journal(place.path);
  (void)OpenedId(journal);
  ASSERT_TRUE(journal.Append(TourLine(MakeTour(Outcome::PlayerWon, 1))).taken);
  const auto first = std::filesystem::file_size(place.path);
  ASSERT_TRUE(journal.Append(TourLine(MakeTour(Outcome::ComputerWon, 2))).taken);
  ASSERT_TRUE(journal.Append("tour of nothing\n").taken);
  ASSERT_TRUE(journal.Append(TourLine(MakeTour(Outcome::Tie, 3))).taken);
  const auto whole = std::filesystem::file_size(place.path);
  // What a failed write left: a whole tour but its line end.
  std::string unfinished = TourLine(MakeTour(Outcome::PlayerWon, 4));
  unfinished.pop_back();
  AppendRaw(place.path, unfinished);

  Read read = ReadAll(place.path);
  EXPECT_EQ(read.tally, (Tally{3, 1, 1}));
  EXPECT_EQ(read.damaged, 1);
  EXPECT_EQ(read.end, whole) << "the unfinished line is left for later";
  EXPECT_EQ(ReadAll(place.path, first).tally, (Tally{2, 0, 1})) << "from a mark on";

  // The next append ends the unfinished line so that it counts nothing: the tour it held was
  // counted apart when its write failed.
  ASSERT_TRUE(journal.Append(TourLine(MakeTour(Outcome::ComputerWon, 5))).taken);
  read = ReadAll(place.path, whole);
  EXPECT_EQ(read.tally, (Tally{1, 0, 1}));
  EXPECT_EQ(read.damaged, 1);
  EXPECT_EQ(read.end, std::filesystem::file_size(place.path));
}

// 3 << 20 is 3,145,728 bytes, far past any tour line. Only the won and tie tours count, {2, 1, 0},
// and end still reaches the file's end, so the reader moved past the long line without keeping it.
TEST(JournalRead, ALineLongerThanAnyOfTheGamesIsDamagedWithoutBeingHeld) {
  Place place;
  Journal journal(place.path);
  (void)OpenedId(journal);
  ASSERT_TRUE(journal.Append(TourLine(MakeTour(Outcome::PlayerWon, 1))).taken);
  // Three megabytes in one line, across the reader's chunks, then a whole tour.
  AppendRaw(place.path, "tour " + std::string(3 << 20, 'x') + "\n");
  ASSERT_TRUE(journal.Append(TourLine(MakeTour(Outcome::Tie, 2))).taken);
  const Read read = ReadAll(place.path);
  EXPECT_EQ(read.tally, (Tally{2, 1, 0}));
  EXPECT_EQ(read.damaged, 1);
  EXPECT_EQ(read.end, std::filesystem::file_size(place.path));
}

// A journal name as these tests expect it: exactly 16 lowercase hex digits.
bool IsName(std::string_view id) {
  return id.size() == 16 && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A new journal holds only its header. A second Journal on the same path reads the same name back,
// and a journal at another path gets a name of its own.
TEST(JournalOpen, MakesAJournalOfANewNameWhereNoneIs) {
  Place place;
  Journal journal(place.path);
  const std::string id = OpenedId(journal);
  EXPECT_TRUE(IsName(id)) << id;
  EXPECT_EQ(ReadBytes(place.path), "Zufta journal 1 " + id + "\n");
  Journal again(place.path);
  EXPECT_EQ(OpenedId(again), id);
  Journal other(place.dir.Path() / "other" / "Journal.txt");
  EXPECT_NE(OpenedId(other), id);
}

// Six threads open one absent journal, ten rounds over. All must report one name, the file must
// hold one header, and the folder must hold only the journal, so no writer may leave its temporary
// behind.
TEST(JournalOpen, CopiesOpeningAtOnceAgreeOnOneName) {
  for (int round = 0; round < 10; ++round) {
    Place place;
    std::vector<std::string> ids(6);
    std::vector<std::thread> copies;
    for (std::string& id : ids) {
      copies.emplace_back([&place, &id] {
        Journal copy(place.path);
        JournalFile file;
        Header header;
        const std::error_code error = copy.Open(file, header);
        EXPECT_FALSE(error) << error << " " << error.message();
        id = header.id;
      });
    }
    for (std::thread& copy : copies) {
      copy.join();
    }
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1U) << "round " << round;
    EXPECT_EQ(ReadBytes(place.path), HeaderLine(ids[0])) << "round " << round;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(place.path.parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no writer's temporary is left";
  }
}

// Covers both a file of non-header text and an empty file. Without the kept_aside pointer, Open
// reports kNoHeader and leaves the file as it was. With the pointer, it moves the bytes to Aside()
// unchanged and writes a fresh header in their place.
TEST(JournalOpen, AFileWithoutItsFirstLineIsKeptAsideAndAJournalMadeAnew) {
  Place place;
  std::filesystem::create_directories(place.path.parent_path());
  for (const std::string_view bytes : {std::string_view("tour of nothing\n"), std::string_view()}) {
    WriteBytes(place.path, bytes);
    Journal journal(place.path);
    JournalFile file;
    Header header;
    EXPECT_EQ(journal.Open(file, header), JournalError::kNoHeader) << "told, where not asked to";
    EXPECT_EQ(ReadBytes(place.path), bytes);
    bool kept_aside = false;
    ASSERT_FALSE(journal.Open(file, header, &kept_aside));
    EXPECT_TRUE(kept_aside);
    EXPECT_EQ(ReadBytes(journal.Aside()), bytes);
    EXPECT_EQ(ReadBytes(place.path), HeaderLine(header.id));
  }
}

// Whatever stands at the journal's name that is no file is refused, never followed or read as
// one (a pipe and a device: journal_posix_test.cpp).
TEST(JournalOpen, AFolderIsNoJournal) {
  Place place;
  // A directory stands at the journal's own path, so both Open and Append must report kNotAFile
  // and keep nothing aside.
  std::filesystem::create_directories(place.path);
  Journal journal(place.path);
  JournalFile file;
  Header header;
  bool kept_aside = false;
  EXPECT_EQ(journal.Open(file, header, &kept_aside), JournalError::kNotAFile);
  EXPECT_EQ(journal.Append("tour\n").error, JournalError::kNotAFile);
  EXPECT_FALSE(kept_aside);
}

// --- Appends that fail part-way: the file decides what the journal took

struct AppendFault {
  const char* name;
  const char* step;      // where the fault falls
  std::errc error;       // what the call there is said to fail with
  bool cannot_cut_back;  // the truncation that would undo a part fails too
  bool taken;            // the tour is in the journal, whole
};
[[maybe_unused]] void PrintTo(const AppendFault& row, std::ostream* os) {
  *os << row.name;
}

class AppendFaultTest : public ::testing::TestWithParam<AppendFault> {};

// After a fault at the given step, the error is reported, and taken says whether the line is in
// the file whole. A third append then shows the count is right either way: {3, 1, 1} when the lost
// tour was taken, {2, 1, 0} when it was not and the caller counts it apart.
TEST_P(AppendFaultTest, TheTourIsInTheJournalWholeOrNotAtAll) {
  const AppendFault& c = GetParam();
  Place place;
  Journal journal(place.path);
  (void)OpenedId(journal);
  ASSERT_TRUE(journal.Append(TourLine(MakeTour(Outcome::PlayerWon, 1))).taken);
  Journal::Appended appended;
  {
    // The fault is confined to this scope, so the append after it runs clean. Hit() then confirms
    // the fault fell at the named step and not at some other.
    const FaultAt fault(1, std::make_error_code(c.error), c.step);
    appended = journal.Append(TourLine(MakeTour(Outcome::ComputerWon, 2)));
    EXPECT_EQ(FaultAt::Hit(), c.step);
  }
  EXPECT_EQ(appended.error, std::make_error_code(c.error));
  EXPECT_EQ(appended.taken, c.taken);
  if (c.cannot_cut_back) {
    // The part stays where the truncation could not remove it: the next append ends it.
    std::string line = TourLine(MakeTour(Outcome::ComputerWon, 2));
    AppendRaw(place.path, line.substr(0, line.size() - 1));
  }
  ASSERT_TRUE(journal.Append(TourLine(MakeTour(Outcome::Tie, 3))).taken);
  // Counted by the journal when it took the tour, and apart from it when it did not: once.
  const Read read = ReadAll(place.path);
  EXPECT_EQ(read.tally, c.taken ? (Tally{3, 1, 1}) : (Tally{2, 1, 0}));
  EXPECT_EQ(read.end, std::filesystem::file_size(place.path));
}

// A failure at or after the sync, or a write that reports an error once the line is whole, still
// leaves the tour taken. A disk that fills mid-line, or a lock not obtained, leaves it not taken.
INSTANTIATE_TEST_SUITE_P(
    Rows, AppendFaultTest,
    ::testing::Values(
        AppendFault{"SyncFailsAfterTheLineIsWritten", "append synced", std::errc::io_error, false,
                    true},
        AppendFault{"QuotaRunsOutAtTheSync", "append synced", std::errc::no_space_on_device,
                    false, true},
        AppendFault{"WriteReportsAnErrorOnceWhole", "appended", std::errc::io_error, false, true},
        AppendFault{"DiskFullMidLine", "append write", std::errc::no_space_on_device, false,
                    false},
        AppendFault{"DiskFullMidLineAndNoCuttingBack", "append write",
                    std::errc::no_space_on_device, true, false},
        AppendFault{"LockNotHad", "journal lock", std::errc::timed_out, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// After the file is removed, Append builds a fresh journal with a new name and puts the line right
// after the header. appended.at equals the header's size, the offset where the line starts.
TEST(JournalAppend, AJournalTakenAwayIsMadeAnewUnderANewName) {
  Place place;
  Journal journal(place.path);
  const std::string old_id = OpenedId(journal);
  ASSERT_TRUE(journal.Append(TourLine(MakeTour(Outcome::PlayerWon, 1))).taken);
  ASSERT_TRUE(std::filesystem::remove(place.path));

  const std::string line = TourLine(MakeTour(Outcome::ComputerWon, 2));
  const Journal::Appended appended = journal.Append(line);
  ASSERT_TRUE(appended.taken);
  EXPECT_TRUE(IsName(appended.id));
  EXPECT_NE(appended.id, old_id) << "a mark of the old journal must not apply to the new";
  EXPECT_EQ(ReadBytes(place.path), HeaderLine(appended.id) + line);
  EXPECT_EQ(appended.at, HeaderLine(appended.id).size());
}

// Four threads each append 25 won tours with distinct seeds (copy * 100 + i). The result must be
// 100 wins with no damaged line, so lines from different copies never interleave.
TEST(JournalAppend, CopiesAppendingAtOnceLoseNoLine) {
  Place place;
  Journal first(place.path);
  (void)OpenedId(first);
  std::vector<std::thread> copies;
  for (std::uint32_t copy = 0; copy < 4; ++copy) {
    copies.emplace_back([&place, copy] {
      Journal journal(place.path);
      for (std::uint32_t i = 0; i < 25; ++i) {
        EXPECT_TRUE(journal.Append(TourLine(MakeTour(Outcome::PlayerWon, copy * 100 + i))).taken);
      }
    });
  }
  for (std::thread& copy : copies) {
    copy.join();
  }
  const Read read = ReadAll(place.path);
  EXPECT_EQ(read.tally, (Tally{100, 100, 0}));
  EXPECT_EQ(read.damaged, 0);
}

TEST(JournalAppend, SeesWhatTheLockedJournalHoldsAndMayAppendNothing) {
  Place place;
  Journal journal(place.path);
  (void)OpenedId(journal);
  const std::string carry = CarryLine(kNow, {3, 1, 1}, "own:9,4,2,3,1,1");
  // Given the file under the append's lock, scans every line and reports whether the carry is
  // already there.
  const auto once = [&](const JournalFile& file) {
    std::uint64_t end = 0;
    bool found = false;
    EXPECT_FALSE(ForEachLine(file, 0, end, [&](const LineAt& at) {
      found = found || at.text == carry.substr(0, carry.size() - 1);
      return true;
    }));
    return found;
  };
  std::vector<std::thread> copies;
  for (int i = 0; i < 4; ++i) {
    // Every copy's Append is expected to report taken, even those whose callback found the carry
    // already written.
    copies.emplace_back([&] { EXPECT_TRUE(Journal(place.path).Append(carry, once).taken); });
  }
  for (std::thread& copy : copies) {
    copy.join();
  }
  const std::string bytes = ReadBytes(place.path);
  // find equal to rfind means the carry occurs at most once; the next check makes sure it occurs
  // at all.
  EXPECT_EQ(bytes.find(carry), bytes.rfind(carry)) << "appended more than once";
  EXPECT_NE(bytes.find(carry), std::string::npos);
}

}  // namespace
}  // namespace zufta::store
