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
#include "reg_text.h"
#include "statistics.h"
#include "stored_window.h"

namespace zufta::store {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zufta::testing::ReadBytes;
using zufta::testing::RegText;
using zufta::testing::WriteBytes;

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
      : process_(Program(options), Arguments(root, more), ProcessOptionsFor(data, options)) {}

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
  // The game as built; for another user, a copy in a folder of its own that anyone may pass
  // through, as the build tree may lie in a folder only its owner may enter.
  static std::string Program(const RunOptions& options) {
    if (!options.as_nobody) {
      return ZUFTA_AT_ROOT;
    }
    static const Scratch place;
    static const fs::path copy = [] {
      const fs::path path = place.Path() / "zufta-at-root";
      std::error_code error;
      fs::copy_file(ZUFTA_AT_ROOT, path, fs::copy_options::overwrite_existing, error);
      fs::permissions(path, fs::perms(0755), error);
      return path;
    }();
    return copy.string();
  }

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
  const std::optional<store::RegText> parsed = ParseRegText(ReadBytes(file));
  if (!parsed) {
    return std::nullopt;
  }
  const Values values = ValuesOf(*parsed);
  const auto tours = values.Dword(kToursPlayed);
  const auto wins = values.Dword(kYourWins);
  const auto losses = values.Dword(kComputerWins);
  if (!tours || !wins || !losses) {
    return std::nullopt;
  }
  return Stored{*tours, *wins, *losses};
}

