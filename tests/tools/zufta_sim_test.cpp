// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built zufta-sim as a user would and reads what it prints.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "run_program.h"

namespace {

// One finished run of the program; exit_code stays -1 unless the run fills it in, and out holds
// standard output with standard error appended after it, so a test that counts lines or searches
// text sees both streams.
struct SimRun {
  int exit_code = -1;
  std::string out;  // standard output, then standard error
};

// Joins the binary path and the arguments with one space into a single command line, then merges
// the two streams so that error messages can be read from `out` as well.
SimRun Sim(const std::string& args) {
  const zufta::testing::ProgramRun run =
      zufta::testing::RunProgram(std::string(ZUFTA_SIM) + " " + args);
  return {run.exit_code, run.out + run.err};
}

// Splits on '\n' with getline, so a final newline adds no empty last line: "a\nb\n" gives {"a",
// "b"}, and empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The six effect lines a trace prints before any action; the trace tests compare whole outputs or
// their ends against this list.
const std::vector<std::string> kStartUp = {
    R"({"effect":"EnableAction","action":"NextTour","on":false})",
    R"({"effect":"EnableAction","action":"Take","on":true})",
    R"({"effect":"EnableAction","action":"Pass","on":false})",
    R"({"effect":"SetWidth","width":441})",
    R"({"effect":"Refresh"})",
    R"({"effect":"UpdateLabels","YS":0,"CS":0,"TP":1,"YW":0,"CW":0})",
};

// The expected output is the start-up lines followed by the effects of one take, compared line for
// line, so any extra, missing or reordered effect fails; the card numbers and the YS label are the
// values recorded for this seed.
TEST(Trace, StartUpThenFirstTakeDealsTheSeedsCards) {
  const SimRun run = Sim("trace --seed 1000000000 take");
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
  EXPECT_EQ(Lines(run.out), expected);
}

// Pass and next are not yet available at start, and amc, atc and sm only flip options, so none of
// them may print anything after the start-up lines.
TEST(Trace, UnavailableActionsAndOptionClicksPrintNothing) {
  const SimRun run = Sim("trace --seed 5 pass next amc atc sm");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(Lines(run.out), kStartUp);
}

TEST(Trace, LoadedStoreTakesOneTourAwayBeforeTheFirstTour) {
  const SimRun run = Sim("trace --seed 5 --load 7,2,-1");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const auto lines = Lines(run.out);
  // With --load 7,2,-1 the output is the start-up lines plus one more: the first line shows the
  // loaded YW and CW with TP one below the loaded 7, and the last start-up label shows TP 7.
  ASSERT_EQ(lines.size(), kStartUp.size() + 1);
  EXPECT_EQ(lines.front(), R"({"effect":"UpdateLabels","YS":0,"CS":0,"TP":6,"YW":2,"CW":-1})");
  EXPECT_EQ(lines.back(), R"({"effect":"UpdateLabels","YS":0,"CS":0,"TP":7,"YW":2,"CW":-1})");
}

TEST(Trace, AutomaticNextTourPausesASecondAndStartsTourTwo) {
  const SimRun run = Sim("trace --seed 1000000000 --atc on --sm off take pass");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const std::string out = run.out;
  EXPECT_EQ(out.find("ShowOutcome"), std::string::npos);
  // With atc on, no outcome is shown; instead a 1000 ms sleep must appear, "TP":2 must follow it,
  // and the rfind searches back from the pause for a Refresh at or before it.
  const auto pause = out.find(R"({"effect":"Sleep","ms":1000})");
  ASSERT_NE(pause, std::string::npos);
  EXPECT_NE(out.find(R"("TP":2)", pause), std::string::npos);
  EXPECT_NE(out.rfind(R"({"effect":"Refresh"})", pause), std::string::npos);
}

// One row of bad command lines; `name` becomes the test name.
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

// Every bad row must exit with 2, print exactly one line across both streams, name the offending
// argument and point to "zufta-sim --help".
TEST_P(BadArgumentsTest, OneLineErrorAndExitTwo) {
  const SimRun run = Sim(GetParam().args);
  EXPECT_EQ(run.exit_code, 2) << run.out;
  EXPECT_EQ(Lines(run.out).size(), 1u) << run.out;
  EXPECT_NE(run.out.find(GetParam().names), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("zufta-sim --help"), std::string::npos) << run.out;
}

// SeedTooLarge uses 4294967296, one above the largest 32-bit unsigned value; HandCardTwice repeats
// 10H in lower case and expects the error to name it in upper case; the lambda turns each row's
// name into its test name.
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

// -1 and 4294967295 share one 32-bit pattern, so both seeds must produce byte-identical traces.
TEST(Trace, NegativeSeedIsTheSameClockWordAsItsUnsignedForm) {
  EXPECT_EQ(Sim("trace --seed -1 take").out, Sim("trace --seed 4294967295 take").out);
}

// Returns the N of the first `"path":{"count":N` in the JSON, or -1 when there is none; `path` is
// pasted into the regex unescaped, so it must hold no regex metacharacters. For example,
// `"wins":{"count":7,` gives 7.
long long JsonNumber(const std::string& json, const std::string& path) {
  const std::regex pattern("\"" + path + R"(\":\{\"count\":(-?[0-9]+))");
  std::smatch m;
  return std::regex_search(json, m, pattern) ? std::stoll(m[1]) : -1;
}

// Two runs with the same seed and thread count must print identical output, and the three counts
// must add up to the 20001 tours that were asked for.
TEST(Simulate, CountsAddUpAndRepeatForTheSameSeedAndThreads) {
  const SimRun a = Sim("simulate --tours 20001 --seed 42 --threads 2 --json");
  const SimRun b = Sim("simulate --tours 20001 --seed 42 --threads 2 --json");
  ASSERT_EQ(a.exit_code, 0) << a.out;
  EXPECT_EQ(a.out, b.out);
  const long long wins = JsonNumber(a.out, "wins");
  const long long losses = JsonNumber(a.out, "losses");
  const long long ties = JsonNumber(a.out, "ties");
  EXPECT_EQ(wins + losses + ties, 20001) << a.out;
  EXPECT_GT(losses, wins) << "standing at 17 the house edge shows";
  EXPECT_NE(a.out.find(R"("tours":20001)"), std::string::npos);
}

TEST(Simulate, OneThreadPlaysTheTraceOfTheSameSeed) {
  // The first tour of `simulate --stand 2` is one take and a pass: the same cards as the trace.
  const SimRun trace = Sim("trace --seed 77 --sm on take pass");
  const SimRun sim = Sim("simulate --tours 1 --seed 77 --stand 2 --json");
  ASSERT_EQ(sim.exit_code, 0) << sim.out;
  // When the trace shows neither PlayerWon nor ComputerWon, the tour is a tie, and both the win
  // and loss counts must then be 0.
  const bool won = trace.out.find("PlayerWon") != std::string::npos;
  const bool lost = trace.out.find("ComputerWon") != std::string::npos;
  EXPECT_EQ(JsonNumber(sim.out, "wins"), won ? 1 : 0) << trace.out;
  EXPECT_EQ(JsonNumber(sim.out, "losses"), lost ? 1 : 0) << trace.out;
}

// A recorded tally for one argument list; in each row wins, losses and ties add up to --tours
// (76731 + 107238 + 16031 = 200000).
struct PinnedTally {
  const char* name;
  const char* args;
  long long wins;
  long long losses;
  long long ties;
};

[[maybe_unused]] void PrintTo(const PinnedTally& row, std::ostream* os) {
  *os << row.name;
}

class PinnedTallyTest : public ::testing::TestWithParam<PinnedTally> {};

// The tallies of these seeds were recorded from the plain rules (a hand summed and scanned at
// every look); a faster hand must deal and count exactly the same tours.
TEST_P(PinnedTallyTest, SameTallyAsRecorded) {
  // Every row runs with --json so that JsonNumber can read the counts.
  const SimRun run = Sim(std::string("simulate --json ") + GetParam().args);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(JsonNumber(run.out, "wins"), GetParam().wins) << run.out;
  EXPECT_EQ(JsonNumber(run.out, "losses"), GetParam().losses) << run.out;
  EXPECT_EQ(JsonNumber(run.out, "ties"), GetParam().ties) << run.out;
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

// The sweep must report an object for each stand from 12 to 21, and the stand it names as best
// must lie in that same range.
TEST(Simulate, SweepPlaysEveryStandAndNamesTheBest) {
  const SimRun run = Sim("simulate --tours 3000 --seed 9 --sweep --json");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  for (int k = 12; k <= 21; ++k) {
    EXPECT_NE(run.out.find("{\"stand\":" + std::to_string(k) + ","), std::string::npos) << k;
  }
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex(R"("best":([0-9]+)\})")));
  EXPECT_GE(std::stoi(m[1]), 12);
  EXPECT_LE(std::stoi(m[1]), 21);
}

