// SPDX-License-Identifier: GPL-3.0-or-later
// The real game in a process of its own, over a temporary store root and a temporary
// XDG_DATA_HOME, ended the ways a run ends outside the window: signals, kill -9, a lost display.

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "process_runner.h"
#include "reg_file.h"
#include "statistics.h"
#include "store_test_support.h"

namespace zufta::store {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadBytes;
using testing::RegText;
using testing::WriteBytes;

constexpr uid_t kNobody = 65534;

// A fresh folder that another user may pass through, as /var/games is.
class Scratch {
 public:
  Scratch() {
    char name[] = "/tmp/zufta-process-XXXXXX";
    if (mkdtemp(name) != nullptr) {
      path_ = name;
      fs::permissions(path_, fs::perms(0755));
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  [[nodiscard]] const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

struct RunOptions {
  std::string platform = "offscreen";
  std::string display;
  bool as_nobody = false;
  // Off for a run that ends inside the event loop, where nothing is freed by design.
  bool leak_check = true;
  // The first save that gets the shared key's lock says "locked" and stops there a second.
  bool stop_in_save = false;
};

// A run of the game: the store under `root`, the player's own under `data`. Its standard output
// is read line by line; its standard error is kept whole. One still running when its test ends,
// because the test failed, is killed and reaped.
class Game {
 public:
  // `more` follows ROOT: [SEED [TOURS[m]]].
  Game(const fs::path& root, const fs::path& data, const std::vector<std::string>& more = {},
       const RunOptions& options = RunOptions())
      : process_(ZUFTA_AT_ROOT, Arguments(root, more), ProcessOptionsFor(data, options)) {}

  // The next line that starts with `prefix`, skipping others; nullopt when none comes in time.
  std::optional<std::string> WaitFor(const std::string& prefix,
                                     std::chrono::milliseconds timeout = 20s) {
    return process_.WaitForLine(prefix, timeout);
  }

  void Signal(int signal_number) const { process_.Signal(signal_number); }
  // A line for the game's command input: "tour", "ping".
  void Tell(const std::string& line) { process_.Write(line + '\n'); }

  // The wait status, or -1 when the game has not ended within `timeout` (it is then killed).
  int Finish(std::chrono::milliseconds timeout = 20s) {
    const zufta::testing::ProcessEnd end = process_.Finish(timeout);
    if (!end.in_time) {
      return -1;
    }
    return end.signal != 0 ? W_EXITCODE(0, end.signal) : W_EXITCODE(end.exit_code, 0);
  }

  [[nodiscard]] std::string Errors() const { return process_.Errors(); }

 private:
  static std::vector<std::string> Arguments(const fs::path& root,
                                            const std::vector<std::string>& more) {
    std::vector<std::string> args = {root.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  static zufta::testing::ProcessOptions ProcessOptionsFor(const fs::path& data,
                                                          const RunOptions& options) {
    zufta::testing::ProcessOptions process;
    QProcessEnvironment& env = process.environment;
    env.clear();
    env.insert("QT_QPA_PLATFORM", QString::fromStdString(options.platform));
    env.insert("XDG_DATA_HOME", QString::fromStdString(data.string()));
    env.insert("HOME", QString::fromStdString(data.string()));
    env.insert("PATH", "/usr/bin:/bin");
    env.insert("LANG", "C.UTF-8");
    if (!options.display.empty()) {
      env.insert("DISPLAY", QString::fromStdString(options.display));
    }
    if (options.stop_in_save) {
      env.insert("ZUFTA_AT_ROOT_STOP_IN_SAVE", "1");
    }
    // The sanitizer build's settings reach the game too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) {
        QString setting = QString::fromLocal8Bit(value);
        if (!options.leak_check && std::string_view(name) == "ASAN_OPTIONS") {
          setting += ":detect_leaks=0";
        }
        env.insert(name, setting);
      }
    }
    if (options.as_nobody) {
      process.in_child = [] {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
          _exit(126);
        }
      };
    }
    return process;
  }

  zufta::testing::Process process_;
};

bool ExitedWithZero(int status) {
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Stored {
  std::uint32_t tours;
  std::uint32_t wins;
  std::uint32_t losses;
};

std::optional<Stored> Read(const fs::path& file) {
  const std::optional<RegFile> parsed = ParseRegFile(ReadBytes(file));
  if (!parsed) {
    return std::nullopt;
  }
  const auto tours = QueryDword(*parsed, kToursPlayed);
  const auto wins = QueryDword(*parsed, kYourWins);
  const auto losses = QueryDword(*parsed, kComputerWins);
  if (!tours || !wins || !losses) {
    return std::nullopt;
  }
  return Stored{*tours, *wins, *losses};
}

// "decided TOURS WINS LOSSES" as the game printed it.
Stored Decided(const std::string& line) {
  std::istringstream in(line.substr(std::string("decided ").size()));
  Stored counted{};
  in >> counted.tours >> counted.wins >> counted.losses;
  return counted;
}

class GameProcess : public ::testing::Test {
 protected:
  Scratch scratch;
  fs::path root = scratch.Path() / "store";
  fs::path data = scratch.Path() / "data";
  fs::path shared_file = root / "Software" / "Tarvik Software" / "Zufta" / "Statistic.reg";
  fs::path own_file = data / "zufta" / "Statistic.reg";

  void SetUp() override {
    ASSERT_FALSE(scratch.Path().empty());
    fs::create_directories(root);
    fs::create_directories(data);
  }

  // A copy that played one tour and was stopped in the middle of its save, holding the shared
  // key's lock; nullptr when it never got there.
  std::unique_ptr<Game> StoppedHoldingTheLock() {
    RunOptions stopping;
    stopping.stop_in_save = true;
    auto game = std::make_unique<Game>(root, data, std::vector<std::string>{"5", "1"}, stopping);
    if (!game->WaitFor("locked")) {
      return nullptr;
    }
    game->Signal(SIGSTOP);
    return game;
  }
};

// --- Signals

struct SignalCase {
  const char* name;
  int signal_number;
};
[[maybe_unused]] void PrintTo(const SignalCase& row, std::ostream* os) {
  *os << row.name;
}

class SignalTest : public GameProcess, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalTest, ClosesTheWindowSavesAndExitsWithZero) {
  Game game(root, data);
  ASSERT_TRUE(game.WaitFor("ready"));
  game.Signal(GetParam().signal_number);
  const int status = game.Finish();
  EXPECT_TRUE(ExitedWithZero(status)) << status << "\n" << game.Errors();
  const std::optional<Stored> saved = Read(shared_file);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->tours, 1U) << "the tour in progress";
}

INSTANTIATE_TEST_SUITE_P(Rows, SignalTest,
                         ::testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Hup", SIGHUP},
                                           SignalCase{"Int", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a write to a display that has gone away raises: it must not end the run, unsaved.
TEST_F(GameProcess, ABrokenPipeLeavesTheRunGoing) {
  Game game(root, data);
  ASSERT_TRUE(game.WaitFor("ready"));
  game.Signal(SIGPIPE);
  game.Tell("ping");
  EXPECT_TRUE(game.WaitFor("pong", 5s)) << game.Errors();
  game.Signal(SIGTERM);
  EXPECT_TRUE(ExitedWithZero(game.Finish())) << game.Errors();
  EXPECT_TRUE(Read(shared_file).has_value());
}

TEST_F(GameProcess, ASignalWhileAnOutcomeBoxIsUpEndsTheRunAllTheSame) {
  Game game(root, data, {"5", "1m"});
  ASSERT_TRUE(game.WaitFor("box"));
  game.Signal(SIGTERM);
  const int status = game.Finish(10s);
  EXPECT_TRUE(ExitedWithZero(status)) << status << "\n" << game.Errors();
  const std::optional<Stored> saved = Read(shared_file);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->tours, 2U) << "the decided tour, and the next start's own";
  EXPECT_EQ(saved->wins + saved->losses, 1U) << "seed 5 deals no tie in its first tour";
}

// --- Kills

TEST_F(GameProcess, KillRightAfterADecidedTourLeavesThatTourOnDisk) {
  Stored counted{};
  {
    Game game(root, data, {"5", "2"});
    ASSERT_TRUE(game.WaitFor("decided 1 "));
    const std::optional<std::string> second = game.WaitFor("decided 2 ");
    ASSERT_TRUE(second.has_value());
    counted = Decided(*second);
    game.Signal(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(game.Finish()));
  }
  const std::optional<Stored> saved = Read(shared_file);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->tours, 3U) << "two decided tours and the next one's number";
  EXPECT_EQ(saved->wins, counted.wins);
  EXPECT_EQ(saved->losses, counted.losses);
  EXPECT_EQ(counted.wins + counted.losses, 2U) << "seed 5 deals no tie in its first two tours";

  // The next run goes on as after a close, with a tour of its own.
  Game next(root, data, {"6", "1"});
  const std::optional<std::string> third = next.WaitFor("decided ");
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(Decided(*third).tours, 3U);
  EXPECT_GE(Decided(*third).wins + Decided(*third).losses, 2U);
}

// --- Decided tours across runs and copies

TEST_F(GameProcess, KillWithTheOutcomeBoxUpKeepsTheDecidedTour) {
  Game game(root, data, {"5", "1m"});
  ASSERT_TRUE(game.WaitFor("box"));
  game.Signal(SIGKILL);
  EXPECT_TRUE(WIFSIGNALED(game.Finish()));
  const std::optional<Stored> saved = Read(shared_file);
  ASSERT_TRUE(saved.has_value()) << "nothing on disk while the box was up";
  EXPECT_EQ(saved->tours, 2U);
  EXPECT_EQ(saved->wins + saved->losses, 1U) << "seed 5 deals no tie in its first tour";
}

// The number on screen is each decided tour once and the tour on the table, whether a run was
// closed after its outcome or in the middle of a tour.
TEST_F(GameProcess, ToursPlayedNeverFallsBehindTheToursDecided) {
  for (const char* seed : {"5", "6"}) {
    Game game(root, data, {seed, "1"});
    ASSERT_TRUE(game.WaitFor("decided "));
    ASSERT_TRUE(game.WaitFor("ready"));
    game.Signal(SIGTERM);  // closed with the outcome on the table
    ASSERT_TRUE(ExitedWithZero(game.Finish())) << game.Errors();
  }
  {
    Game third(root, data, {"7"});
    EXPECT_EQ(third.WaitFor("ready"), "ready tours 3") << "two decided, one on the table";
    third.Signal(SIGTERM);  // closed with that tour undecided
    ASSERT_TRUE(ExitedWithZero(third.Finish()));
  }
  Game fourth(root, data, {"8"});
  EXPECT_EQ(fourth.WaitFor("ready"), "ready tours 3") << "the undecided tour counts once";
  fourth.Signal(SIGTERM);
  EXPECT_TRUE(ExitedWithZero(fourth.Finish()));
}

class TwoCopiesTest : public GameProcess, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoCopiesTest, EachKeepsTheOthersTours) {
  const bool first_closes_first = GetParam();
  fs::create_directories(shared_file.parent_path());
  WriteBytes(shared_file, RegText("\"ToursPlayed\"=dword:00000005\n\"YourWins\"=dword:00000001\n"
                                  "\"ComputerWins\"=dword:00000001\n"));
  Game first(root, data, {"5"});
  Game second(root, data, {"6"});
  ASSERT_EQ(first.WaitFor("ready"), "ready tours 5");
  ASSERT_EQ(second.WaitFor("ready"), "ready tours 5");
  first.Tell("tour");
  const std::optional<std::string> a = first.WaitFor("decided ");
  second.Tell("tour");
  const std::optional<std::string> b = second.WaitFor("decided ");
  ASSERT_TRUE(a && b);
  // A hand lowers the player's wins while both run: kept, and added to.
  const std::optional<Stored> before_edit = Read(shared_file);
  ASSERT_TRUE(before_edit.has_value());
  WriteBytes(shared_file, RegText("\"ToursPlayed\"=dword:" +
                                  QString::number(before_edit->tours, 16)
                                      .rightJustified(8, u'0')
                                      .toStdString() +
                                  "\n\"YourWins\"=dword:00000000\n\"ComputerWins\"=dword:" +
                                  QString::number(before_edit->losses, 16)
                                      .rightJustified(8, u'0')
                                      .toStdString() +
                                  "\n"));
  const std::uint32_t edited_away = before_edit->wins;
  first.Tell("tour");
  const std::optional<std::string> a2 = first.WaitFor("decided ");
  ASSERT_TRUE(a2.has_value());
  for (Game* game : first_closes_first ? std::vector{&first, &second}
                                       : std::vector{&second, &first}) {
    game->Signal(SIGTERM);
    ASSERT_TRUE(ExitedWithZero(game->Finish())) << game->Errors();
  }
  const std::optional<Stored> saved = Read(shared_file);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->tours, 8U) << "tour 5 in each copy, tour 6 in the first, the next one's number";
  const Stored one = Decided(*a2);  // the first copy's counters after its two tours
  const Stored other = Decided(*b);
  EXPECT_EQ(saved->wins + edited_away, 1 + (one.wins - 1) + (other.wins - 1));
  EXPECT_EQ(saved->losses, 1 + (one.losses - 1) + (other.losses - 1));
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoCopiesTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "FirstClosesFirst" : "SecondClosesFirst");
});

