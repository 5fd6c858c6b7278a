// SPDX-License-Identifier: GPL-3.0-or-later
#include <map>

#include "file_store.h"
#include "reg_text.h"
#include "test_store.h"

namespace zufta::store::testing {

const std::string_view kSystemKind = "Files";

namespace {

// The machine-wide key in a root of its own, each player's own key in a folder of the player's.
class FileTestStore final : public TestStore {
 public:
  // Only the machine-wide root is made here; Put makes a player's folder with create_directories
  // when it first writes there.
  FileTestStore() { std::filesystem::create_directory(RootOf(kMachine)); }

  Store& Key(int which) override {
    std::unique_ptr<Store>& store = stores_[which];
    if (!store) {
      store = Reopened(which);
    }
    return *store;
  }
  // The machine-wide key is opened as kShared and a player's as kOwn, each in its own root.
  std::unique_ptr<Store> Reopened(int which) override {
    return std::make_unique<FileStore>(
        RootOf(which), kStatisticKey,
        which == kMachine ? FileStore::Kind::kShared : FileStore::Kind::kOwn);
  }
  void Put(int which, std::string_view value_lines) override {
    // After the lines of a key that is there: the last line of a name is the one read.
    const std::filesystem::path file = FileOf(which);
    std::filesystem::create_directories(file.parent_path());
    std::string text = ReadBytes(file);
    // A missing file also reads as empty, so it gets the export header and key line before the
    // values.
    if (text.empty()) {
      text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + std::string(kStatisticKey) + "]\n";
    }
    // The lines are added after whatever the file already holds, so Put never rewrites an earlier
    // value in place.
    WriteBytes(file, text + std::string(value_lines));
  }
  std::optional<Bytes> Data(int which, std::string_view name) override {
    // Text that does not parse gives an empty Values, so Find returns null and the value reads as
    // none.
    const std::optional<RegText> text = ParseRegText(ReadBytes(FileOf(which)));
    const Values values = text ? ValuesOf(*text) : Values();
    const Bytes* data = values.Find(name);
    return data != nullptr ? std::optional<Bytes>(*data) : std::nullopt;
  }
  bool Exists(int which) override {
    // symlink_status counts a link that points nowhere as a key that is there.
    return std::filesystem::exists(std::filesystem::symlink_status(FileOf(which)));
  }
  // The returned name is the one the store is to keep the unreadable file aside under.
  std::optional<std::string> PutUnreadable() override {
    const std::filesystem::path file = FileOf(kMachine);
    std::filesystem::create_directories(file.parent_path());
    WriteBytes(file, "not the registry's export text\n");
    return "Statistic.reg.bad";
  }
  // The file store is reported as not stopping between two values.
  bool ValueAtATime() const override { return false; }

 private:
  [[nodiscard]] std::filesystem::path RootOf(int which) const {
    return Folder() /
           (which == kMachine ? std::string("machine") : "player " + std::to_string(which));
  }
  // The path comes from the cached store itself, so the test reads and writes exactly the file the
  // store uses; the function is not const because Key may open that store.
  [[nodiscard]] std::filesystem::path FileOf(int which) {
    return static_cast<FileStore&>(Key(which)).FilePath();
  }

  std::map<int, std::unique_ptr<Store>> stores_;
};

}  // namespace

// On this build the system back end is the file store.
std::unique_ptr<TestStore> MakeSystemTestStore() {
  return std::make_unique<FileTestStore>();
}

}  // namespace zufta::store::testing