// The text report must show a line of the form "wins  N  x%  95% CI [lo%, hi%]".
TEST(Simulate, TextReportShowsRatesWithIntervals) {
  const SimRun run = Sim("simulate --tours 1000 --seed 3");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(std::regex_search(
      run.out, std::regex(R"(wins +[0-9]+ +[0-9.]+% +95% CI \[[0-9.]+%, [0-9.]+%\])")))
      << run.out;
}

// All three fields start at -1, so an unfilled Chances sums to -3 and fails any check that expects
// a sum near 1.
struct Chances {
  double win = -1, loss = -1, tie = -1;
  [[nodiscard]] double Sum() const { return win + loss + tie; }
};

// One captured number that may carry a sign, a decimal point and an exponent, such as 1.5e-05.
const std::string kNumber = R"(([-+0-9.eE]+))";
// Matches {"win":a,"loss":b,"tie":c} with three capture groups, one for each number.
const std::string kChances =
    R"(\{"win":)" + kNumber + R"(,"loss":)" + kNumber + R"(,"tie":)" + kNumber + R"(\})";

// The odds under `"key":` in a JSON document; nothing when the key holds null.
std::optional<Chances> JsonChances(const std::string& json, const std::string& key) {
  std::smatch m;
  // Group 1 holds either "null" or the whole object; groups 2 to 4 hold the three numbers. The
  // search takes the first occurrence of the key.
  if (!std::regex_search(json, m, std::regex("\"" + key + R"(":(null|)" + kChances + ")"))) {
    // When the key is missing, the test is marked failed, but a filled optional of all -1 is still
    // returned, so later sum checks also fail instead of being skipped.
    ADD_FAILURE() << "no \"" << key << "\" in " << json;
    return Chances{};
  }
  if (m[1] == "null") {
    return std::nullopt;
  }
  return Chances{std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

// Concatenates the parts unescaped and compiles the result, so every part must already be regex
// text.
std::regex Pattern(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) {
    text += part;
  }
  return std::regex(text);
}

// The standing rules of `odds --json`, by K.
std::map<int, Chances> StandRows(const std::string& json) {
  std::map<int, Chances> rows;
  const std::regex row(R"(\{"k":([0-9]+),"win":)" + kNumber + R"(,"loss":)" + kNumber +
                       R"(,"tie":)" + kNumber + R"(\})");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), row); it != std::sregex_iterator();
       ++it) {
    // Keyed by k, so the map comes out ordered from the smallest stand to the largest, and a
    // repeated k keeps its last row.
    rows[std::stoi((*it)[1])] = {std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])};
  }
  return rows;
}