// Copy A stops in the middle of a save, holding the shared key's lock; copy B's saves go to the
// player's own file meanwhile. When A goes on, the shared file takes in what B kept there.
TEST_F(GameProcess, ACopyStoppedHoldingTheLockLosesNoTourOfTheOther) {
  const std::unique_ptr<Game> stopped = StoppedHoldingTheLock();
  ASSERT_NE(stopped, nullptr);
  Game& a = *stopped;
  Game b(root, data, {"6", "1"});
  const std::optional<std::string> b_decided = b.WaitFor("decided ");
  ASSERT_TRUE(b_decided.has_value());
  ASSERT_TRUE(b.WaitFor("ready"));
  EXPECT_TRUE(fs::exists(own_file)) << "B's tour waits in the player's own file";
  b.Signal(SIGTERM);
  ASSERT_TRUE(ExitedWithZero(b.Finish(20s)));
  a.Signal(SIGCONT);
  const std::optional<std::string> a_decided = a.WaitFor("decided ");
  ASSERT_TRUE(a_decided.has_value());
  ASSERT_TRUE(a.WaitFor("ready"));
  a.Signal(SIGTERM);
  ASSERT_TRUE(ExitedWithZero(a.Finish()));
  EXPECT_FALSE(fs::exists(own_file)) << "taken into the shared file";
  const std::optional<Stored> saved = Read(shared_file);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->tours, 3U) << "both tours 1 decided, and the next one's number";
  EXPECT_EQ(saved->wins, Decided(*a_decided).wins + Decided(*b_decided).wins);
  EXPECT_EQ(saved->losses, Decided(*a_decided).losses + Decided(*b_decided).losses);
}

