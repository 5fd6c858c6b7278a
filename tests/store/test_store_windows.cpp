// SPDX-License-Identifier: GPL-3.0-or-later
#include <map>

#include "registry_store.h"
#include "test_store.h"
#include "windows_test_support.h"

namespace zufta::store::testing {

const std::string_view kSystemKind = "Registry";

namespace {

// The machine-wide key and each player's own below the test's place in HKEY_CURRENT_USER: the
// registry's rules are the same under either root, and a test may not write the machine's.
class RegistryTestStore final : public TestStore {
 public:
  Store& Key(int which) override {
    std::unique_ptr<Store>& store = stores_[which];
    if (!store) {
      store = Reopened(which);
    }
    return *store;
  }
  std::unique_ptr<Store> Reopened(int which) override {
    return std::make_unique<RegistryStore>(RegistryStore::Root::kCurrentUser,
                                           root_.Path(Below(which)));
  }
  void Put(int which, std::string_view value_lines) override {
    root_.Create(Below(which));
    for (const ValueLine& value : ParseValueLines(value_lines)) {
      if (value.type == kText) {
        const std::wstring text = Wide(
            std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.c_str());
        root_.Put(value.name, REG_SZ, {bytes, bytes + (text.size() + 1) * sizeof(wchar_t)},
                  Below(which));
      } else {
        root_.Put(value.name, value.type, value.data, Below(which));
      }
    }
  }
  std::optional<Bytes> Data(int which, std::string_view name) override {
    const std::optional<RawValue> value = root_.Get(name, Below(which));
    return value ? std::optional<Bytes>(value->data) : std::nullopt;
  }
  bool Exists(int which) override { return root_.KeyExists(Below(which)); }
  // A key is unreadable only for lack of rights, which refuse its writes as well: the registry
  // has no key that a writer could keep aside.
  std::optional<std::string> PutUnreadable() override { return std::nullopt; }
  bool ValueAtATime() const override { return true; }

 private:
  static std::string Below(int which) {
    return (which == kMachine ? std::string("Machine") : "Player " + std::to_string(which)) + "\\" +
           std::string(kStatisticKey);
  }

  TestKeyRoot root_;
  std::map<int, std::unique_ptr<Store>> stores_;
};

}  // namespace

std::unique_ptr<TestStore> MakeSystemTestStore() {
  return std::make_unique<RegistryTestStore>();
}

}  // namespace zufta::store::testing
