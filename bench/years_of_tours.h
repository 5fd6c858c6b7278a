// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player's journal of years for the statistics benchmarks, in a temporary folder: tours played
// through the rules themselves, which hand out each decided tour with its decisions and their
// exact odds as the game keeps it; about two years of evenings.

#include <QTemporaryDir>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game.h"
#include "journal.h"
#include "odds.h"

namespace zufta::bench {

// A player at the table: takes below 16 and passes from there, one move in `other_way` the other
// way, each tour started at once; the clock moves on between tours as evenings do.
class BenchPlayer final : public GameView, public Platform {
 public:
  BenchPlayer(std::uint32_t seed, std::int64_t time, unsigned other_way = 7)
      : clock_(time), seed_(seed), moves_(seed), other_way_(other_way) {}

  // Plays `count` tours from the game's start, each tour's line appended to `lines`.
  void Play(std::int64_t count, std::vector<std::string>& lines) {
    Game game(*this, *this);
    game_ = &game;
    OddsCalculator odds;
    game.KeepDecisionsWith(&odds);
    const std::int64_t start = clock_;
    clock_ = seed_;  // the run's seed is the clock at its start
    game.StartUp([] {});
    clock_ = start;
    lines_ = &lines;
    for (std::int64_t i = 0; i < count; ++i) {
      game.NewTour();
      game.TakeCard();
      while (game.State().CanPass()) {
        const bool take =
            game.State().CanTake() &&
            ((Score(game.State().player) < 16) != (moves_() % other_way_ == 0));
        if (take) {
          game.TakeCard();
        } else {
          game.PassMove();
        }
      }
      clock_ += i % 150 == 149 ? 86400 * 4 : 30 + static_cast<std::int64_t>(moves_() % 300);
    }
    game_ = nullptr;
  }

  void EnableAction(UserAction, bool) override {}
  void PaintCard(Card, std::int32_t, Side) override {}
  void WidenWindow(Side) override {}
  void UpdateLabels(const GameState&) override {}
  void DecisionMade(const Decision&) override {}
  bool TourDecided(const TourRecord& tour) override {
    lines_->push_back(store::TourLine(tour));
    return true;
  }
  void ShowOutcome(Outcome) override {}
  [[nodiscard]] bool Checked(Option) const override { return false; }
  void SetWidth(std::int32_t) override {}
  void Refresh() override {}
  void ClickPass() override { game_->PassMove(); }
  [[nodiscard]] std::int64_t Time() override { return clock_; }
  void Sleep(std::int32_t) override {}

 private:
  std::int64_t clock_;
  std::uint32_t seed_;
  std::mt19937 moves_;
  unsigned other_way_;
  Game* game_ = nullptr;
  std::vector<std::string>* lines_ = nullptr;
};

// A journal of `tours` tours over about two years of evenings; its last 50 are this session's,
// dealt from `session_seed`.
struct YearsOfTours {
  static constexpr std::uint32_t kEarlierSeed = 1704100000;  // 2024-01-01
  static constexpr std::uint32_t session_seed = 1765707000;
  QTemporaryDir dir;
  std::filesystem::path path{dir.filePath(QStringLiteral("Journal.txt")).toStdString()};
  std::vector<std::string> lines;

  explicit YearsOfTours(std::int64_t tours) {
    const std::int64_t earlier = std::max<std::int64_t>(tours - 50, 0);
    BenchPlayer(kEarlierSeed, kEarlierSeed).Play(earlier, lines);
    BenchPlayer(session_seed, kEarlierSeed + 2 * 365 * 86400).Play(tours - earlier, lines);
    std::string text = store::HeaderLine("5f0c2a9e81b4d7f3");
    for (const std::string& line : lines) {
      text += line;
    }
    if (store::CreateDurably(path, text)) {
      lines.clear();
    }
  }
  [[nodiscard]] bool Ready() const { return !lines.empty(); }
  // One more tour at the journal's end, as the game appends it.
  [[nodiscard]] bool AppendOne(std::size_t n) const {
    return store::Journal(path).Append(lines[n % lines.size()]).taken;
  }
};

}  // namespace zufta::bench
