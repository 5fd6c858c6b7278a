// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <shlobj.h>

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
  // CreateFileW returns INVALID_HANDLE_VALUE on failure, so there is nothing to close.
  ~FileHandle() {
    if (handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
    }
  }
};

std::error_code LastError() {
  // Win32Error turns well-known codes into std::errc, so callers compare errors as on other
  // systems.
  return Win32Error(static_cast<long>(GetLastError()));
}

HANDLE Handle(std::intptr_t handle) {
  // handle_ and lock_ keep -1 for "none", which is the value INVALID_HANDLE_VALUE has.
  return reinterpret_cast<HANDLE>(handle);
}

// Every opening of the journal lets the others read, write, and replace it (a reset does).
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::error_code WriteAll(HANDLE file, std::string_view bytes, std::string_view step) {
  OVERLAPPED at_end{};  // both offsets all ones: at the end of the file
  at_end.Offset = 0xFFFFFFFF;
  at_end.OffsetHigh = 0xFFFFFFFF;
  DWORD written = 0;
  // A fault lands half the bytes first, for example 10 of 21, then reports the fault as a short
  // write.
  if (const std::error_code fault = Fault(step)) {
    (void)WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size() / 2), &written, &at_end);
    return fault;
  }
  // Success needs the call to succeed and every byte to be written.
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &at_end) &&
                 written == bytes.size()
             ? std::error_code()
             : LastError();
}

std::error_code Sync(HANDLE file, std::string_view step) {
  // The flush comes first, so a fault reported here follows data already on the disk.
  return FlushFileBuffers(file) ? Fault(step) : LastError();
}

// A new file of this writer's own beside `path`, holding `bytes` on the disk.
std::error_code WriteBeside(const std::filesystem::path& path, std::string_view bytes,
                            std::filesystem::path& temporary) {
  std::error_code ignored;
  // Errors are ignored; CreateFileW below reports a folder it cannot use.
  std::filesystem::create_directories(path.parent_path(), ignored);
  temporary = path;
  // A random suffix plus CREATE_NEW: a name already taken fails instead of being shared.
  temporary += ".new" + std::to_string(std::random_device()());
  std::error_code error;
  {
    // A share mode of 0 keeps others out while the file is written. The inner block closes the
    // handle before DeleteFileW or the caller's move, which need it closed.
    const FileHandle file{CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
      return LastError();
    }
    error = WriteAll(file.handle, bytes, "new write");
    if (!error) {
      error = Sync(file.handle, "new synced");
    }
  }
  if (error) {
    DeleteFileW(temporary.c_str());
  }
  return error;
}

// The volume and the file's index: who the file is, whatever its name.
bool Identity(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileInformationByHandle(file, &info) != 0;
}

}  // namespace

SystemStore OpenSystemStore(const std::filesystem::path& folder) {
  std::filesystem::path own = folder;
  if (own.empty()) {
    PWSTR local = nullptr;
    // If the folder cannot be found, `own` stays empty and the journal path becomes the relative
    // "Journal.txt".
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local) == S_OK) {
      own = std::filesystem::path(local) / "Zufta";
    }
    // Freed whatever the outcome, as SHGetKnownFolderPath requires, and freeing a null pointer
    // does nothing.
    CoTaskMemFree(local);
  }
  // The same key under two roots: the machine's store and the player's own.
  return {std::make_unique<RegistryStore>(RegistryStore::Root::kLocalMachine,
                                          std::string(kStatisticKey)),
          std::make_unique<RegistryStore>(RegistryStore::Root::kCurrentUser,
                                          std::string(kStatisticKey)),
          own / "Journal.txt"};
}

// --- The journal's file

JournalFile::JournalFile(JournalFile&& other) noexcept
    : path_(std::move(other.path_)),
      handle_(std::exchange(other.handle_, -1)),
      lock_(std::exchange(other.lock_, -1)) {}

JournalFile& JournalFile::operator=(JournalFile&& other) noexcept {
  // Swapping hands the old handles to `other`, whose destructor closes them.
  std::swap(path_, other.path_);
  std::swap(handle_, other.handle_);
  std::swap(lock_, other.lock_);
  return *this;
}

JournalFile::~JournalFile() {
  Close();
}

void JournalFile::Close() {
  // The journal's handle is closed first, then the lock file's handle, and closing that one
  // releases the LockFileEx lock.
  CloseKeepingLock();
  if (lock_ != -1) {
    CloseHandle(Handle(std::exchange(lock_, -1)));  // lets go of the lock
  }
}

void JournalFile::CloseKeepingLock() {
  // Only the journal's handle goes, so it can be replaced while the lock on the separate ".lock"
  // file is still held.
  if (handle_ != -1) {
    CloseHandle(Handle(std::exchange(handle_, -1)));
  }
}

bool JournalFile::IsOpen() const {
  return handle_ != -1;
}

std::error_code JournalFile::Open(const std::filesystem::path& path, bool append) {
  Close();
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return LastError();
  }
  // Rejects directories, reparse points (links among them) and devices before anything is opened.
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return make_error_code(JournalError::kNotAFile);
  }
  // A link is opened as itself, never followed.
  const HANDLE file =
      CreateFileW(path.c_str(), append ? GENERIC_READ | FILE_APPEND_DATA | FILE_WRITE_DATA : GENERIC_READ,
                  kShareAll, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return LastError();
  }
  // handle_ is set before the type check, so the Close below releases it.
  handle_ = reinterpret_cast<std::intptr_t>(file);
  path_ = path;
  // Only FILE_TYPE_DISK is accepted; pipes and character devices such as consoles are turned away.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    Close();
    return make_error_code(JournalError::kNotAFile);
  }
  return {};
}