TEST(Odds, JsonTableHoldsEveryRuleAndTheBestPlayInFullPrecision) {
  const SimRun run = Sim("odds --json");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  // The whole output must match: exactly ten {"k":N,...} objects, each using kChances without its
  // leading `\{` (substr(2) drops those two characters), then "best", then a newline.
  ASSERT_TRUE(
      std::regex_match(run.out, std::regex(R"(\{"stand":\[(\{"k":[0-9]+,)" + kChances.substr(2) +
                                           R"(,?){10}\],"best":)" + kChances + "\\}\n")))
      << run.out;
  const auto rows = StandRows(run.out);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.begin()->first, 12);
  EXPECT_EQ(rows.rbegin()->first, 21);
  const auto best = JsonChances(run.out, "best");
  ASSERT_TRUE(best);
  EXPECT_NEAR(best->Sum(), 1.0, 1e-12);
  for (const auto& [k, odds] : rows) {
    EXPECT_NEAR(odds.Sum(), 1.0, 1e-12) << k;
    // The best play's win minus loss must be at least as large as that of every standing rule,
    // allowing for a 1e-12 rounding slack.
    EXPECT_GE(best->win - best->loss, odds.win - odds.loss - 1e-12) << k;
  }
  // At least 12 significant digits in every number.
  const std::regex number(R"re("(?:win|loss|tie)":0\.0*([0-9]+))re");
  for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), number);
       it != std::sregex_iterator(); ++it) {
    EXPECT_GE((*it)[1].length(), 12) << (*it)[0];
  }
}

