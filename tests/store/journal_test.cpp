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

using testing::MakeTour;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

constexpr std::int64_t kNow = 1797244200;  // 2026-12-14T10:30:00Z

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
  const char* line;
};
[[maybe_unused]] void PrintTo(const LineCase& row, std::ostream* os) {
  *os << row.name;
}

TourRecord Tour(std::int64_t time, std::uint32_t seed, std::uint64_t draws, Hand player,
                Hand computer, std::vector<Decision> decisions, bool hint, Outcome outcome) {
  TourRecord tour;
  tour.time = time;
  tour.seed = seed;
  tour.draws = draws;
  tour.player = player;
  tour.computer = computer;
  for (const Decision& d : decisions) {
    tour.decisions[static_cast<std::size_t>(tour.decision_count++)] = d;
  }
  tour.hint = hint;
  tour.outcome = outcome;
  return tour;
}

class TourLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(TourLineTest, IsWrittenSoAndReadBackTheSame) {
  const LineCase& c = GetParam();
  const std::string line = TourLine(c.tour);
  EXPECT_EQ(line, c.line);
  ASSERT_TRUE(line.ends_with('\n'));
  const JournalLine read = ReadJournalLine(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_EQ(read.kind, JournalLine::Kind::kTour);
  const TourRecord& t = read.tour;
  EXPECT_EQ(t.time, c.tour.time);
  EXPECT_EQ(t.seed, c.tour.seed);
  EXPECT_EQ(t.draws, c.tour.draws);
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

TEST(JournalLines, ACarryIsWrittenSoAndReadBack) {
  const std::string line = CarryLine(kNow, {12, 5, 6}, "own:13,5,6,12,5,6");
  EXPECT_EQ(line, "carry 2026-12-14T10:30:00Z tours=12 wins=5 losses=6 from=own:13,5,6,12,5,6\n");
  const JournalLine read = ReadJournalLine(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_EQ(read.kind, JournalLine::Kind::kCarry);
  EXPECT_EQ(read.carried, (Tally{12, 5, 6}));
  EXPECT_EQ(read.from, "own:13,5,6,12,5,6");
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

TEST_P(JournalLineKindTest, IsReadAsItsKind) {
  EXPECT_EQ(ReadJournalLine(GetParam().line).kind, GetParam().kind);
}

constexpr auto kTour = JournalLine::Kind::kTour;
constexpr auto kDamaged = JournalLine::Kind::kDamaged;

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
        KindCase{"UnknownKind", "deal 2026-12-14T10:31:07Z deal=1-2", kDamaged}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A journal on disk

struct JournalFile {
  TempDir dir;
  std::filesystem::path path = dir.Path() / "player" / "Journal.txt";
};

void AppendRaw(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(JournalSum, TakesWholeLinesCountsDamagedOnesAndLeavesAnUnfinishedOne) {
  JournalFile file;
  Journal journal(file.path);
  ASSERT_FALSE(journal.Open());
  ASSERT_FALSE(journal.Append(TourLine(MakeTour(Outcome::PlayerWon, 1))));
  const auto first = std::filesystem::file_size(file.path);
  ASSERT_FALSE(journal.Append(TourLine(MakeTour(Outcome::ComputerWon, 2))));
  ASSERT_FALSE(journal.Append("tour of nothing\n"));
  ASSERT_FALSE(journal.Append(TourLine(MakeTour(Outcome::Tie, 3))));
  const auto whole = std::filesystem::file_size(file.path);
  // A line a crash cut off: a whole tour but its line end.
  std::string unfinished = TourLine(MakeTour(Outcome::PlayerWon, 4));
  unfinished.pop_back();
  AppendRaw(file.path, unfinished);

  JournalPart part;
  ASSERT_FALSE(journal.Sum(0, part));
  EXPECT_EQ(part.tally, (Tally{3, 1, 1}));
  EXPECT_EQ(part.damaged, 1);
  EXPECT_EQ(part.end, whole) << "the unfinished line is left for later";
  ASSERT_FALSE(journal.Sum(first, part));
  EXPECT_EQ(part.tally, (Tally{2, 0, 1})) << "from a mark on";

  // The next append ends the unfinished line first, so that each stays a line of its own.
  ASSERT_FALSE(journal.Append(TourLine(MakeTour(Outcome::ComputerWon, 5))));
  ASSERT_FALSE(journal.Sum(whole, part));
  EXPECT_EQ(part.tally, (Tally{2, 1, 1}));
  EXPECT_EQ(part.damaged, 0);
  EXPECT_EQ(part.end, std::filesystem::file_size(file.path));

  // Cut inside a line, it is damaged; the line after it is still whole.
  const auto before_torn = std::filesystem::file_size(file.path);
  AppendRaw(file.path, "tour 2026-12-14T10:31:07Z deal=1-2 you=6S,7S comp");
  ASSERT_FALSE(journal.Append(TourLine(MakeTour(Outcome::Tie, 6))));
  ASSERT_FALSE(journal.Sum(before_torn, part));
  EXPECT_EQ(part.tally, (Tally{1, 0, 0}));
  EXPECT_EQ(part.damaged, 1);
}

TEST(JournalCarry, IsAppendedOnceWhateverTheCopiesThatTryIt) {
  JournalFile file;
  Journal first(file.path);
  ASSERT_FALSE(first.Open());
  std::vector<std::thread> copies;
  for (int i = 0; i < 4; ++i) {
    copies.emplace_back([&file] {
      Journal copy(file.path);
      EXPECT_FALSE(copy.Open());
      EXPECT_FALSE(copy.CarryOnce(kNow, {3, 1, 1}, "own:9,4,2,3,1,1"));
    });
  }
  for (std::thread& copy : copies) {
    copy.join();
  }
  EXPECT_FALSE(first.CarryOnce(kNow, {3, 1, 1}, "own:9,4,2,3,1,1"));
  EXPECT_FALSE(first.CarryOnce(kNow, {2, 0, 0}, "own:2,-,-,0,0,0")) << "other numbers";
  JournalPart part;
  ASSERT_FALSE(first.Sum(0, part));
  EXPECT_EQ(part.tally, (Tally{5, 1, 1}));
  EXPECT_EQ(ReadBytes(file.path), HeaderLine(first.Id()) +
                                      CarryLine(kNow, {3, 1, 1}, "own:9,4,2,3,1,1") +
                                      CarryLine(kNow, {2, 0, 0}, "own:2,-,-,0,0,0"));
}

bool IsName(std::string_view id) {
  return id.size() == 16 && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

TEST(JournalOpen, MakesAJournalOfANewNameWhereNoneIs) {
  JournalFile file;
  Journal journal(file.path);
  ASSERT_FALSE(journal.Open());
  EXPECT_TRUE(IsName(journal.Id())) << journal.Id();
  EXPECT_EQ(ReadBytes(file.path), "Zufta journal 1 " + journal.Id() + "\n");
  Journal again(file.path);
  ASSERT_FALSE(again.Open());
  EXPECT_EQ(again.Id(), journal.Id());
  Journal other(file.dir.Path() / "other" / "Journal.txt");
  ASSERT_FALSE(other.Open());
  EXPECT_NE(other.Id(), journal.Id());
}

TEST(JournalOpen, CopiesOpeningAtOnceAgreeOnOneName) {
  for (int round = 0; round < 10; ++round) {
    JournalFile file;
    std::vector<std::string> ids(6);
    std::vector<std::thread> copies;
    for (std::string& id : ids) {
      copies.emplace_back([&file, &id] {
        Journal copy(file.path);
        const std::error_code error = copy.Open();
        EXPECT_FALSE(error) << error << " " << error.message();
        id = copy.Id();
      });
    }
    for (std::thread& copy : copies) {
      copy.join();
    }
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1U) << "round " << round;
    EXPECT_EQ(ReadBytes(file.path), HeaderLine(ids[0])) << "round " << round;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.path.parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no writer's temporary is left";
  }
}

TEST(JournalOpen, RefusesAFileThatIsNoJournalAndLeavesIt) {
  JournalFile file;
  std::filesystem::create_directories(file.path.parent_path());
  WriteBytes(file.path, "tour of nothing\n");
  Journal journal(file.path);
  EXPECT_EQ(journal.Open(), std::errc::illegal_byte_sequence);
  EXPECT_EQ(ReadBytes(file.path), "tour of nothing\n");
}

TEST(JournalAppend, AJournalTakenAwayIsMadeAnewUnderANewName) {
  JournalFile file;
  Journal journal(file.path);
  ASSERT_FALSE(journal.Open());
  ASSERT_FALSE(journal.Append(TourLine(MakeTour(Outcome::PlayerWon, 1))));
  const std::string old_id = journal.Id();
  ASSERT_TRUE(std::filesystem::remove(file.path));

  const std::string line = TourLine(MakeTour(Outcome::ComputerWon, 2));
  ASSERT_FALSE(journal.Append(line));
  EXPECT_TRUE(IsName(journal.Id()));
  EXPECT_NE(journal.Id(), old_id) << "a mark of the old journal must not apply to the new";
  EXPECT_EQ(ReadBytes(file.path), HeaderLine(journal.Id()) + line);
}

}  // namespace
}  // namespace zufta::store
