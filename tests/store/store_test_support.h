// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the store's tests share on every system: a temporary folder, whole files read and written,
// tours for a journal, stores that refuse, and writes stopped at a chosen step.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "journal.h"
#include "statistics.h"
#include "store.h"

namespace zufta {
// Counters as a failing check shows them.
inline void PrintTo(const Tally& tally, std::ostream* os) {
  *os << "{" << tally.tours << ", " << tally.player_wins << ", " << tally.computer_wins << "}";
}
namespace store {
inline void PrintTo(const StoredOptions& o, std::ostream* os) {
  *os << "{amc " << o.amc << ", atc " << o.atc << ", sm " << o.sm << ", sh " << o.sh << "}";
}
}  // namespace store
}  // namespace zufta

namespace zufta::store::testing {

// A fresh folder below the system's temporary folder, removed with all it holds at the end. The
// removal is guarded: it touches nothing but a folder of the name this class made.
class TempDir {
 public:
  TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device entropy;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate =
          base / (std::string(kPrefix) + std::to_string(entropy()) + std::to_string(entropy()));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) {
        path_ = candidate;
      }
    }
    if (path_.empty()) {
      throw std::runtime_error("no temporary folder could be made");
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
  }
  ~TempDir() {
    if (!path_.empty() && path_.filename().string().starts_with(kPrefix)) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

 private:
  static constexpr std::string_view kPrefix = "zufta-store-test-";
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// --- Tours

// The outcomes of tours written as letters: W the player won, L lost, T a tie.
inline Outcome OutcomeOf(char letter) {
  return letter == 'W' ? Outcome::PlayerWon : letter == 'L' ? Outcome::ComputerWon : Outcome::Tie;
}

// What tours of these outcomes add to the counters, counted here rather than by the engine.
inline Tally TallyOfLetters(std::string_view letters) {
  Tally tally;
  for (const char letter : letters) {
    ++tally.tours;
    tally.player_wins += letter == 'W' ? 1 : 0;
    tally.computer_wins += letter == 'L' ? 1 : 0;
  }
  return tally;
}

// The outcomes of a copy of the game that plays `count` tours: won, lost, a tie, and again.
inline std::string TourLetters(int count) {
  std::string letters;
  for (int i = 0; i < count; ++i) {
    letters += "WLT"[i % 3];
  }
  return letters;
}

// A whole tour of the given outcome: two cards a side and one decision; `n` makes it differ from
// the others.
inline TourRecord MakeTour(Outcome outcome, std::uint32_t n) {
  TourRecord tour;
  tour.time = 1765707000 + static_cast<std::int64_t>(n) * 60;
  tour.seed = 1765707000U + n;
  tour.draws = n * 7;
  tour.player.Append(static_cast<Card>(n % 9));            // a spade
  tour.player.Append(static_cast<Card>(9 + (n + 4) % 9));  // a heart
  tour.computer.Append(static_cast<Card>(18 + n % 9));     // a diamond
  tour.computer.Append(static_cast<Card>(27 + n % 9));     // a club
  tour.decisions[0] = {Move::Pass, 13, Move::Take, {0.5, 0.25, 0.25}, {0.125, 0.75, 0.125}};
  tour.decision_count = 1;
  tour.hint = n % 2 == 0;
  tour.outcome = outcome;
  return tour;
}

// --- Stores

// A store whose reads go through and whose writes are refused, as a key this player may read but
// not change, or one the system protects.
class RefusingStore final : public Store {
 public:
  RefusingStore(Store& inner, std::errc why) : inner_(inner), why_(std::make_error_code(why)) {}
  std::error_code Read(Values& values) override { return inner_.Read(values); }
  std::error_code UpdateThen(const std::function<bool(Values&)>&,
                             const std::function<void()>&) override {
    return why_;
  }
  std::error_code Remove() override { return why_; }

 private:
  Store& inner_;
  std::error_code why_;
};

// --- Writes stopped at a step, as a kill there would stop them, or failing there

struct Cut {};

// While it lives, the k-th step of any write (store::Fault) throws Cut, or fails with `error`
// when one is given (after the call the step follows did what it did); every step is counted.
// A name given limits it to the steps of that name.
class FaultAt {
 public:
  explicit FaultAt(int k, std::error_code error = {}, std::string_view only = {}) {
    at_ = k;
    seen_ = 0;
    error_ = error;
    only_ = only;
    hit_.clear();
    fault_hook = &Hook;
  }
  ~FaultAt() { fault_hook = nullptr; }
  FaultAt(const FaultAt&) = delete;
  FaultAt& operator=(const FaultAt&) = delete;

  [[nodiscard]] static int Seen() { return seen_; }
  // The step the fault fell at; empty when the write ended first.
  [[nodiscard]] static const std::string& Hit() { return hit_; }

 private:
  static std::error_code Hook(std::string_view step) {
    if ((only_.empty() || step == only_) && ++seen_ == at_) {
      hit_ = step;
      if (!error_) {
        throw Cut{};
      }
      return error_;
    }
    return {};
  }
  static inline int at_ = 0;
  static inline int seen_ = 0;
  static inline std::error_code error_;
  static inline std::string only_;
  static inline std::string hit_;
};

// Runs `write` with its k-th step cut; true when it was cut there, false when it ended first.
template <class Write>
bool CutAtStep(int k, Write&& write) {
  const FaultAt cut(k);
  try {
    write();
  } catch (const Cut&) {
    return true;
  }
  return false;
}

}  // namespace zufta::store::testing