std::error_code JournalFile::Size(std::uint64_t& size) const {
  LARGE_INTEGER bytes{};
  if (!GetFileSizeEx(Handle(handle_), &bytes)) {
    return LastError();
  }
  size = static_cast<std::uint64_t>(bytes.QuadPart);
  return {};
}

std::error_code JournalFile::ReadAt(std::uint64_t offset, std::span<char> into,
                                    std::size_t& got) const {
  got = 0;
  while (got < into.size()) {
    OVERLAPPED at{};
    // The 64-bit offset is split into halves: offset 0x100000010 gives Offset 0x10 and OffsetHigh
    // 1.
    at.Offset = static_cast<DWORD>(offset + got);
    at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
    DWORD read = 0;
    if (!ReadFile(Handle(handle_), into.data() + got, static_cast<DWORD>(into.size() - got), &read,
                  &at)) {
      // A read starting at or past the end reports ERROR_HANDLE_EOF, which is taken as the end,
      // not as an error.
      if (GetLastError() == ERROR_HANDLE_EOF) {
        break;
      }
      return LastError();
    }
    if (read == 0) {
      break;
    }
    got += read;
  }
  return {};
}

std::error_code JournalFile::Lock(std::chrono::milliseconds wait) {
  if (const std::error_code fault = Fault("journal lock")) {
    return fault;
  }
  // A file of its own beside the journal, so that the lock outlives the journal's handle: Windows
  // replaces no file that is open, and a reset replaces the journal with the lock held.
  std::filesystem::path name = path_;
  name += ".lock";
  // OPEN_ALWAYS makes the lock file on first use. kShareAll lets every copy open it at once.
  const HANDLE lock = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (lock == INVALID_HANDLE_VALUE) {
    return LastError();
  }
  // Stored before the wait, so a timed-out or failed wait still has the handle closed by Close.
  lock_ = reinterpret_cast<std::intptr_t>(lock);
  OVERLAPPED first{};
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Locks one byte at offset 0 (the zeroed OVERLAPPED). LOCKFILE_FAIL_IMMEDIATELY returns at once,
  // with ERROR_LOCK_VIOLATION while another handle holds it.
  while (!LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &first)) {
    if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) {
      return LastError();
    }
    // Polled every 5 ms as on Linux; a wait of 0 still tries once.
    if (std::chrono::steady_clock::now() >= deadline || WaitGivenUp()) {
      return std::make_error_code(std::errc::timed_out);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return {};
}

bool JournalFile::Current(const std::filesystem::path& path) const {
  // Opens the thing at `path` itself, not following a link, with only attribute rights. True only
  // when its volume serial and file index match the open journal's, so a file moved over `path`
  // gives false.
  const FileHandle there{CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
  BY_HANDLE_FILE_INFORMATION mine{};
  BY_HANDLE_FILE_INFORMATION theirs{};
  return there.handle != INVALID_HANDLE_VALUE && Identity(Handle(handle_), mine) &&
         Identity(there.handle, theirs) &&
         mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
         mine.nFileIndexHigh == theirs.nFileIndexHigh && mine.nFileIndexLow == theirs.nFileIndexLow;
}

std::error_code JournalFile::Append(std::string_view bytes) {
  if (std::error_code error = WriteAll(Handle(handle_), bytes, "append write")) {
    return error;
  }
  // A fault here reports failure although the bytes are already written.
  if (std::error_code error = Fault("appended")) {
    return error;
  }
  return Sync(Handle(handle_), "append synced");
}

std::error_code JournalFile::Truncate(std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  // Sets the end of file through the handle, then flushes, so the new size is on disk before
  // success.
  return SetFileInformationByHandle(Handle(handle_), FileEndOfFileInfo, &end, sizeof end)
             ? Sync(Handle(handle_), "truncated")
             : LastError();
}

std::error_code CreateDurably(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary;
  if (std::error_code error = WriteBeside(path, bytes, temporary)) {
    return error;
  }
  // A move to the final name fails when one is there: of copies making it at once, one wins.
  std::error_code error;
  // Without MOVEFILE_REPLACE_EXISTING the move fails when `path` exists, and that failure is
  // reported as file_exists. MOVEFILE_WRITE_THROUGH returns only once the move is flushed.
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS
                ? std::make_error_code(std::errc::file_exists)
                : LastError();
  }
  // After a successful move nothing is left under the temporary name; after a failure this removes
  // the file.
  DeleteFileW(temporary.c_str());
  return error ? error : Fault("created");
}

std::error_code ReplaceDurably(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary;
  if (std::error_code error = WriteBeside(path, bytes, temporary)) {
    return error;
  }
  // MOVEFILE_WRITE_THROUGH makes the replacement durable when the call returns, so no separate
  // folder sync follows.
  if (!MoveFileExW(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const std::error_code error = LastError();
    DeleteFileW(temporary.c_str());
    return error;
  }
  // A fault after the move reports failure although `path` already holds the new bytes.
  return Fault("replaced");
}

std::error_code MoveAside(const std::filesystem::path& path, const std::filesystem::path& aside) {
  // Replaces any file already at `aside`, and returns only once the move is flushed.
  return MoveFileExW(path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? std::error_code()
             : LastError();
}

}  // namespace zufta::store
