// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built zufta-sim as a user would and reads what it prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "process_runner.h"

namespace {

using zufta::testing::LinesOf;
using zufta::testing::ProgramRun;
// Keys in the order zufta-sim printed them.
using Json = nlohmann::ordered_json;

// zufta-sim's standard output and standard error together, in the order it wrote them.
ProgramRun Sim(const std::string& args) {
  return zufta::testing::RunProgram(ZUFTA_SIM, zufta::testing::Words(args),
                                    {.errors_to_output = true});
}

const std::vector<std::string> kStartUp = {
    R"({"effect":"EnableAction","action":"NextTour","on":false})",
    R"({"effect":"EnableAction","action":"Take","on":true})",
    R"({"effect":"EnableAction","action":"Pass","on":false})",
    R"({"effect":"SetWidth","width":441})",
    R"({"effect":"Refresh"})",
    R"({"effect":"UpdateLabels","YS":0,"CS":0,"TP":1,"YW":0,"CW":0})",
};

TEST(Trace, StartUpThenFirstTakeDealsTheSeedsCards) {
  const ProgramRun run = Sim("trace --seed 1000000000 take");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  std::vector<std::string> expected = kStartUp;
  for (const char* line : {
           R"({"effect":"Sleep","ms":10})",
           R"({"effect":"PaintCard","card":30,"slot":0,"side":"player"})",
           R"({"effect":"Sleep","ms":10})",
           R"({"effect":"PaintCard","card":11,"slot":1,"side":"player"})",
           R"({"effect":"EnableAction","action":"Pass","on":true})",
           R"({"effect":"WidenWindow","side":"player"})",
           R"({"effect":"UpdateLabels","YS":17,"CS":0,"TP":1,"YW":0,"CW":0})",
       }) {
    expected.emplace_back(line);
  }
  EXPECT_EQ(LinesOf(run.out), expected);
}

TEST(Trace, UnavailableActionsAndOptionClicksPrintNothing) {
  const ProgramRun run = Sim("trace --seed 5 pass next amc atc sm");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(LinesOf(run.out), kStartUp);
}

TEST(Trace, LoadedStoreTakesOneTourAwayBeforeTheFirstTour) {
  const ProgramRun run = Sim("trace --seed 5 --load 7,2,-1");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const auto lines = LinesOf(run.out);
  ASSERT_EQ(lines.size(), kStartUp.size() + 1);
  EXPECT_EQ(lines.front(), R"({"effect":"UpdateLabels","YS":0,"CS":0,"TP":6,"YW":2,"CW":-1})");
  EXPECT_EQ(lines.back(), R"({"effect":"UpdateLabels","YS":0,"CS":0,"TP":7,"YW":2,"CW":-1})");
}

TEST(Trace, AutomaticNextTourPausesASecondAndStartsTourTwo) {
  const ProgramRun run = Sim("trace --seed 1000000000 --atc on --sm off take pass");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const std::string out = run.out;
  EXPECT_EQ(out.find("ShowOutcome"), std::string::npos);
  const auto pause = out.find(R"({"effect":"Sleep","ms":1000})");
  ASSERT_NE(pause, std::string::npos);
  EXPECT_NE(out.find(R"("TP":2)", pause), std::string::npos);
  EXPECT_NE(out.rfind(R"({"effect":"Refresh"})", pause), std::string::npos);
}

struct BadArgs {
  const char* name;
  const char* args;
  const char* names;  // the argument that the one-line error must name
};

// Test names carry the row name; print it in place of the raw bytes.
[[maybe_unused]] void PrintTo(const BadArgs& row, std::ostream* os) {
  *os << row.name;
}

class BadArgumentsTest : public ::testing::TestWithParam<BadArgs> {};

TEST_P(BadArgumentsTest, OneLineErrorAndExitTwo) {
  const ProgramRun run = Sim(GetParam().args);
  EXPECT_EQ(run.exit_code, 2) << run.out;
  EXPECT_EQ(LinesOf(run.out).size(), 1u) << run.out;
  EXPECT_NE(run.out.find(GetParam().names), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("zufta-sim --help"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArgumentsTest,
    ::testing::Values(BadArgs{"NoCommand", "", "subcommand"},
                      BadArgs{"UnknownCommand", "deal", "deal"},
                      BadArgs{"SeedMissing", "trace take", "--seed"},
                      BadArgs{"SeedNotANumber", "trace --seed 12x", "--seed"},
                      BadArgs{"SeedTooLarge", "trace --seed 4294967296", "--seed"},
                      BadArgs{"UnknownAction", "trace --seed 1 take hit", "hit"},
                      BadArgs{"SwitchNeitherOnNorOff", "trace --seed 1 --amc yes", "--amc"},
                      BadArgs{"LoadTwoNumbers", "trace --seed 1 --load 1,2", "--load"},
                      BadArgs{"LoadOverflow", "trace --seed 1 --load 1,2,99999999999", "--load"},
                      BadArgs{"ToursZero", "simulate --tours 0", "--tours"},
                      BadArgs{"StandOutOfRange", "simulate --tours 5 --stand 40", "--stand"},
                      BadArgs{"ThreadsZero", "simulate --tours 5 --threads 0", "--threads"},
                      BadArgs{"UnknownOption", "simulate --tours 5 --fast", "--fast"},
                      BadArgs{"HandUnknownRank", "odds --hand 5H,6S", "5H"},
                      BadArgs{"HandUnknownSuit", "odds --hand 10X", "10X"},
                      BadArgs{"HandCardTwice", "odds --hand 10H,6S,10h", "10H"},
                      BadArgs{"HandEmptyItem", "odds --hand 10H,,6S", "--hand"},
                      BadArgs{"HandTrailingComma", "odds --hand 10H,", "--hand"},
                      BadArgs{"HandEmpty", "odds --hand ''", "--hand"},
                      BadArgs{"HandOfTenCards", "odds --hand 6S,7S,8S,9S,10S,JS,QS,KS,AS,6H",
                              "--hand"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Trace, NegativeSeedIsTheSameClockWordAsItsUnsignedForm) {
  EXPECT_EQ(Sim("trace --seed -1 take").out, Sim("trace --seed 4294967295 take").out);
}

// The one JSON document of a run, on one line; the keys of its objects keep their order.
Json Document(const ProgramRun& run) {
  EXPECT_EQ(LinesOf(run.out).size(), 1u) << run.out;
  return Json::parse(run.out);
}

std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) {
    keys.push_back(key);
  }
  return keys;
}

std::int64_t Count(const Json& tally, const char* name) {
  return tally.at(name).at("count").get<std::int64_t>();
}

TEST(Simulate, CountsAddUpAndRepeatForTheSameSeedAndThreads) {
  const ProgramRun a = Sim("simulate --tours 20001 --seed 42 --threads 2 --json");
  const ProgramRun b = Sim("simulate --tours 20001 --seed 42 --threads 2 --json");
  ASSERT_EQ(a.exit_code, 0) << a.out;
  EXPECT_EQ(a.out, b.out);
  const Json tally = Document(a);
  EXPECT_EQ(Keys(tally),
            (std::vector<std::string>{"stand", "tours", "wins", "losses", "ties", "edge"}));
  EXPECT_EQ(tally.at("stand"), 17);
  EXPECT_EQ(tally.at("tours"), 20001);
  const std::int64_t wins = Count(tally, "wins");
  const std::int64_t losses = Count(tally, "losses");
  EXPECT_EQ(wins + losses + Count(tally, "ties"), 20001) << a.out;
  EXPECT_GT(losses, wins) << "standing at 17 the house edge shows";
  EXPECT_DOUBLE_EQ(tally.at("edge").get<double>(), static_cast<double>(wins - losses) / 20001);
  for (const char* name : {"wins", "losses", "ties"}) {
    const Json& row = tally.at(name);
    EXPECT_EQ(Keys(row), (std::vector<std::string>{"count", "rate", "ci95"})) << name;
    const double rate = row.at("rate").get<double>();
    // The rate in full precision, inside its interval.
    EXPECT_EQ(rate, static_cast<double>(Count(tally, name)) / 20001) << name;
    ASSERT_EQ(row.at("ci95").size(), 2u) << name;
    EXPECT_LT(row.at("ci95")[0].get<double>(), rate) << name;
    EXPECT_GT(row.at("ci95")[1].get<double>(), rate) << name;
  }
}

TEST(Simulate, OneThreadPlaysTheTraceOfTheSameSeed) {
  // The first tour of `simulate --stand 2` is one take and a pass: the same cards as the trace.
  const ProgramRun trace = Sim("trace --seed 77 --sm on take pass");
  const ProgramRun sim = Sim("simulate --tours 1 --seed 77 --stand 2 --json");
  ASSERT_EQ(sim.exit_code, 0) << sim.out;
  const bool won = trace.out.find("PlayerWon") != std::string::npos;
  const bool lost = trace.out.find("ComputerWon") != std::string::npos;
  const Json tally = Document(sim);
  EXPECT_EQ(Count(tally, "wins"), won ? 1 : 0) << trace.out;
  EXPECT_EQ(Count(tally, "losses"), lost ? 1 : 0) << trace.out;
}

struct PinnedTally {
  const char* name;
  const char* args;
  std::int64_t wins;
  std::int64_t losses;
  std::int64_t ties;
};

[[maybe_unused]] void PrintTo(const PinnedTally& row, std::ostream* os) {
  *os << row.name;
}

class PinnedTallyTest : public ::testing::TestWithParam<PinnedTally> {};

// The tallies of these seeds were recorded from the plain rules (a hand summed and scanned at
// every look); a faster hand must deal and count exactly the same tours.
TEST_P(PinnedTallyTest, SameTallyAsRecorded) {
  const ProgramRun run = Sim(std::string("simulate --json ") + GetParam().args);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const Json tally = Document(run);
  EXPECT_EQ(Count(tally, "wins"), GetParam().wins) << run.out;
  EXPECT_EQ(Count(tally, "losses"), GetParam().losses) << run.out;
  EXPECT_EQ(Count(tally, "ties"), GetParam().ties) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, PinnedTallyTest,
    ::testing::Values(
        PinnedTally{"OneThread", "--tours 200000 --seed 1", 76731, 107238, 16031},
        PinnedTally{"TwoThreadsOddTours", "--tours 200001 --seed 42 --threads 2", 77160, 106717,
                    16124},
        PinnedTally{"ThreeThreadsStandTwenty",
                    "--tours 100000 --seed 4000000000 --threads 3 --stand 20", 24569, 70618, 4813},
        PinnedTally{"AutomaticNextTourStandTwentyOne",
                    "--tours 100000 --seed 7 --atc on --stand 21", 14158, 83387, 2455},
        PinnedTally{"FourThreadsStandTwelve", "--tours 100000 --seed 123 --stand 12 --threads 4",
                    30752, 64734, 4514}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Simulate, SweepPlaysEveryStandAndNamesTheBest) {
  const ProgramRun run = Sim("simulate --tours 3000 --seed 9 --threads 2 --sweep --json");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const Json sweep = Document(run);
  EXPECT_EQ(Keys(sweep), (std::vector<std::string>{"seed", "threads", "results", "best"}));
  EXPECT_EQ(sweep.at("seed"), 9);
  EXPECT_EQ(sweep.at("threads"), 2);
  const Json& results = sweep.at("results");
  ASSERT_EQ(results.size(), 10u);
  // The best is the first stand of the largest edge.
  int best = 0;
  double best_edge = -2;
  for (int k = 12; k <= 21; ++k) {
    const Json& tally = results[static_cast<std::size_t>(k - 12)];
    EXPECT_EQ(tally.at("stand"), k);
    EXPECT_EQ(tally.at("tours"), 3000) << k;
    if (tally.at("edge").get<double>() > best_edge) {
      best_edge = tally.at("edge").get<double>();
      best = k;
    }
  }
  EXPECT_EQ(sweep.at("best"), best);
}

TEST(Simulate, TextReportShowsRatesWithIntervals) {
  const ProgramRun run = Sim("simulate --tours 1000 --seed 3");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(std::regex_search(
      run.out, std::regex(R"(wins +[0-9]+ +[0-9.]+% +95% CI \[[0-9.]+%, [0-9.]+%\])")))
      << run.out;
}

struct Chances {
  double win = -1, loss = -1, tie = -1;
  [[nodiscard]] double Sum() const { return win + loss + tie; }
};

// The odds of a move or a rule; nothing when the document holds null.
std::optional<Chances> ChancesOf(const Json& odds) {
  if (odds.is_null()) {
    return std::nullopt;
  }
  EXPECT_EQ(Keys(odds), (std::vector<std::string>{"win", "loss", "tie"})) << odds;
  return Chances{odds.at("win").get<double>(), odds.at("loss").get<double>(),
                 odds.at("tie").get<double>()};
}

// The standing rules of `odds --json`, by K.
std::map<int, Chances> StandRows(const Json& document) {
  std::map<int, Chances> rows;
  for (Json row : document.at("stand")) {
    const int k = row.at("k").get<int>();
    EXPECT_EQ(row.begin().key(), "k") << "the rule's K ahead of its odds";
    row.erase("k");
    rows[k] = ChancesOf(row).value_or(Chances{});
  }
  return rows;
}

// The significant digits of the shortest text that reads back as `value`.
int SignificantDigits(double value) {
  char text[40];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  const std::string_view mantissa(text, static_cast<std::size_t>(std::find(text, end, 'e') - text));
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) {
    return 0;
  }
  const std::size_t last = mantissa.find_last_of("123456789");
  const std::size_t point = mantissa.find('.');
  const bool point_inside = point != std::string_view::npos && point > first && point < last;
  return static_cast<int>(last - first + 1) - (point_inside ? 1 : 0);
}

TEST(Odds, JsonTableHoldsEveryRuleAndTheBestPlayInFullPrecision) {
  const ProgramRun run = Sim("odds --json");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const Json table = Document(run);
  EXPECT_EQ(Keys(table), (std::vector<std::string>{"stand", "best"}));
  const auto rows = StandRows(table);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.begin()->first, 12);
  EXPECT_EQ(rows.rbegin()->first, 21);
  const auto best = ChancesOf(table.at("best"));
  ASSERT_TRUE(best);
  EXPECT_NEAR(best->Sum(), 1.0, 1e-12);
  for (const auto& [k, odds] : rows) {
    EXPECT_NEAR(odds.Sum(), 1.0, 1e-12) << k;
    EXPECT_GE(best->win - best->loss, odds.win - odds.loss - 1e-12) << k;
    // At least 12 significant digits in every number: none was rounded for printing.
    for (const double p : {odds.win, odds.loss, odds.tie}) {
      EXPECT_GE(SignificantDigits(p), 12) << k << ": " << p;
    }
  }
}

// The exact odds against many simulated tours of the real rules: each of the thirty rates lies
// within its 95% interval widened to four standard errors, so that thirty comparisons together
// rarely miss by chance; the seed is fixed, so the test gives the same answer on every run.
TEST(Odds, StandingRulesAgreeWithSimulatedTours) {
  const ProgramRun exact = Sim("odds --json");
  const ProgramRun sim = Sim("simulate --sweep --tours 1000000 --seed 2026 --threads 2 --json");
  ASSERT_EQ(exact.exit_code, 0) << exact.out;
  ASSERT_EQ(sim.exit_code, 0) << sim.out;
  const auto rows = StandRows(Document(exact));
  ASSERT_EQ(rows.size(), 10u);
  const Json results = Document(sim).at("results");
  ASSERT_EQ(results.size(), rows.size());
  for (const Json& tally : results) {
    const int k = tally.at("stand").get<int>();
    ASSERT_EQ(rows.count(k), 1u) << k;
    const Chances& odds = rows.at(k);
    const std::pair<const char*, double> rates[] = {
        {"wins", odds.win}, {"losses", odds.loss}, {"ties", odds.tie}};
    for (const auto& [name, want] : rates) {
      const Json& row = tally.at(name);
      const double rate = row.at("rate").get<double>();
      const double reach =
          (row.at("ci95")[1].get<double>() - row.at("ci95")[0].get<double>()) / 2 * 4.0 / 1.96;
      EXPECT_NEAR(rate, want, reach) << "stand at " << k << ", " << name;
    }
  }
}

struct HandRow {
  const char* name;
  const char* hand;
  const char* cards;  // as printed back
  int score;
  bool take, pass;
  const char* advice;  // "null", "take" or "pass"
};

[[maybe_unused]] void PrintTo(const HandRow& row, std::ostream* os) {
  *os << row.name;
}

class OddsHandTest : public ::testing::TestWithParam<HandRow> {};

TEST_P(OddsHandTest, JsonNamesTheHandItsMovesAndTheAdvice) {
  const HandRow& row = GetParam();
  const ProgramRun run = Sim(std::string("odds --json --hand ") + row.hand);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const Json hand = Document(run);
  EXPECT_EQ(Keys(hand), (std::vector<std::string>{"hand", "score", "take", "pass", "advice"}));
  EXPECT_EQ(hand.at("hand"), Json::parse(std::string("[") + row.cards + "]"));
  EXPECT_EQ(hand.at("score"), row.score);
  const auto take = ChancesOf(hand.at("take"));
  const auto pass = ChancesOf(hand.at("pass"));
  EXPECT_EQ(take.has_value(), row.take) << run.out;
  EXPECT_EQ(pass.has_value(), row.pass) << run.out;
  EXPECT_EQ(hand.at("advice"), Json::parse(row.advice)) << run.out;
  for (const auto& move : {take, pass}) {
    if (move) {
      EXPECT_NEAR(move->Sum(), 1.0, 1e-12) << run.out;
    }
  }
  if (take && pass) {
    const bool take_better = take->win - take->loss > pass->win - pass->loss;
    EXPECT_STREQ(row.advice, take_better ? R"("take")" : R"("pass")");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OddsHandTest,
    ::testing::Values(
        HandRow{"LowHandTakes", "JS,QH", R"("JS","QH")", 5, true, true, R"("take")"},
        HandRow{"EitherCaseAnyOrder", "6s,10h", R"("6S","10H")", 16, true, true, R"("pass")"},
        HandRow{"AtTwentyOneTakeIsNull", "AS,10H", R"("AS","10H")", 21, false, true, "null"},
        HandRow{"OneCardPassIsNull", "qd", R"("QD")", 3, true, false, "null"},
        HandRow{"OverTwentyOne", "10S,10H,KC", R"("10S","10H","KC")", 24, false, true, "null"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Odds, PairOfAcesPassesAndLosesOnlyToTheOtherPair) {
  const ProgramRun run = Sim("odds --json --hand AS,AH");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const Json hand = Document(run);
  const auto pass = ChancesOf(hand.at("pass"));
  ASSERT_TRUE(pass);
  const double other_pair = 2.0 / 34.0 / 33.0;
  EXPECT_NEAR(pass->win, 1 - other_pair, 1e-15);
  EXPECT_EQ(pass->loss, 0);
  EXPECT_NEAR(pass->tie, other_pair, 1e-15);
  EXPECT_FALSE(ChancesOf(hand.at("take")));
}

TEST(Odds, TextNamesTheBestRuleAndTheAdvice) {
  const ProgramRun table = Sim("odds");
  ASSERT_EQ(table.exit_code, 0) << table.out;
  for (int k = 12; k <= 21; ++k) {
    EXPECT_TRUE(std::regex_search(
        table.out, std::regex("stand at " + std::to_string(k) +
                              R"( +[0-9]+\.[0-9]{2}% +[0-9]+\.[0-9]{2}% +[0-9]+\.[0-9]{2}%)")))
        << table.out;
  }
  EXPECT_TRUE(std::regex_search(table.out, std::regex(R"(best play +[0-9]+\.[0-9]{2}%)")));
  EXPECT_TRUE(
      std::regex_search(table.out, std::regex(R"(best standing rule: stand at (1[2-9]|2[01]) )")));
  const ProgramRun hand = Sim("odds --hand JS,QH");
  ASSERT_EQ(hand.exit_code, 0) << hand.out;
  EXPECT_NE(hand.out.find("advice: take"), std::string::npos) << hand.out;
  EXPECT_NE(Sim("odds --hand AS,10H").out.find("refused at 21 or more"), std::string::npos);
}

}  // namespace
