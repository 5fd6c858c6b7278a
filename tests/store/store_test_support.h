// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "file_registry.h"
#include "statistics.h"

namespace zufta::store::testing {

inline constexpr std::string_view kSectionLine =
    "[HKEY_LOCAL_MACHINE\\Software\\Tarvik Software\\Zufta\\Statistic]\n";

// A whole key file around the given value lines.
inline std::string RegText(std::string_view values) {
  return "REGEDIT4\n\n" + std::string(kSectionLine) + std::string(values);
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh store root in a temporary folder, and the places of the statistics key in it.
class TempRoot {
 public:
  TempRoot() : registry_(dir_.path()) {}

  [[nodiscard]] bool valid() const { return dir_.isValid(); }
  [[nodiscard]] std::filesystem::path Root() const { return dir_.path().toStdString(); }
  [[nodiscard]] std::filesystem::path KeyFolder() const {
    return Root() / "Software" / "Tarvik Software" / "Zufta";
  }
  [[nodiscard]] std::filesystem::path KeyFile() const { return KeyFolder() / "Statistic.reg"; }
  [[nodiscard]] std::filesystem::path Beside(std::string_view suffix) const {
    return KeyFolder() / ("Statistic.reg" + std::string(suffix));
  }
  [[nodiscard]] FileRegistry& Registry() { return registry_; }

  // Puts `bytes` where the key's file goes, making the folders on the way.
  void PutKeyFile(std::string_view bytes) const {
    std::filesystem::create_directories(KeyFolder());
    WriteBytes(KeyFile(), bytes);
  }

 private:
  QTemporaryDir dir_;
  FileRegistry registry_;
};

// The registry's calls for a test that does not look at why they failed.
inline std::unique_ptr<Key> CreateKey(Registry& registry, std::string_view path = kStatisticKey) {
  std::error_code error;
  return registry.CreateKey(path, error);
}
inline std::unique_ptr<Key> OpenKey(Registry& registry, std::string_view path = kStatisticKey) {
  std::error_code error;
  return registry.OpenKey(path, error);
}

// Entries beside the key's file whose name starts as a temporary's does.
inline int StrayTemporaries(const TempRoot& root) {
  int strays = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root.KeyFolder())) {
    strays += entry.path().filename().string().starts_with("Statistic.reg.new") ? 1 : 0;
  }
  return strays;
}

}  // namespace zufta::store::testing
