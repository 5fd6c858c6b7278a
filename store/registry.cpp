// SPDX-License-Identifier: GPL-3.0-or-later
#include "registry.h"

namespace zufta::store {

// Compares the code with std::errc conditions rather than raw numbers, so codes from either back
// end sort alike; an unlisted code gives kOther, and an empty one kNone.
Failure FailureOf(std::error_code error) {
  if (!error) {
    return Failure::kNone;
  }
  if (error == std::errc::permission_denied) {
    return Failure::kNoRights;
  }
  if (error == std::errc::operation_not_permitted) {
    return Failure::kProtected;
  }
  if (error == std::errc::read_only_file_system) {
    return Failure::kReadOnly;
  }
  if (error == std::errc::no_space_on_device) {
    return Failure::kDiskFull;
  }
  // Win32Error also maps sharing and lock violations to timed_out, so those read as a held lock
  // too.
  if (error == std::errc::timed_out) {
    return Failure::kLockHeld;
  }
  return Failure::kOther;
}

}  // namespace zufta::store