// While a save waits for a lock that another copy holds, the window goes on answering.
TEST_F(GameProcess, TheWindowAnswersWhileASaveWaitsForTheLock) {
  const std::unique_ptr<Game> holder = StoppedHoldingTheLock();
  ASSERT_NE(holder, nullptr);
  Game game(root, data, {"6"});
  ASSERT_TRUE(game.WaitFor("ready"));
  game.Tell("tour");  // decided at once; its save then waits for the lock
  std::chrono::milliseconds slowest{0};
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(200ms);
    const auto asked = std::chrono::steady_clock::now();
    game.Tell("ping");
    ASSERT_TRUE(game.WaitFor("pong", 2s)) << "ping " << i;
    slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - asked));
  }
  EXPECT_LT(slowest.count(), 100) << "the window froze while the save waited";
  ASSERT_TRUE(game.WaitFor("decided ")) << "the save gave up after the wait, as always";
  const std::optional<Stored> own = Read(own_file);
  ASSERT_TRUE(own.has_value()) << "the numbers went to the player's own file";
  EXPECT_EQ(own->tours, 2U);
  game.Signal(SIGTERM);
  EXPECT_TRUE(ExitedWithZero(game.Finish(20s)));
  holder->Signal(SIGCONT);
}

// --- A player outside the group

