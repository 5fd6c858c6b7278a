#pragma once

// The registry's model of a settings store: keys named by a backslash path under one machine-wide
// root, holding named values. The statistics are written against this model alone, so a
// Windows back end can stand behind it with RegCreateKeyEx, RegSetValueEx, RegFlushKey,
// RegOpenKeyEx and RegQueryValueEx.

#include <cstdint>
#include <memory>
#include <string_view>

namespace zufta::store {

class Key {
 public:
  virtual ~Key() = default;

  // True and `value` set when the value exists and its data is exactly 4 bytes (little-endian),
  // whatever its type. On false `value` is left as it was.
  virtual bool QueryValue(std::string_view name, std::uint32_t& value) = 0;
  // Stores a REG_DWORD. False for a key opened for reading only.
  virtual bool SetValue(std::string_view name, std::uint32_t value) = 0;
  // Durable when it returns true.
  virtual bool Flush() = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;

  // Creates the key with any missing levels, opened for reading and writing; nullptr on failure.
  virtual std::unique_ptr<Key> CreateKey(std::string_view path) = 0;
  // Opens an existing key for reading only; nullptr when it does not exist or cannot be read.
  virtual std::unique_ptr<Key> OpenKey(std::string_view path) = 0;
};

}  // namespace zufta::store
