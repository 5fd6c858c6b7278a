// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the POSIX back ends share: a descriptor closed on every way out, the error a call left,
// and a whole write. Linux only.

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

#include "store.h"

namespace zufta::store::posix {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  [[nodiscard]] int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The error the failing call left. A quota that ran out is no space left, as the player sees it.
[[nodiscard]] inline std::error_code LastError() {
  return {errno == EDQUOT ? ENOSPC : errno, std::generic_category()};
}

// All of `bytes`, however many calls it takes; the first failure stops it. `step` names it for the
// tests' faults (store.h): given one, it lands half the bytes and fails.
[[nodiscard]] inline std::error_code WriteAll(int fd, std::string_view bytes,
                                              std::string_view step) {
  if (const std::error_code fault = Fault(step)) {
    const std::string_view half = bytes.substr(0, bytes.size() / 2);
    (void)!write(fd, half.data(), half.size());
    return fault;
  }
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno != EINTR) {
      return LastError();
    }
    bytes.remove_prefix(n < 0 ? 0 : static_cast<std::size_t>(n));
  }
  return {};
}

// fsync, and the step after it for the tests' faults.
[[nodiscard]] inline std::error_code Sync(int fd, std::string_view step) {
  if (fsync(fd) != 0) {
    return LastError();
  }
  return Fault(step);
}

}  // namespace zufta::store::posix