// The exact odds against many simulated tours of the real rules: each of the thirty rates lies
// within its 95% interval widened to four standard errors, so that thirty comparisons together
// rarely miss by chance; the seed is fixed, so the test gives the same answer on every run.
TEST(Odds, StandingRulesAgreeWithSimulatedTours) {
  const SimRun exact = Sim("odds --json");
  const SimRun sim = Sim("simulate --sweep --tours 1000000 --seed 2026 --threads 2 --json");
  ASSERT_EQ(exact.exit_code, 0) << exact.out;
  ASSERT_EQ(sim.exit_code, 0) << sim.out;
  const auto rows = StandRows(exact.out);
  ASSERT_EQ(rows.size(), 10u);
  for (const auto& [k, odds] : rows) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        sim.out, m,
        Pattern({R"(\{"stand":)", std::to_string(k), R"re(,"tours":[0-9]+,(.*?)"edge")re"})))
        << k;
    // The lazy match keeps only this stand's text, up to its "edge", so that the counts of other
    // stands cannot be picked up.
    const std::string part = m[1];
    const std::pair<const char*, double> rates[] = {
        {"wins", odds.win}, {"losses", odds.loss}, {"ties", odds.tie}};
    for (const auto& [name, want] : rates) {
      std::smatch r;
      ASSERT_TRUE(std::regex_search(part, r,
                                    Pattern({"\"", name, R"(":\{"count":[0-9]+,"rate":)", kNumber,
                                             R"(,"ci95":\[)", kNumber, ",", kNumber})))
          << part;
      const double rate = std::stod(r[1]);
      // Half the ci95 width divided by 1.96 is one standard error, and four of those make the
      // allowed distance: for [0.40, 0.41], that is 0.005 / 1.96 × 4 ≈ 0.0102.
      const double reach = (std::stod(r[3]) - std::stod(r[2])) / 2 * 4.0 / 1.96;
      EXPECT_NEAR(rate, want, reach) << "stand at " << k << ", " << name;
    }
  }
}

// One hand to ask about; `take` and `pass` say whether that move's odds are expected as an object
// rather than null.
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
  const SimRun run = Sim(std::string("odds --json --hand ") + row.hand);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  // rfind with position 0 can return 0 only when the output begins with this prefix, so the hand,
  // its score and the "take" key must come first.
  EXPECT_EQ(run.out.rfind(std::string(R"({"hand":[)") + row.cards + R"(],"score":)" +
                              std::to_string(row.score) + R"(,"take":)",
                          0),
            0u)
      << run.out;
  const auto take = JsonChances(run.out, "take");
  const auto pass = JsonChances(run.out, "pass");
  EXPECT_EQ(take.has_value(), row.take) << run.out;
  EXPECT_EQ(pass.has_value(), row.pass) << run.out;
  EXPECT_NE(run.out.find(std::string(R"("advice":)") + row.advice + "}"), std::string::npos)
      << run.out;
  for (const auto& move : {take, pass}) {
    if (move) {
      EXPECT_NEAR(move->Sum(), 1.0, 1e-12) << run.out;
    }
  }
  // When both moves are possible, the advice must be the move with the larger win minus loss; if
  // the two are equal, "pass" is expected.
  if (take && pass) {
    const bool take_better = take->win - take->loss > pass->win - pass->loss;
    EXPECT_STREQ(row.advice, take_better ? R"("take")" : R"("pass")");
  }
}

// The rows check lower-case input printed back in upper case, a null take at 21 or more, and a
// null pass when the hand holds a single card.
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
  const SimRun run = Sim("odds --json --hand AS,AH");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const auto pass = JsonChances(run.out, "pass");
  ASSERT_TRUE(pass);
  // Once the two aces are held, 34 cards remain; the other side ties only by drawing the other two
  // aces, with a chance of 2/34 × 1/33 ≈ 0.00178.
  const double other_pair = 2.0 / 34.0 / 33.0;
  EXPECT_NEAR(pass->win, 1 - other_pair, 1e-15);
  EXPECT_EQ(pass->loss, 0);
  EXPECT_NEAR(pass->tie, other_pair, 1e-15);
  EXPECT_FALSE(JsonChances(run.out, "take"));
}

TEST(Odds, TextNamesTheBestRuleAndTheAdvice) {
  const SimRun table = Sim("odds");
  ASSERT_EQ(table.exit_code, 0) << table.out;
  // Each stand row in the text table must show three percentages with two decimals.
  for (int k = 12; k <= 21; ++k) {
    EXPECT_TRUE(std::regex_search(
        table.out, std::regex("stand at " + std::to_string(k) +
                              R"( +[0-9]+\.[0-9]{2}% +[0-9]+\.[0-9]{2}% +[0-9]+\.[0-9]{2}%)")))
        << table.out;
  }
  EXPECT_TRUE(std::regex_search(table.out, std::regex(R"(best play +[0-9]+\.[0-9]{2}%)")));
  EXPECT_TRUE(
      std::regex_search(table.out, std::regex(R"(best standing rule: stand at (1[2-9]|2[01]) )")));
  const SimRun hand = Sim("odds --hand JS,QH");
  ASSERT_EQ(hand.exit_code, 0) << hand.out;
  EXPECT_NE(hand.out.find("advice: take"), std::string::npos) << hand.out;
  // AS,10H is a hand at 21, so the text must say that taking is refused.
  EXPECT_NE(Sim("odds --hand AS,10H").out.find("refused at 21 or more"), std::string::npos);
}

}  // namespace
