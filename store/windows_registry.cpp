// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows_registry.h"

#include <windows.h>

#include <sddl.h>

#include <utility>
#include <vector>

namespace zufta::store {
namespace {

// The original game was a 32-bit program: its key is in the 32-bit view.
constexpr REGSAM kView = KEY_WOW64_32KEY;

// ERROR_REGISTRY_QUOTA_LIMIT, which mingw-w64's winerror.h lacks.
constexpr long kRegistryQuotaLimit = 613;

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                       nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

HKEY RootKey(WindowsRegistry::Root root) {
  return root == WindowsRegistry::Root::kLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// The levels of a key path, each non-empty; empty when the path has an empty level.
std::vector<std::string_view> Levels(std::string_view path) {
  std::vector<std::string_view> levels;
  for (;;) {
    const std::size_t end = path.find('\\');
    const std::string_view level = path.substr(0, end);
    if (level.empty()) {
      return {};
    }
    levels.push_back(level);
    if (end == std::string_view::npos) {
      return levels;
    }
    path.remove_prefix(end + 1);
  }
}

bool IsText(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ || type == REG_LINK;
}

// A mutex for one key of one root, shared by every session for the machine-wide store.
class KeyMutex {
 public:
  KeyMutex() = default;
  KeyMutex(KeyMutex&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  KeyMutex& operator=(KeyMutex&&) = delete;
  KeyMutex(const KeyMutex&) = delete;
  KeyMutex& operator=(const KeyMutex&) = delete;
  ~KeyMutex() {
    if (handle_ != nullptr) {
      ReleaseMutex(handle_);
      CloseHandle(handle_);
    }
  }

  // ERROR_SUCCESS with the mutex held; WAIT_TIMEOUT when another holder kept it past `wait`.
  // When no mutex can be made at all (a system that refuses named objects), the save goes on
  // without one: the lock only keeps copies of the game apart, it guards no data of its own.
  static LONG Take(WindowsRegistry::Root root, const std::string& full_path,
                   std::chrono::milliseconds wait, KeyMutex& taken) {
    const bool machine = root == WindowsRegistry::Root::kLocalMachine;
    std::wstring name = Wide(full_path);
    for (wchar_t& c : name) {
      c = c == L'\\' ? L'/' : c;  // a backslash would name a namespace
    }
    name = (machine ? L"Global\\Zufta store HKLM/" : L"Local\\Zufta store HKCU/") + name;
    // Everyone may wait for the machine-wide key's mutex and release it; no one else may change
    // it. Its creator's own rights come from the creation.
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (machine && ConvertStringSecurityDescriptorToSecurityDescriptorW(
                       L"D:(A;;0x00100001;;;WD)", SDDL_REVISION_1, &descriptor, nullptr)) {
      attributes.lpSecurityDescriptor = descriptor;
    }
    HANDLE handle = CreateMutexExW(&attributes, name.c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE);
    if (descriptor != nullptr) {
      LocalFree(descriptor);
    }
    if (handle == nullptr) {
      return ERROR_SUCCESS;
    }
    const DWORD waited = WaitForSingleObject(handle, static_cast<DWORD>(wait.count()));
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {  // abandoned: its holder died
      CloseHandle(handle);
      return waited == WAIT_TIMEOUT ? WAIT_TIMEOUT : static_cast<LONG>(GetLastError());
    }
    taken.handle_ = handle;
    return ERROR_SUCCESS;
  }

 private:
  HANDLE handle_ = nullptr;
};

class RegistryKey final : public Key {
 public:
  // For reading only.
  explicit RegistryKey(HKEY key) : key_(key) {}
  // For writing: the failures of its writes and flushes go to the registry's.
  RegistryKey(HKEY key, KeyMutex mutex, Failure& failure, long& error)
      : key_(key), mutex_(std::move(mutex)), failure_(&failure), error_(&error) {}

  ~RegistryKey() override { RegCloseKey(key_); }

  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  bool QueryValue(std::string_view name, std::uint32_t& value) override {
    BYTE data[4] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof data;
    if (RegQueryValueExW(key_, Wide(name).c_str(), nullptr, &type, data, &size) !=
            ERROR_SUCCESS ||
        size != sizeof data || IsText(type)) {
      return false;
    }
    value = static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
            static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    return true;
  }

  bool SetValue(std::string_view name, std::uint32_t value) override {
    if (failure_ == nullptr) {
      return false;
    }
    const DWORD dword = value;  // REG_DWORD is little-endian, as this machine
    const LONG error = RegSetValueExW(key_, Wide(name).c_str(), 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(&dword), sizeof dword);
    if (error != ERROR_SUCCESS && write_error_ == ERROR_SUCCESS) {
      write_error_ = error;
    }
    return error == ERROR_SUCCESS;
  }

  bool Flush() override {
    if (failure_ == nullptr) {
      return true;  // nothing can have been written through a key opened for reading
    }
    LONG error = RegFlushKey(key_);
    if (write_error_ != ERROR_SUCCESS) {
      error = std::exchange(write_error_, ERROR_SUCCESS);
    }
    if (error == ERROR_SUCCESS) {
      return true;
    }
    *failure_ = FailureOfWin32Error(error);
    *error_ = error;
    return false;
  }

 private:
  HKEY key_;
  KeyMutex mutex_;
  Failure* failure_ = nullptr;  // the registry's, which outlives its keys
  long* error_ = nullptr;
  LONG write_error_ = ERROR_SUCCESS;  // the first write since the last flush that failed
};

}  // namespace

Failure FailureOfWin32Error(long error) {
  switch (error) {
    case ERROR_SUCCESS:
      return Failure::kNone;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_WRITE_PROTECT:
      return Failure::kNoRights;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_NOT_ENOUGH_QUOTA:
    case kRegistryQuotaLimit:
    case ERROR_NO_LOG_SPACE:
      return Failure::kDiskFull;
    case WAIT_TIMEOUT:
    case ERROR_TIMEOUT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return Failure::kLockHeld;
    default:
      return Failure::kOther;
  }
}

WindowsRegistry::WindowsRegistry(Root root, std::string base, std::chrono::milliseconds lock_wait)
    : root_(root), base_(std::move(base)), lock_wait_(lock_wait) {}

namespace {

// The key's path below the root, `base` first; empty when `path` cannot name a key.
std::string FullPath(const std::string& base, std::string_view path) {
  if (Levels(path).empty()) {
    return {};
  }
  return base.empty() ? std::string(path) : base + "\\" + std::string(path);
}

}  // namespace

std::unique_ptr<Key> WindowsRegistry::CreateKey(std::string_view path) {
  last_failure_ = Failure::kNone;
  last_error_ = ERROR_SUCCESS;
  const std::string full = FullPath(base_, path);
  const auto fail = [this](LONG error) -> std::unique_ptr<Key> {
    last_error_ = error;
    last_failure_ = FailureOfWin32Error(error);
    return nullptr;
  };
  if (full.empty()) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  KeyMutex mutex;
  if (const LONG error = KeyMutex::Take(root_, full, lock_wait_, mutex); error != ERROR_SUCCESS) {
    return fail(error);
  }
  HKEY key = nullptr;
  const LONG error =
      RegCreateKeyExW(RootKey(root_), Wide(full).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_QUERY_VALUE | KEY_SET_VALUE | kView, nullptr, &key, nullptr);
  if (error != ERROR_SUCCESS) {
    return fail(error);
  }
  return std::make_unique<RegistryKey>(key, std::move(mutex), last_failure_, last_error_);
}

std::unique_ptr<Key> WindowsRegistry::OpenKey(std::string_view path) {
  const std::string full = FullPath(base_, path);
  HKEY key = nullptr;
  if (full.empty() || RegOpenKeyExW(RootKey(root_), Wide(full).c_str(), 0,
                                    KEY_QUERY_VALUE | kView, &key) != ERROR_SUCCESS) {
    return nullptr;
  }
  return std::make_unique<RegistryKey>(key);
}

bool WindowsRegistry::DeleteKey(std::string_view path) {
  const std::string full = FullPath(base_, path);
  if (full.empty()) {
    return false;
  }
  KeyMutex mutex;
  if (KeyMutex::Take(root_, full, lock_wait_, mutex) != ERROR_SUCCESS) {
    return false;
  }
  const LONG error = RegDeleteKeyExW(RootKey(root_), Wide(full).c_str(), kView, 0);
  if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) {
    return false;
  }
  // The parents that the key's creation may have made, nearest first, down to the path's first
  // level (the base and "Software" are never touched), while they hold nothing.
  std::vector<std::string_view> levels = Levels(path);
  for (levels.pop_back(); levels.size() > 1; levels.pop_back()) {
    std::string parent = base_;
    for (const std::string_view level : levels) {
      if (!parent.empty()) {
        parent += '\\';
      }
      parent.append(level);
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(RootKey(root_), Wide(parent).c_str(), 0, KEY_QUERY_VALUE | kView, &key) !=
        ERROR_SUCCESS) {
      break;
    }
    DWORD keys = 0;
    DWORD values = 0;
    const LONG info = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &keys, nullptr, nullptr,
                                       &values, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (info != ERROR_SUCCESS || keys != 0 || values != 0 ||
        RegDeleteKeyExW(RootKey(root_), Wide(parent).c_str(), kView, 0) != ERROR_SUCCESS) {
      break;
    }
  }
  return true;
}

}  // namespace zufta::store
