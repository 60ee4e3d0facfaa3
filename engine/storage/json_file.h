// The one way every reader of the game takes JSON in (content, assets,
// layers, the build list, replays, the save store, preferences): a regular
// file of bounded size, parsed with a bounded nesting depth, with every JSON
// error caught. Whatever the input, the result is a value or one short error
// text, in time and memory proportional to the size limit.
//
//   engine::JsonRead r = engine::ReadJsonFile(path, engine::kContentJson);
//   if (!r.ok()) return Refuse(r.error);  // "too large (5000000 bytes; at most 4194304)"
//   Use(r.value);
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonLimits {
  std::size_t maxBytes;
  // Arrays and objects inside one another; the outermost counts as 1.
  int maxDepth;
};

// Scenes, templates, asset files, layers and the build list. The shipped
// files stay below 64 KB and 16 levels.
inline constexpr JsonLimits kContentJson{4u << 20, 100};
// Replay files: a recorded session of ten minutes is well under 1 MB.
inline constexpr JsonLimits kReplayJson{4u << 20, 32};
// One save-store value (a number, a flag, a short list or a date-time).
inline constexpr JsonLimits kSaveJson{64u << 10, 16};
// The preference file: one object of integers and strings.
inline constexpr JsonLimits kPreferenceJson{1u << 20, 16};

struct FileText {
  std::string text;
  std::string error;     // empty when read
  bool missing = false;  // no such file (error says so too)
  bool ok() const { return error.empty(); }
};

// The whole of a regular file no larger than `maxBytes`. Folders, devices and
// pipes are refused without reading (or waiting on) them.
FileText ReadFileText(const std::filesystem::path& path, std::size_t maxBytes);

struct JsonRead {
  nlohmann::json value;
  std::string error;     // empty when read
  bool missing = false;  // no such file
  bool ok() const { return error.empty(); }
};

// Parses `text` within the limits. Errors are the parser's message
// ("[json.exception.parse_error.101] ..."), "nested deeper than N levels" or
// "too large (...)", at most a couple of hundred characters long; callers
// say which file it was.
JsonRead ParseJson(std::string_view text, const JsonLimits& limits);
JsonRead ReadJsonFile(const std::filesystem::path& path, const JsonLimits& limits);

// The value when it is a whole number (written without a fraction or
// exponent) from `min` to `max`; never wraps.
std::optional<long long> JsonInteger(const nlohmann::json& value, long long min, long long max);
inline std::optional<int> JsonInt(const nlohmann::json& value, int min = std::numeric_limits<int>::min(),
                                  int max = std::numeric_limits<int>::max()) {
  const auto v = JsonInteger(value, min, max);
  return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

// A value as JSON text for an error message, cut to about `maxChars` with
// "..." at the end; the cost is bounded by `maxChars`, not by the value.
std::string ShortJson(const nlohmann::json& value, std::size_t maxChars = 40);

}  // namespace engine
