// SPDX-License-Identifier: GPL-3.0-or-later
#include "registry_store.h"

#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace zufta::store {
namespace {

// The original game was a 32-bit program: its key is in the 32-bit view.
constexpr REGSAM kView = KEY_WOW64_32KEY;

constexpr std::chrono::milliseconds kLockStep{50};

HKEY RootKey(RegistryStore::Root root) {
  return root == RegistryStore::Root::kLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::string Narrow(const wchar_t* text, int size) {
  std::string out(static_cast<std::size_t>(size) * 3, '\0');
  out.resize(static_cast<std::size_t>(WideCharToMultiByte(
      CP_UTF8, 0, text, size, out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

// Closes on every way out, a throw included.
struct KeyHandle {
  HKEY key = nullptr;
  ~KeyHandle() {
    if (key != nullptr) {
      RegCloseKey(key);
    }
  }
};

// Held while one copy of the game writes the key. Everyone may wait for the machine-wide key's
// mutex and let it go; no one else may change it. A mutex that cannot be had stops the write: a
// fold written beside another could take the same tours twice.
class KeyMutex {
 public:
  KeyMutex(RegistryStore::Root root, const std::string& path, LONG& error) {
    const bool machine = root == RegistryStore::Root::kLocalMachine;
    std::wstring name = Wide(path);
    for (wchar_t& c : name) {
      c = c == L'\\' ? L'/' : c;  // a backslash would name a namespace
    }
    name = (machine ? L"Global\\Zufta store HKLM/" : L"Local\\Zufta store HKCU/") + name;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (machine && ConvertStringSecurityDescriptorToSecurityDescriptorW(
                       L"D:(A;;0x00100001;;;WD)", SDDL_REVISION_1, &descriptor, nullptr)) {
      attributes.lpSecurityDescriptor = descriptor;
    }
    handle_ = CreateMutexExW(&attributes, name.c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE);
    LocalFree(descriptor);
    if (handle_ == nullptr) {
      error = static_cast<LONG>(GetLastError());
      return;
    }
    // Waited for in short steps, so that a run that is ending stops waiting at once.
    DWORD waited = WAIT_TIMEOUT;
    for (auto left = kLockWait; waited == WAIT_TIMEOUT && left.count() > 0 && !WaitGivenUp();
         left -= kLockStep) {
      waited = WaitForSingleObject(handle_, static_cast<DWORD>(std::min(left, kLockStep).count()));
    }
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {  // abandoned: its holder died
      error = waited == WAIT_TIMEOUT ? WAIT_TIMEOUT : static_cast<LONG>(GetLastError());
      CloseHandle(std::exchange(handle_, nullptr));
    }
  }
  KeyMutex(const KeyMutex&) = delete;
  KeyMutex& operator=(const KeyMutex&) = delete;
  ~KeyMutex() {
    if (handle_ != nullptr) {
      ReleaseMutex(handle_);
      CloseHandle(handle_);
    }
  }

 private:
  HANDLE handle_ = nullptr;
};

// The values that the store reads: not text, and none longer than a fold's intent can be.
LONG ReadAll(HKEY key, Values& values) {
  constexpr DWORD kLongest = 64 * 1024;
  std::vector<BYTE> data(1024);
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD name_size = std::size(name);
    DWORD type = REG_NONE;
    DWORD size = static_cast<DWORD>(data.size());
    LONG error = RegEnumValueW(key, i, name, &name_size, nullptr, &type, data.data(), &size);
    if (error == ERROR_MORE_DATA && size <= kLongest) {
      data.resize(size);
      name_size = std::size(name);
      error = RegEnumValueW(key, i, name, &name_size, nullptr, &type, data.data(), &size);
    }
    if (error == ERROR_NO_MORE_ITEMS) {
      values.exists = true;
      return ERROR_SUCCESS;
    }
    if (error == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ &&
        type != REG_LINK) {
      values.Read(Narrow(name, static_cast<int>(name_size)), Bytes(data.data(), data.data() + size));
    } else if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) {
      return error;
    }
  }
}

}  // namespace

std::wstring Wide(std::string_view utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          static_cast<int>(wide.size()))));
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
    case 613:  // ERROR_REGISTRY_QUOTA_LIMIT, which mingw-w64's headers lack
    case ERROR_NO_LOG_SPACE:
      return std::make_error_code(std::errc::no_space_on_device);
    case WAIT_TIMEOUT:
    case ERROR_TIMEOUT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::make_error_code(std::errc::timed_out);
    default:
      return {static_cast<int>(error), std::system_category()};
  }
}

