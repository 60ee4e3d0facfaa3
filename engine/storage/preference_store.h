// The preference store: integers and strings by key, kept in memory and
// written as one JSON object to "{folder}/prefs.json" on Flush() and when the
// store is destroyed.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/storage/atomic_file.h"

namespace engine {

class PreferenceStore {
 public:
  static constexpr std::string_view kFileName = "prefs.json";

  // Reads the file; a missing one gives an empty store, a broken one too,
  // with an error logged.
  explicit PreferenceStore(std::filesystem::path folder);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // A key holding the other kind reads as absent.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string defaultValue = "") const;
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);

  // Writes the file atomically when something changed since the last
  // successful write; a failure logs an error and is retried next time.
  void Flush();

  const std::filesystem::path& path() const { return path_; }

  // Lets tests break the following writes at a chosen step.
  void SetWriteFaultForTesting(WriteFault fault) { fault_ = std::move(fault); }

 private:
  using Value = std::variant<int, std::string>;

  std::filesystem::path path_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  WriteFault fault_;
};

}  // namespace engine
