// SPDX-License-Identifier: GPL-3.0-or-later
// Saves the statistics over and over, as a copy of the game closing again and again would:
//   store_save_loop ROOT TAG FIRST COUNT
// makes saves FIRST, FIRST+1, ... (COUNT of them, or without end for 0) of the pattern of
// save_pattern.h, and writes the line "saved" to its standard output after the first.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "file_registry.h"
#include "save_pattern.h"

namespace {

using namespace zufta::store;

// Raises "Saves" by one inside each save, under the same lock as the six values.
class CountingRegistry final : public Registry {
 public:
  explicit CountingRegistry(Registry& inner) : inner_(inner) {}
  std::unique_ptr<Key> CreateKey(std::string_view path, std::error_code& error) override {
    std::unique_ptr<Key> key = inner_.CreateKey(path, error);
    if (key != nullptr) {
      std::uint32_t saves = 0;
      key->QueryValue(testing::kSavesValue, saves);
      key->SetValue(testing::kSavesValue, saves + 1);
    }
    return key;
  }
  std::unique_ptr<Key> OpenKey(std::string_view path, std::error_code& error) override {
    return inner_.OpenKey(path, error);
  }

 private:
  Registry& inner_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    return 2;
  }
  FileRegistry files(QString::fromLocal8Bit(argv[1]));
  CountingRegistry registry(files);
  const auto tag = static_cast<std::uint32_t>(std::stoul(argv[2]));
  const auto first = static_cast<std::uint32_t>(std::stoul(argv[3]));
  const auto count = static_cast<std::uint32_t>(std::stoul(argv[4]));
  for (std::uint32_t i = 0; count == 0 || i < count; ++i) {
    zufta::GameState state;
    StoredOptions options;
    testing::FillPattern(tag, first + i, state, options);
    WriteStatistics(registry, {state.ToursCount, state.PlayerWins, state.ComputerWinsCount},
                    options);
    if (i == 0 && write(STDOUT_FILENO, "saved\n", 6) != 6) {
      return 3;
    }
  }
  return 0;
}
