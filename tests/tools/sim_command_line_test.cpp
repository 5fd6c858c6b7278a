// SPDX-License-Identifier: GPL-3.0-or-later
// zufta-sim's command-line conventions, run as a user would: the version, the help, and a write
// error that must not pass for success.
#include <gtest/gtest.h>

#include <string>

#include "process_runner.h"

namespace {

using zufta::testing::LinesOf;
using zufta::testing::ProcessOptions;
using zufta::testing::ProgramRun;
using zufta::testing::Words;

// zufta-sim with its standard output to `output_file` when one is given.
ProgramRun Sim(const std::string& args, const std::string& output_file = "") {
  ProcessOptions options;
  options.output_file = output_file;
  return zufta::testing::RunProgram(ZUFTA_SIM, Words(args), options);
}

TEST(SimCommandLine, VersionIsTheProjectVersion) {
  const auto run = Sim("--version");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "zufta-sim " ZUFTA_VERSION "\n");
  EXPECT_EQ(run.err, "");
}

TEST(SimCommandLine, HelpShowsNumbersAsNumbers) {
  for (const char* command : {"trace", "simulate"}) {
    const auto run = Sim(std::string(command) + " --help");
    EXPECT_EQ(run.exit_code, 0) << command << run.err;
    EXPECT_NE(run.out.find("--seed INT"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("TEXT"), std::string::npos) << run.out;
  }
  const auto run = Sim("simulate --help");
  for (const char* shown : {"--tours UINT", "--stand INT", "--threads UINT"}) {
    EXPECT_NE(run.out.find(shown), std::string::npos) << shown << "\n" << run.out;
  }
}

struct FullDisk {
  const char* name;
  const char* args;
};

[[maybe_unused]] void PrintTo(const FullDisk& row, std::ostream* os) {
  *os << row.name;
}

class WriteErrorTest : public ::testing::TestWithParam<FullDisk> {};

// /dev/full takes nothing: every write fails with "no space left".
TEST_P(WriteErrorTest, OneLineOnStandardErrorAndExitOne) {
  const auto run = Sim(GetParam().args, "/dev/full");
  EXPECT_EQ(run.exit_code, 1) << run.err;
  ASSERT_EQ(LinesOf(run.err).size(), 1u) << run.err;
  EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteErrorTest,
    ::testing::Values(FullDisk{"Trace", "trace --seed 1 take take pass"},
                      FullDisk{"SimulateText", "simulate --tours 100 --seed 1"},
                      FullDisk{"SweepJson", "simulate --tours 10 --seed 1 --sweep --json"},
                      FullDisk{"Help", "--help"}, FullDisk{"Version", "--version"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
