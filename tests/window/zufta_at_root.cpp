// The game as a player gets it, for tests and screenshots: the store lives under ROOT instead of
// the machine-wide folder, and with SEED the clock that seeds the cards stands still there.
// Usage: zufta-at-root ROOT [SEED]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "file_registry.h"
#include "game_entry.h"
#include "system_platform.h"

namespace {

class StoppedClock final : public zufta::Platform {
 public:
  explicit StoppedClock(std::int64_t seconds) : seconds_(seconds) {}
  [[nodiscard]] std::int64_t Time() override { return seconds_; }
  void Sleep(std::int32_t milliseconds) override { real_.Sleep(milliseconds); }

 private:
  std::int64_t seconds_;
  zufta::window::SystemPlatform real_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: zufta-at-root ROOT [SEED]\n");
    return 2;
  }
  zufta::store::FileRegistry registry(QString::fromLocal8Bit(argv[1]));
  zufta::window::SystemPlatform system;
  StoppedClock stopped(argc == 3 ? std::strtoll(argv[2], nullptr, 10) : 0);
  zufta::Platform& platform = argc == 3 ? static_cast<zufta::Platform&>(stopped) : system;
  int qt_argc = 1;
  return zufta::window::RunGame(qt_argc, argv, &registry, platform);
}