TEST_F(GameProcess, PlayerWhoMayNotWriteTheSharedFolderSavesToTheirOwnFile) {
  {
    FileRegistry shared(QString::fromStdString(root.string()));
    ASSERT_EQ(WriteStatistics(shared, {5, 0, 0}, StoredOptions{}), Failure::kNone);
  }
  const std::string shared_before = ReadBytes(shared_file);
  const bool as_nobody = geteuid() == 0;
  if (as_nobody) {
    ASSERT_EQ(chown(data.c_str(), kNobody, kNobody), 0);
  } else {
    fs::permissions(root / "Software" / "Tarvik Software" / "Zufta", fs::perms(0555));
  }
  RunOptions options;
  options.as_nobody = as_nobody;
  {
    Game game(root, data, {"5", "2"}, options);
    // Tour 5 takes over the stored count, as after a close.
    ASSERT_TRUE(game.WaitFor("decided 5 ")) << game.Errors();
    ASSERT_TRUE(game.WaitFor("decided 6 "));
    ASSERT_TRUE(game.WaitFor("ready"));
    game.Signal(SIGTERM);
    const int status = game.Finish();
    EXPECT_TRUE(ExitedWithZero(status)) << status;
    const std::string errors = game.Errors();
    EXPECT_NE(errors.find("zufta: statistics saved for this user only: no permission to write "
                          "the shared folder\n"),
              std::string::npos)
        << errors;
  }
  EXPECT_EQ(ReadBytes(shared_file), shared_before);
  std::optional<Stored> own = Read(own_file);
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(own->tours, 7U) << "tours 5 and 6 decided, and the next one's number";

  Game next(root, data, {"7", "1"}, options);
  const std::optional<std::string> decided = next.WaitFor("decided ");
  ASSERT_TRUE(decided.has_value());
  EXPECT_EQ(Decided(*decided).tours, 7U) << "the player's own numbers go on";
}

