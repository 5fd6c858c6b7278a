// Runs the built zufta-sim as a user would and reads what it prints.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SimRun {
  int exit_code = -1;
  std::string out;  // standard output and standard error together
};

SimRun Sim(const std::string& args) {
  const std::string command = std::string(ZUFTA_SIM) + " " + args + " 2>&1";
  SimRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return run;
  }
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    run.out.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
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

TEST(Trace, UnavailableActionsAndOptionClicksPrintNothing) {
  const SimRun run = Sim("trace --seed 5 pass next amc atc sm");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(Lines(run.out), kStartUp);
}

TEST(Trace, LoadedStoreTakesOneTourAwayBeforeTheFirstTour) {
  const SimRun run = Sim("trace --seed 5 --load 7,2,-1");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), kStartUp.size() + 1);
  EXPECT_EQ(lines.front(), R"({"effect":"UpdateLabels","YS":0,"CS":0,"TP":6,"YW":2,"CW":-1})");
  EXPECT_EQ(lines.back(), R"({"effect":"UpdateLabels","YS":0,"CS":0,"TP":7,"YW":2,"CW":-1})");
}

TEST(Trace, AutomaticNextTourPausesASecondAndStartsTourTwo) {
  const SimRun run = Sim("trace --seed 1000000000 --atc on --sm off take pass");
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
  const SimRun run = Sim(GetParam().args);
  EXPECT_EQ(run.exit_code, 2) << run.out;
  EXPECT_EQ(Lines(run.out).size(), 1u) << run.out;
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
                      BadArgs{"UnknownOption", "simulate --tours 5 --fast", "--fast"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Trace, NegativeSeedIsTheSameClockWordAsItsUnsignedForm) {
  EXPECT_EQ(Sim("trace --seed -1 take").out, Sim("trace --seed 4294967295 take").out);
}

long long JsonNumber(const std::string& json, const std::string& path) {
  const std::regex pattern("\"" + path + R"(\":\{\"count\":(-?[0-9]+))");
  std::smatch m;
  return std::regex_search(json, m, pattern) ? std::stoll(m[1]) : -1;
}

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
  const bool won = trace.out.find("PlayerWon") != std::string::npos;
  const bool lost = trace.out.find("ComputerWon") != std::string::npos;
  EXPECT_EQ(JsonNumber(sim.out, "wins"), won ? 1 : 0) << trace.out;
  EXPECT_EQ(JsonNumber(sim.out, "losses"), lost ? 1 : 0) << trace.out;
}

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

TEST(Simulate, TextReportShowsRatesWithIntervals) {
  const SimRun run = Sim("simulate --tours 1000 --seed 3");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(std::regex_search(
      run.out, std::regex(R"(wins +[0-9]+ +[0-9.]+% +95% CI \[[0-9.]+%, [0-9.]+%\])")))
      << run.out;
}

}  // namespace
