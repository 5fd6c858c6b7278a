// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <shlobj.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "journal.h"
#include "registry_store.h"
#include "statistics.h"
#include "system_store.h"

namespace zufta::store {
namespace {

// Closes on every way out, a throw included.
struct FileHandle {
  HANDLE handle;
  ~FileHandle() {
    if (handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
    }
  }
};

std::error_code WriteAll(HANDLE file, std::string_view bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                 written == bytes.size()
             ? std::error_code()
             : Win32Error(static_cast<long>(GetLastError()));
}

}  // namespace

SystemStore OpenSystemStore(const std::filesystem::path& folder) {
  std::filesystem::path own = folder;
  if (own.empty()) {
    PWSTR local = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local) == S_OK) {
      own = std::filesystem::path(local) / "Zufta";
    }
    CoTaskMemFree(local);
  }
  return {std::make_unique<RegistryStore>(RegistryStore::Root::kLocalMachine,
                                          std::string(kStatisticKey)),
          std::make_unique<RegistryStore>(RegistryStore::Root::kCurrentUser,
                                          std::string(kStatisticKey)),
          own / "Journal.txt"};
}

std::error_code AppendDurably(const std::filesystem::path& path, std::string_view bytes,
                              const std::function<bool()>& under_lock) {
  // Appending alone: every write goes to the end, whoever else writes.
  const FileHandle file{CreateFileW(path.c_str(),
                                    FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.handle == INVALID_HANDLE_VALUE) {
    return Win32Error(static_cast<long>(GetLastError()));
  }
  // The lock is a byte far past the end, so that it stops no reader of the journal.
  OVERLAPPED beyond{};
  beyond.Offset = 0xFFFFFFFF;
  beyond.OffsetHigh = 0x7FFFFFFF;
  for (int tries = 0; tries < 100 && !LockFileEx(file.handle,
                                                 LOCKFILE_EXCLUSIVE_LOCK |
                                                     LOCKFILE_FAIL_IMMEDIATELY,
                                                 0, 1, 0, &beyond);
       ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (under_lock && !under_lock()) {
    return {};
  }
  LARGE_INTEGER size{};
  char last = '\n';
  DWORD read = 0;
  OVERLAPPED at{};
  if (GetFileSizeEx(file.handle, &size) && size.QuadPart > 0) {
    at.Offset = static_cast<DWORD>(size.QuadPart - 1);
    at.OffsetHigh = static_cast<DWORD>((size.QuadPart - 1) >> 32);
    (void)ReadFile(file.handle, &last, 1, &read, &at);
  }
  // What a crash cut off stays a line of its own.
  std::string line(read == 1 && last != '\n' ? 1 : 0, '\n');
  line.insert(line.end(), bytes.begin(), bytes.end());
  if (const std::error_code error = WriteAll(file.handle, line)) {
    return error;
  }
  Step("appended");
  if (!FlushFileBuffers(file.handle)) {
    return Win32Error(static_cast<long>(GetLastError()));
  }
  Step("synced");
  return {};
}

std::error_code CreateDurably(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path& target = path;
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  // A name of this writer's own, then a move to the final name, which fails when one is there.
  std::filesystem::path temporary = target;
  temporary += ".new" + std::to_string(std::random_device()());
  {
    const FileHandle file{CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
      return Win32Error(static_cast<long>(GetLastError()));
    }
    error = WriteAll(file.handle, bytes);
    if (!error && !FlushFileBuffers(file.handle)) {
      error = Win32Error(static_cast<long>(GetLastError()));
    }
  }
  if (!error && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) &&
      GetLastError() != ERROR_ALREADY_EXISTS) {
    error = Win32Error(static_cast<long>(GetLastError()));
  }
  DeleteFileW(temporary.c_str());
  return error;
}

}  // namespace zufta::store
