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

// The key's path below the root, `base` first; empty when `path` cannot name a key.
std::string FullPath(const std::string& base, std::string_view path) {
  if (Levels(path).empty()) {
    return {};
  }
  return base.empty() ? std::string(path) : base + "\\" + std::string(path);
}

// Where a key written through this store stands: its root, the test's base, its path below it.
struct Place {
  WindowsRegistry::Root root;
  std::string base;
  std::string path;
};

class RegistryKey final : public Key {
 public:
  // For reading only.
  explicit RegistryKey(HKEY key) : key_(key) {}
  // For writing, with the key's mutex held.
  RegistryKey(HKEY key, KeyMutex mutex, Place place, bool created)
      : key_(key), mutex_(std::move(mutex)), place_(std::move(place)), writable_(true),
        created_(created) {}

  ~RegistryKey() override {
    if (key_ != nullptr) {
      RegCloseKey(key_);
    }
  }

  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  bool QueryValue(std::string_view name, std::uint32_t& value) override {
    BYTE data[4] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof data;
    if (key_ == nullptr ||
        RegQueryValueExW(key_, Wide(name).c_str(), nullptr, &type, data, &size) !=
            ERROR_SUCCESS ||
        size != sizeof data || IsText(type)) {
      return false;
    }
    value = static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
            static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    return true;
  }

  bool SetValue(std::string_view name, std::uint32_t value) override {
    if (!writable_ || key_ == nullptr) {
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

  std::error_code Flush() override {
    if (!writable_ || key_ == nullptr) {
      return {};  // nothing can have been written through a key opened for reading
    }
    LONG error = RegFlushKey(key_);
    if (write_error_ != ERROR_SUCCESS) {
      error = std::exchange(write_error_, ERROR_SUCCESS);
    }
    return Win32Error(error);
  }

  [[nodiscard]] bool Created() const override { return created_; }

  std::error_code Remove() override {
    if (!writable_ || key_ == nullptr) {
      return std::make_error_code(std::errc::bad_file_descriptor);
    }
    RegCloseKey(std::exchange(key_, nullptr));
    const HKEY root = RootKey(place_.root);
    const std::string full = FullPath(place_.base, place_.path);
    const LONG error = RegDeleteKeyExW(root, Wide(full).c_str(), kView, 0);
    if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) {
      return Win32Error(error);
    }
    // The parents that the key's creation may have made, nearest first, down to the path's
    // first level (the base and "Software" are never touched), while they hold nothing.
    std::vector<std::string_view> levels = Levels(place_.path);
    for (levels.pop_back(); levels.size() > 1; levels.pop_back()) {
      std::string parent = place_.base;
      for (const std::string_view level : levels) {
        if (!parent.empty()) {
          parent += '\\';
        }
        parent.append(level);
      }
      HKEY key = nullptr;
      if (RegOpenKeyExW(root, Wide(parent).c_str(), 0, KEY_QUERY_VALUE | kView, &key) !=
          ERROR_SUCCESS) {
        break;
      }
      DWORD keys = 0;
      DWORD values = 0;
      const LONG info = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &keys, nullptr, nullptr,
                                         &values, nullptr, nullptr, nullptr, nullptr);
      RegCloseKey(key);
      if (info != ERROR_SUCCESS || keys != 0 || values != 0 ||
          RegDeleteKeyExW(root, Wide(parent).c_str(), kView, 0) != ERROR_SUCCESS) {
        break;
      }
    }
    return {};
  }

 private:
  HKEY key_;
  KeyMutex mutex_;
  Place place_{};
  bool writable_ = false;
  bool created_ = false;
  LONG write_error_ = ERROR_SUCCESS;  // the first write since the last flush that failed
};

}  // namespace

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

std::error_code Win32Error(long error) {
  switch (error) {
    case ERROR_SUCCESS:
      return {};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return std::make_error_code(std::errc::permission_denied);
    case ERROR_WRITE_PROTECT:
      return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_NOT_ENOUGH_QUOTA:
    case kRegistryQuotaLimit:
    case ERROR_NO_LOG_SPACE:
      return std::make_error_code(std::errc::no_space_on_device);
    case WAIT_TIMEOUT:
    case ERROR_TIMEOUT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::make_error_code(std::errc::timed_out);
    case ERROR_INVALID_PARAMETER:
      return std::make_error_code(std::errc::invalid_argument);
    default:
      return {static_cast<int>(error), std::system_category()};
  }
}

WindowsRegistry::WindowsRegistry(Root root, std::string base, std::chrono::milliseconds lock_wait)
    : root_(root), base_(std::move(base)), lock_wait_(lock_wait) {}

std::unique_ptr<Key> WindowsRegistry::CreateKey(std::string_view path, std::error_code& error) {
  const std::string full = FullPath(base_, path);
  if (full.empty()) {
    error = Win32Error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  KeyMutex mutex;
  if (const LONG taken = KeyMutex::Take(root_, full, lock_wait_, mutex); taken != ERROR_SUCCESS) {
    error = Win32Error(taken);
    return nullptr;
  }
  HKEY key = nullptr;
  DWORD disposition = 0;
  const LONG created =
      RegCreateKeyExW(RootKey(root_), Wide(full).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_QUERY_VALUE | KEY_SET_VALUE | kView, nullptr, &key, &disposition);
  if (created != ERROR_SUCCESS) {
    error = Win32Error(created);
    return nullptr;
  }
  error.clear();
  return std::make_unique<RegistryKey>(key, std::move(mutex),
                                       Place{root_, base_, std::string(path)},
                                       disposition == REG_CREATED_NEW_KEY);
}

std::unique_ptr<Key> WindowsRegistry::OpenKey(std::string_view path, std::error_code& error) {
  const std::string full = FullPath(base_, path);
  if (full.empty()) {
    error = Win32Error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HKEY key = nullptr;
  const LONG opened =
      RegOpenKeyExW(RootKey(root_), Wide(full).c_str(), 0, KEY_QUERY_VALUE | kView, &key);
  if (opened != ERROR_SUCCESS) {
    error = Win32Error(opened);
    return nullptr;
  }
  error.clear();
  return std::make_unique<RegistryKey>(key);
}

}  // namespace zufta::store
