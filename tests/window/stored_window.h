// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The store of a window test, in a temporary folder: the machine-wide root and the player's own
// folder with the journal, as the game lays them out.

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "file_store.h"
#include "statistics.h"
#include "system_store.h"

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
  std::error_code Update(const std::function<bool(store::Values&)>&) override { return refusal_; }
  std::error_code Remove() override { return refusal_; }

 private:
  std::unique_ptr<store::Store> inner_;
  std::error_code refusal_;
};

class TempStore {
 public:
  TempStore()
      : system_{std::make_unique<store::FileStore>(Root().string(), store::kStatisticKey,
                                                   store::FileStore::Kind::kShared),
                std::make_unique<store::FileStore>(Home().string(), store::kStatisticKey,
                                                   store::FileStore::Kind::kOwn),
                Home() / "Journal.txt"} {
    std::filesystem::create_directories(Root());
  }

  [[nodiscard]] bool valid() const { return dir_.isValid(); }
  [[nodiscard]] std::filesystem::path Root() const { return Dir() / "root"; }
  [[nodiscard]] std::filesystem::path Home() const { return Dir() / "home"; }
  [[nodiscard]] std::filesystem::path KeyFile() const {
    return Root() / "Software" / "Tarvik Software" / "Zufta" / "Statistic.reg";
  }
  [[nodiscard]] std::filesystem::path OwnFile() const { return Home() / "Statistic.reg"; }
  [[nodiscard]] std::filesystem::path JournalFile() const { return Home() / "Journal.txt"; }
  [[nodiscard]] store::SystemStore& System() { return system_; }

  void PutKeyFile(std::string_view bytes) const { WriteBytes(KeyFile(), bytes); }
  void PutOwnFile(std::string_view bytes) const { WriteBytes(OwnFile(), bytes); }
  // The machine-wide store, or the player's own, refusing every write from now on.
  void RefuseMachine(std::errc why) {
    system_.machine = std::make_unique<RefusingStore>(std::move(system_.machine), why);
  }
  void RefuseOwn(std::errc why) {
    system_.own = std::make_unique<RefusingStore>(std::move(system_.own), why);
  }

 private:
  [[nodiscard]] std::filesystem::path Dir() const { return dir_.path().toStdString(); }

  QTemporaryDir dir_;
  store::SystemStore system_;
};

}  // namespace zufta::testing
