// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests of the window over a store share: files read and written whole, the key's text,
// and a store that refuses.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "statistics.h"
#include "store.h"

namespace zufta::testing {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A whole key file around the given value lines.
inline std::string RegText(std::string_view values) {
  return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tarvik Software\\Zufta\\Statistic]\n" +
         std::string(values);
}

inline bool Holds(const std::filesystem::path& file, std::string_view text) {
  return ReadBytes(file).find(text) != std::string::npos;
}

// A store that refuses what the test says, as a folder without rights or an immutable file does.
class RefusingStore final : public store::Store {
 public:
  RefusingStore(std::unique_ptr<store::Store> inner, std::errc refusal)
      : inner_(std::move(inner)), refusal_(std::make_error_code(refusal)) {}
  std::error_code Read(store::Values& values) override { return inner_->Read(values); }
  std::error_code UpdateThen(const std::function<bool(store::Values&)>&,
                             const std::function<void()>&) override {
    return refusal_;
  }
  std::error_code Remove() override { return refusal_; }

 private:
  std::unique_ptr<store::Store> inner_;
  std::error_code refusal_;
};

}  // namespace zufta::testing