// An own file written before it kept what the shared file lacks: its numbers are the player's
// whole numbers, and the shared file takes them over, as it always did.
TEST_F(GameProcess, OwnFileGoesOnceTheSharedKeyTakesASave) {
  fs::create_directories(own_file.parent_path());
  WriteBytes(own_file, RegText("\"ToursPlayed\"=dword:00000007\n\"YourWins\"=dword:00000003\n"));
  Game game(root, data, {"5", "1"});
  const std::optional<std::string> decided = game.WaitFor("decided ");
  ASSERT_TRUE(decided.has_value());
  EXPECT_EQ(Decided(*decided).tours, 7U);
  ASSERT_TRUE(game.WaitFor("ready"));
  EXPECT_FALSE(fs::exists(own_file));
  const std::optional<Stored> saved = Read(shared_file);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->tours, 8U);
  EXPECT_GE(saved->wins, 3U);
  game.Signal(SIGTERM);
  EXPECT_TRUE(ExitedWithZero(game.Finish()));
}

// --- A lost display

TEST_F(GameProcess, LostDisplaySavesOnTheWayOut) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) {
    GTEST_SKIP() << "needs Xvfb";
  }
  // A display number of its own; -displayfd tells which one the server took.
  zufta::testing::Process server(
      "/usr/bin/Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  const std::optional<std::string> number = server.WaitForLine("", 10s);
  if (!number) {
    GTEST_SKIP() << "Xvfb did not start";
  }
  RunOptions options;
  options.platform = "xcb";
  options.leak_check = false;
  options.display = ":" + *number;
  Game game(root, data, {}, options);
  const bool shown = game.WaitFor("ready").has_value();
  server.Signal(SIGTERM);
  (void)server.Finish(10s);
  ASSERT_TRUE(shown) << game.Errors();
  const int status = game.Finish();
  EXPECT_NE(status, -1) << "the game outlived its display";
  // Qt ends the run with exit(1), which the save rides on; a signal would end it unsaved.
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n"
                                 << game.Errors();
  const std::optional<Stored> saved = Read(shared_file);
  ASSERT_TRUE(saved.has_value()) << game.Errors();
  EXPECT_EQ(saved->tours, 1U);
}

}  // namespace
}  // namespace zufta::store
