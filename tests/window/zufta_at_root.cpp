// SPDX-License-Identifier: GPL-3.0-or-later
// The game as a player gets it, for tests and screenshots: the store lives under ROOT instead of
// the machine-wide folder, and the player's own store in $XDG_DATA_HOME/zufta only when
// XDG_DATA_HOME is set (else under ROOT, so a test never touches the real home). With SEED the
// cards are that seed's (the tours keep the real time). With TOURS the program plays that many
// tours by itself, without the pauses, and prints "decided TOURS WINS LOSSES" once each outcome has
// been counted; the messages are switched off unless TOURS ends in "m", and then it prints "box"
// while an outcome box is up. It prints "ready tours N" once the window is up and takes signals,
// N being the number the window shows.
// On standard input it takes lines: "tour" plays one more tour as above, "ping" is answered with
// "pong" at once, from wherever the event loop runs: a test of the window's answer while a save
// waits. With ZUFTA_AT_ROOT_STOP_IN_SAVE set, the first save that gets the machine-wide key's
// lock once the journal holds a tour prints "locked" and stops there for three seconds, for a
// test to stop the process holding it. The driver waits for what a player waits for (the statistics read, a tour kept) by running
// the event loop: it is a test's hand, not the game's.
// Usage: zufta-at-root ROOT [SEED [TOURS[m]]]
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "file_store.h"
#include "game_entry.h"
#include "main_window.h"
#include "statistics.h"
#include "system_platform.h"
#include "system_store.h"

namespace {

class StoppedClock final : public zufta::Platform {
 public:
  StoppedClock(std::int64_t seconds, bool pauses) : seconds_(seconds), pauses_(pauses) {}
  // The stopped time seeds the cards, asked first; the journal's tours get the real time.
  [[nodiscard]] std::int64_t Time() override {
    return std::exchange(seeded_, true) ? real_.Time() : seconds_;
  }
  void Sleep(std::int32_t milliseconds) override {
    if (pauses_) {
      real_.Sleep(milliseconds);
    }
  }

 private:
  std::int64_t seconds_;
  bool pauses_;
  bool seeded_ = false;
  zufta::window::SystemPlatform real_;
};

int tours_to_play = 0;
bool with_messages = false;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The machine-wide store, which can stop inside a fold while it holds the key's lock: the first
// fold once the journal holds a tour.
class StoppingStore final : public zufta::store::Store {
 public:
  StoppingStore(std::unique_ptr<zufta::store::Store> inner, std::filesystem::path journal)
      : inner_(std::move(inner)),
        journal_(std::move(journal)),
        stop_(qEnvironmentVariableIsSet("ZUFTA_AT_ROOT_STOP_IN_SAVE")) {}
  std::error_code Read(zufta::store::Values& values) override { return inner_->Read(values); }
  std::error_code UpdateThen(const std::function<bool(zufta::store::Values&)>& change,
                             const std::function<void()>& after) override {
    return inner_->UpdateThen(
        [&](zufta::store::Values& values) {
          if (stop_ && HoldsATour() && stop_.exchange(false)) {
            Say("locked");
            std::this_thread::sleep_for(std::chrono::seconds(3));
          }
          return change(values);
        },
        after);
  }
  std::error_code Remove() override { return inner_->Remove(); }
  std::string KeptAside() const override { return inner_->KeptAside(); }

 private:
  [[nodiscard]] bool HoldsATour() const {
    std::ifstream in(journal_);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return text.find("\ntour ") != std::string::npos;
  }

  std::unique_ptr<zufta::store::Store> inner_;
  std::filesystem::path journal_;
  std::atomic<bool> stop_;
};

// Plays tours one after another, each once the one before is kept, and says so: without waiting
// inside a slot, so that every answer of the game's comes as it would to a player.
class Driver {
 public:
  // `count` tours more; then "ready" once, if asked.
  void Play(int count) {
    left_ += count;
    Next();
  }
  void SayReadyOnceIdle() {
    ready_pending_ = true;
    Next();
  }

