// SPDX-License-Identifier: GPL-3.0-or-later
#include "reg_file.h"
#include "store_test_support.h"
#include "test_store.h"

namespace zufta::store::testing {
namespace {

class FileTestStore final : public TestStore {
 public:
  [[nodiscard]] bool valid() const override { return root_.valid(); }
  store::Registry& Registry() override { return root_.Registry(); }
  std::unique_ptr<store::Registry> Reopened() const override {
    return std::make_unique<FileRegistry>(QString::fromStdString(root_.Root().string()));
  }
  void PutValues(std::string_view value_lines) override {
    root_.PutKeyFile(RegText(value_lines));
  }
  std::optional<std::uint32_t> Stored(std::string_view name) override {
    const std::optional<RegFile> file = ParseRegFile(ReadBytes(root_.KeyFile()));
    return file ? QueryDword(*file, name) : std::nullopt;
  }

 private:
  TempRoot root_;
};

}  // namespace

std::unique_ptr<TestStore> MakeTestStore() {
  return std::make_unique<FileTestStore>();
}

}  // namespace zufta::store::testing
