// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdlib>
#include <string>

#include "test_store.h"
#include "windows_test_support.h"

namespace zufta::store::testing {
namespace {

std::vector<std::uint8_t> HexBytes(std::string_view list) {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = std::min(list.find(',', at), list.size());
    bytes.push_back(
        static_cast<std::uint8_t>(std::strtoul(std::string(list.substr(at, end - at)).c_str(),
                                               nullptr, 16)));
    at = end + 1;
  }
  return bytes;
}

// One value line of the export text, in the forms the tests write.
void PutLine(const TestKeyRoot& root, std::string_view line) {
  const std::size_t equals = line.find("\"=");
  if (line.empty() || line.front() != '"' || equals == std::string_view::npos) {
    return;
  }
  const std::string_view name = line.substr(1, equals - 1);
  const std::string_view data = line.substr(equals + 2);
  if (data.starts_with("dword:")) {
    const auto value = static_cast<std::uint32_t>(
        std::strtoul(std::string(data.substr(6)).c_str(), nullptr, 16));
    root.Put(name, REG_DWORD,
             {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
              static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
  } else if (data.starts_with("hex:")) {
    root.Put(name, REG_BINARY, HexBytes(data.substr(4)));
  } else if (data.starts_with("hex(")) {
    const std::size_t close = data.find("):");
    const auto type = static_cast<DWORD>(
        std::strtoul(std::string(data.substr(4, close - 4)).c_str(), nullptr, 16));
    root.Put(name, type, HexBytes(data.substr(close + 2)));
  } else if (data.size() >= 2 && data.front() == '"' && data.back() == '"') {
    const std::wstring text = Wide(data.substr(1, data.size() - 2));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.c_str());
    root.Put(name, REG_SZ, {bytes, bytes + (text.size() + 1) * sizeof(wchar_t)});
  }
}

class RegistryTestStore final : public TestStore {
 public:
  [[nodiscard]] bool valid() const override { return true; }
  store::Registry& Registry() override { return registry_; }
  std::unique_ptr<store::Registry> Reopened() const override {
    return std::make_unique<WindowsRegistry>(WindowsRegistry::Root::kCurrentUser, root_.Base());
  }
  void PutValues(std::string_view value_lines) override {
    root_.Create();  // the key exists from here on, values or not
    while (!value_lines.empty()) {
      const std::size_t end = std::min(value_lines.find('\n'), value_lines.size());
      PutLine(root_, value_lines.substr(0, end));
      value_lines.remove_prefix(std::min(end + 1, value_lines.size()));
    }
  }
  std::optional<std::uint32_t> Stored(std::string_view name) override {
    const std::optional<RawValue> value = root_.Get(name);
    if (!value || value->data.size() != 4 || value->type == REG_SZ ||
        value->type == REG_EXPAND_SZ || value->type == REG_MULTI_SZ) {
      return std::nullopt;
    }
    return static_cast<std::uint32_t>(value->data[0]) |
           static_cast<std::uint32_t>(value->data[1]) << 8 |
           static_cast<std::uint32_t>(value->data[2]) << 16 |
           static_cast<std::uint32_t>(value->data[3]) << 24;
  }

 private:
  TestKeyRoot root_;
  WindowsRegistry registry_{WindowsRegistry::Root::kCurrentUser, root_.Base()};
};

}  // namespace

std::unique_ptr<TestStore> MakeTestStore() {
  return std::make_unique<RegistryTestStore>();
}

}  // namespace zufta::store::testing