RegistryStore::RegistryStore(Root root, std::string path) : root_(root), path_(std::move(path)) {}

std::error_code RegistryStore::Read(Values& values) {
  KeyHandle key;
  LONG error =
      RegOpenKeyExW(RootKey(root_), Wide(path_).c_str(), 0, KEY_QUERY_VALUE | kView, &key.key);
  if (error == ERROR_SUCCESS) {
    error = ReadAll(key.key, values);
  }
  return Win32Error(error);
}

std::error_code RegistryStore::UpdateThen(const std::function<bool(Values&)>& change,
                                          const std::function<void()>& after) {
  LONG error = ERROR_SUCCESS;
  const KeyMutex mutex(root_, path_, error);
  KeyHandle key;
  DWORD disposition = 0;
  if (error == ERROR_SUCCESS) {
    error =
        RegCreateKeyExW(RootKey(root_), Wide(path_).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_QUERY_VALUE | KEY_SET_VALUE | kView, nullptr, &key.key, &disposition);
  }
  Values values;
  if (error == ERROR_SUCCESS) {
    error = ReadAll(key.key, values);
    values.exists = disposition != REG_CREATED_NEW_KEY;
  }
  if (error != ERROR_SUCCESS || !change(values)) {
    return Win32Error(error);
  }
  // One value at a time, in order, stopping at the first that fails: what comes after it may
  // count on it (statistics.h).
  for (const Values::Change& c : values.Changes()) {
    if (const std::error_code fault = Fault("value")) {
      return fault;
    }
    const std::wstring name = Wide(c.name);
    error = !c.data ? RegDeleteValueW(key.key, name.c_str())
                    : RegSetValueExW(key.key, name.c_str(), 0, c.dword ? REG_DWORD : REG_BINARY,
                                     c.data->data(), static_cast<DWORD>(c.data->size()));
    if (error != ERROR_SUCCESS && !(error == ERROR_FILE_NOT_FOUND && !c.data)) {
      return Win32Error(error);
    }
  }
  if (const std::error_code fault = Fault("flush")) {
    return fault;
  }
  error = RegFlushKey(key.key);
  if (after) {
    after();  // the values are in the key, whatever the flush says of the disk
  }
  return Win32Error(error);
}

std::error_code RegistryStore::Remove() {
  LONG error = ERROR_SUCCESS;
  const KeyMutex mutex(root_, path_, error);
  if (error == ERROR_SUCCESS) {
    error = RegDeleteKeyExW(RootKey(root_), Wide(path_).c_str(), kView, 0);
  }
  if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) {
    return Win32Error(error);
  }
  // The parents that making the key made, nearest first, while they hold nothing at all.
  for (std::string parent = path_; parent.find('\\') != parent.rfind('\\');) {
    parent.resize(parent.rfind('\\'));
    KeyHandle key;
    DWORD keys = 1;
    DWORD values = 1;
    if (RegOpenKeyExW(RootKey(root_), Wide(parent).c_str(), 0, KEY_QUERY_VALUE | kView, &key.key) !=
            ERROR_SUCCESS ||
        RegQueryInfoKeyW(key.key, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        keys != 0 || values != 0 ||
        RegDeleteKeyExW(RootKey(root_), Wide(parent).c_str(), kView, 0) != ERROR_SUCCESS) {
      break;
    }
  }
  return {};
}

}  // namespace zufta::store
