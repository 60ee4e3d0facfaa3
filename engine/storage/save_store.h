// The save store: one typed value per string key, kept as the file
// "{folder}/{key}" holding the value's compact JSON text (5, true, [0,3] or a
// round-trip date-time string). Every call reads or writes the file; nothing
// is cached, so the last write wins.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/atomic_file.h"
#include "engine/storage/date_time.h"

namespace engine {

class SaveStore {
 public:
  explicit SaveStore(std::filesystem::path folder);

  const std::filesystem::path& folder() const { return folder_; }

  // True when a file or a folder named like the key exists.
  bool Exists(std::string_view key) const;

  // A value of another kind reads as the kind's zero value (0, false, an
  // empty list, DateTime::Min()); text that is not JSON also logs the parse
  // error. Readers check Exists first and apply their own default.
  int LoadInt(std::string_view key) const;
  bool LoadBool(std::string_view key) const;
  std::vector<int> LoadIntList(std::string_view key) const;
  DateTime LoadDateTime(std::string_view key) const;

  // Replace the key's file atomically, creating the folder when missing. A
  // failed write logs an error and leaves the old file as it was.
  void SaveInt(std::string_view key, int value);
  void SaveBool(std::string_view key, bool value);
  void SaveIntList(std::string_view key, const std::vector<int>& values);
  void SaveDateTime(std::string_view key, const DateTime& value);

  // Removes the key's file, so that the key reads as absent again. False,
  // with an error logged, when a file stays behind (a folder of that name is
  // not removed).
  bool Delete(std::string_view key);

  // Lets tests break the following writes at a chosen step.
  void SetWriteFaultForTesting(WriteFault fault) { fault_ = std::move(fault); }

 private:
  // The key's file, or empty (with an error logged) when the key could reach
  // outside the folder.
  std::optional<std::filesystem::path> PathOf(std::string_view key) const;
  // The file's value, or empty (with an error logged) when it cannot be read
  // or parsed: missing, not a regular file, too large, not JSON.
  std::optional<nlohmann::json> Read(std::string_view key) const;
  void WriteText(std::string_view key, const std::string& text);

  std::filesystem::path folder_;
  WriteFault fault_;
};

}  // namespace engine