// Whether `holds` comes true within `timeout`.
template <class Condition>
bool Eventually(Condition holds, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The tours of the player's journal.
int JournalTours(const fs::path& journal) {
  const std::string text = ReadBytes(journal);
  int tours = 0;
  for (std::size_t at = 0; (at = text.find("\ntour ", at)) != std::string::npos; ++at) {
    ++tours;
  }
  return tours;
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
  fs::path journal = data / "zufta" / "Journal.txt";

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
    // Its tour in the journal, and its fold inside the lock, which it holds for a few seconds.
    if (!game->WaitFor("locked") ||
        !Eventually([this] { return JournalTours(journal) == 1; }, 2s)) {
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
  EXPECT_EQ(JournalTours(journal), 2);
  EXPECT_EQ(counted.wins + counted.losses, 2U) << "seed 5 deals no tie in its first two tours";

  // The next run goes on with a tour of its own, and folds what the killed one had not.
  Game next(root, data, {"6", "1"});
  const std::optional<std::string> third = next.WaitFor("decided ");
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(Decided(*third).tours, 3U);
  ASSERT_TRUE(next.WaitFor("ready"));
  next.Signal(SIGTERM);
  ASSERT_TRUE(ExitedWithZero(next.Finish())) << next.Errors();
  const std::optional<Stored> saved = Read(shared_file);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->tours, 4U) << "three decided tours and the next one's number";
  EXPECT_EQ(saved->wins, Decided(*third).wins);
  EXPECT_EQ(saved->losses, Decided(*third).losses);
}

// --- Decided tours across runs and copies

TEST_F(GameProcess, KillWithTheOutcomeBoxUpKeepsTheDecidedTour) {
  {
    Game game(root, data, {"5", "1m"});
    ASSERT_TRUE(game.WaitFor("box"));
    game.Signal(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(game.Finish()));
  }
  EXPECT_EQ(JournalTours(journal), 1) << "not in the journal while the box was up";
  Game next(root, data, {"6"});
  EXPECT_EQ(next.WaitFor("ready"), "ready tours 2");
  next.Signal(SIGTERM);
  ASSERT_TRUE(ExitedWithZero(next.Finish()));
  const std::optional<Stored> saved = Read(shared_file);
  ASSERT_TRUE(saved.has_value());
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
  // Once both tours are folded, a hand lowers the player's wins while both copies run, in an
  // editor that keeps the other lines and writes a new file over the old one: kept, and added to.
  ASSERT_TRUE(Eventually([&] { return Read(shared_file) && Read(shared_file)->tours == 7; }, 20s));
  const std::optional<Stored> before_edit = Read(shared_file);
  ASSERT_TRUE(before_edit.has_value());
  std::string text = ReadBytes(shared_file);
  const std::size_t wins_at = text.find("\"YourWins\"=dword:");
  ASSERT_NE(wins_at, std::string::npos);
  text.replace(wins_at, std::string("\"YourWins\"=dword:00000000").size(),
               "\"YourWins\"=dword:00000000");
  WriteBytes(shared_file.string() + ".edited", text);
  fs::rename(shared_file.string() + ".edited", shared_file);
  const std::uint32_t edited_away = before_edit->wins;
  first.Tell("tour");
  const std::optional<std::string> a2 = first.WaitFor("decided ");
  ASSERT_TRUE(a2.has_value());
  for (Game* game :
       first_closes_first ? std::vector{&first, &second} : std::vector{&second, &first}) {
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

// Copy A stops in the middle of a fold, holding the shared key's lock; copy B's folds give up
// meanwhile, its tours waiting in the journal. When A goes on, its fold takes them all.
TEST_F(GameProcess, ACopyStoppedHoldingTheLockLosesNoTourOfTheOther) {
  const std::unique_ptr<Game> stopped = StoppedHoldingTheLock();
  ASSERT_NE(stopped, nullptr);
  Game& a = *stopped;
  Game b(root, data, {"6", "1"});
  const std::optional<std::string> b_decided = b.WaitFor("decided ");
  ASSERT_TRUE(b_decided.has_value());
  ASSERT_TRUE(b.WaitFor("ready"));
  b.Signal(SIGTERM);
  ASSERT_TRUE(ExitedWithZero(b.Finish(30s))) << "a close waits for a fold a bounded time";
  EXPECT_NE(b.Errors().find("zufta: shared statistics not updated: the file is held by another "
                            "copy of the game; the tours wait in the journal\n"),
            std::string::npos)
      << b.Errors();
  EXPECT_EQ(JournalTours(journal), 2) << "both copies' tours wait in the journal";
  a.Signal(SIGCONT);
  a.Signal(SIGTERM);
  ASSERT_TRUE(ExitedWithZero(a.Finish()));
  const std::optional<Stored> saved = Read(shared_file);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->tours, 3U) << "two decided tours, and the next one's number";
  // B counted A's tour from the journal at its start; seeds 5 and 6 deal no tie.
  EXPECT_EQ(saved->wins, Decided(*b_decided).wins);
  EXPECT_EQ(saved->losses, Decided(*b_decided).losses);
  EXPECT_EQ(saved->wins + saved->losses, 2U);
}

// While a fold waits for a lock that another copy holds, the window goes on answering.
TEST_F(GameProcess, TheWindowAnswersWhileAFoldWaitsForTheLock) {
  const std::unique_ptr<Game> holder = StoppedHoldingTheLock();
  ASSERT_NE(holder, nullptr);
  Game game(root, data, {"6"});
  ASSERT_TRUE(game.WaitFor("ready"));
  game.Tell("tour");
  ASSERT_TRUE(game.WaitFor("decided ")) << "decided and shown at once, the fold waiting";
  for (int i = 0; i < 5; ++i) {
    game.Tell("ping");
    ASSERT_TRUE(game.WaitFor("pong")) << "ping " << i;
  }
  EXPECT_EQ(JournalTours(journal), 2) << "each copy's tour in the journal";
  game.Signal(SIGTERM);
  EXPECT_TRUE(ExitedWithZero(game.Finish(30s)));
  holder->Signal(SIGCONT);
}

// --- A player outside the group

TEST_F(GameProcess, PlayerWhoMayNotWriteTheSharedFolderKeepsTheirOwn) {
  WriteBytes(shared_file, RegText("\"ToursPlayed\"=dword:00000005\n\"YourWins\"=dword:00000000\n"
                                  "\"ComputerWins\"=dword:00000000\n"));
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
    EXPECT_NE(errors.find("zufta: statistics kept for this user only: no permission to write "
                          "the shared folder\n"),
              std::string::npos)
        << errors;
  }
  EXPECT_EQ(ReadBytes(shared_file), shared_before);
  EXPECT_EQ(JournalTours(journal), 2);
  EXPECT_TRUE(fs::exists(own_file)) << "the player's check marks";

  Game next(root, data, {"7", "1"}, options);
  const std::optional<std::string> decided = next.WaitFor("decided ");
  ASSERT_TRUE(decided.has_value());
  EXPECT_EQ(Decided(*decided).tours, 7U) << "the machine's numbers and the player's tours";
}

// An own file written before the pending values: its numbers are the player's whole numbers,
// and what they hold beyond the shared ones comes over, once.
TEST_F(GameProcess, OldOwnFileIsTakenOverOnceAndGoes) {
  WriteBytes(own_file, RegText("\"ToursPlayed\"=dword:00000007\n\"YourWins\"=dword:00000003\n"));
  for (const char* seed : {"5", "6"}) {
    Game game(root, data, {seed});
    EXPECT_EQ(game.WaitFor("ready"), "ready tours 7");
    game.Signal(SIGTERM);
    EXPECT_TRUE(ExitedWithZero(game.Finish()));
    EXPECT_FALSE(fs::exists(own_file));
    const std::optional<Stored> saved = Read(shared_file);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->tours, 7U);
    EXPECT_EQ(saved->wins, 3U);
  }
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
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << game.Errors();
  const std::optional<Stored> saved = Read(shared_file);
  ASSERT_TRUE(saved.has_value()) << game.Errors();
  EXPECT_EQ(saved->tours, 1U);
}

}  // namespace
}  // namespace zufta::store