 private:
  void Next() {
    using zufta::window::MainWindow;
    if (playing_) {
      return;
    }
    if (left_ == 0) {
      if (ready_pending_ && MainWindow->StatisticsLoaded()) {
        ready_pending_ = false;
        Say("ready tours " + MainWindow->TP->text().toStdString());
      }
      return;
    }
    --left_;
    playing_ = true;
    if (MainWindow->SM->Checked() != with_messages) {
      MainWindow->SM->trigger();
    }
    if (MainWindow->NT->isEnabled()) {
      MainWindow->NT->click();
    }
    MainWindow->TC->click();
    if (MainWindow->NM->isEnabled()) {  // not passed by itself at 21
      MainWindow->NM->click();
    }
    Watch();
  }
  // The outcome counts once the journal has the tour.
  void Watch() {
    using zufta::window::MainWindow;
    if (MainWindow->Engine().State().phase == zufta::Phase::Decided && !MainWindow->Closing()) {
      QTimer::singleShot(5, [this] { Watch(); });
      return;
    }
    const zufta::GameState& state = MainWindow->Engine().State();
    Say("decided " + std::to_string(state.ToursCount) + ' ' + std::to_string(state.PlayerWins) +
        ' ' + std::to_string(state.ComputerWinsCount));
    playing_ = false;
    Next();
  }

  int left_ = 0;
  bool playing_ = false;
  bool ready_pending_ = false;
};

Driver& TheDriver() {
  static Driver driver;
  return driver;
}

// Lines on standard input; a line may come while an earlier one is still being played out.
void ReadCommands(QSocketNotifier* commands) {
  static std::string pending;
  char bytes[256];
  const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n <= 0) {
    commands->setEnabled(false);  // nothing more to come
    return;
  }
  pending.append(bytes, static_cast<std::size_t>(n));
  for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
    const std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    if (line == "ping") {
      Say("pong");
    } else if (line == "tour") {
      TheDriver().Play(1);
    }
  }
}

void WhenTheLoopRuns() {
  if (with_messages) {
    auto* watch = new QTimer(QCoreApplication::instance());
    QObject::connect(watch, &QTimer::timeout, [watch] {
      if (QApplication::activeModalWidget() != nullptr) {
        Say("box");
        watch->stop();
      }
    });
    watch->start(10);
  }
  auto* commands =
      new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(commands, &QSocketNotifier::activated, [commands] { ReadCommands(commands); });
  // The statistics come a moment after the window: the tours are played once they are read.
  const auto start = [] {
    TheDriver().Play(tours_to_play);
    TheDriver().SayReadyOnceIdle();
  };
  QTimer::singleShot(0, [start] {
    using zufta::window::MainWindow;
    if (MainWindow->StatisticsLoaded()) {
      start();
    } else {
      QObject::connect(&MainWindow->Keeper(), &zufta::window::StatisticsKeeper::Loaded,
                       MainWindow, start, Qt::SingleShotConnection);
    }
  });
}

Q_COREAPP_STARTUP_FUNCTION(WhenTheLoopRuns)

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: zufta-at-root ROOT [SEED [TOURS]]\n");
    return 2;
  }
  tours_to_play = argc == 4 ? std::atoi(argv[3]) : 0;
  with_messages = argc == 4 && std::string(argv[3]).ends_with('m');
  // The player's own folder: XDG_DATA_HOME's when it is set, else one under ROOT, so that a test
  // never touches the real home.
  const std::string root = argv[1];
  zufta::store::SystemStore store = zufta::store::OpenSystemStore(
      qEnvironmentVariableIsSet("XDG_DATA_HOME") ? std::filesystem::path()
                                                 : std::filesystem::path(root + "/own/zufta"));
  store.machine = std::make_unique<StoppingStore>(
      std::make_unique<zufta::store::FileStore>(root, zufta::store::kStatisticKey,
                                                zufta::store::FileStore::Kind::kShared),
      store.journal);
  zufta::window::SystemPlatform system;
  StoppedClock stopped(argc >= 3 ? std::strtoll(argv[2], nullptr, 10) : 0, tours_to_play == 0);
  zufta::Platform& platform = argc >= 3 ? static_cast<zufta::Platform&>(stopped) : system;
  int qt_argc = 1;
  return zufta::window::RunGame(qt_argc, argv, &store, platform);
}
