// SPDX-License-Identifier: GPL-3.0-or-later
// The game's command line: what each line asks for.
#include <gtest/gtest.h>

#include <QCommandLineParser>
#include <string>

#include "game_entry.h"

namespace zufta::window {
namespace {

// One command line and the answer ReadCommandLine must give for it.
struct Arguments {
  const char* name;
  QStringList arguments;  // after the program's name
  CommandLineAsk ask;
};

[[maybe_unused]] void PrintTo(const Arguments& row, std::ostream* os) {
  *os << row.name;
}

class ReadCommandLineTest : public ::testing::TestWithParam<Arguments> {};

// The program name "zufta" is placed before the row's arguments; if the answer differs, the
// parser's error text is printed.
TEST_P(ReadCommandLineTest, Asks) {
  QCommandLineParser parser;
  EXPECT_EQ(ReadCommandLine(parser, QStringList{QStringLiteral("zufta")} + GetParam().arguments),
            GetParam().ask)
      << parser.errorText().toStdString();
}

// Qt options with their values and bare words still mean Play, and help wins even among Qt
// options; a Qt option without its value, or a flag given a value, means Error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCommandLineTest,
    ::testing::Values(
        Arguments{"Nothing", {}, CommandLineAsk::Play},
        Arguments{"QtPlatformWithItsValue", {"-platform", "offscreen"}, CommandLineAsk::Play},
        Arguments{"QtStyleWithEquals", {"-style=fusion"}, CommandLineAsk::Play},
        Arguments{"QtOptionsWithTwoDashes",
                  {"--reverse", "--qwindowgeometry", "500x400"},
                  CommandLineAsk::Play},
        Arguments{"WordsAreIgnored", {"statistics.reg"}, CommandLineAsk::Play},
        Arguments{"ShortHelp", {"-h"}, CommandLineAsk::Help},
        Arguments{"HelpAmongQtOptions", {"-platform", "xcb", "--help"}, CommandLineAsk::Help},
        Arguments{"LongVersion", {"--version"}, CommandLineAsk::Version},
        Arguments{"ShortVersion", {"-v"}, CommandLineAsk::Version},
        Arguments{"UnknownOption", {"--fullscreen"}, CommandLineAsk::Error},
        Arguments{"QtOptionWithoutItsValue", {"-platform"}, CommandLineAsk::Error},
        Arguments{"ValueGivenToAFlag", {"--help=yes"}, CommandLineAsk::Error}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zufta::window
