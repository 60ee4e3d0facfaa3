/*
 * Serves numeric settings from three maps: defaults, the last values fetched, and the values in
 * force. Fetch reads the JSON file at once into the fetched map, but the caller hears of it, and
 * the record behind Info changes to the outcome, only when the queue runs the posted call. Lookups
 * do not see fetched values until Activate copies them over.
 */
#include "backends/local/local_remote_config.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/storage/json_file.h"

namespace backends::local {

LocalRemoteConfig::LocalRemoteConfig(MainThreadQueue& queue, const game::WallClock& clock,
                                     std::optional<std::filesystem::path> file, bool offline)
    : queue_(queue), clock_(clock), file_(std::move(file)), offline_(offline) {}

// Merges into the earlier defaults: a repeated key takes the new value, the others stay.
void LocalRemoteConfig::SetDefaults(const Defaults& defaults) {
  for (const auto& [key, value] : defaults) defaults_[key] = static_cast<double>(value);
}

// An activated value wins over a default, and a key found in neither map reads as 0, so a caller
// cannot tell an unknown key from a real zero.
double LocalRemoteConfig::GetDouble(std::string_view key) const {
  if (auto it = active_.find(key); it != active_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return 0.0;
}

engine::Result<LocalRemoteConfig::Values> LocalRemoteConfig::ReadValues(const std::filesystem::path& file) {
  // Through the bounded path: a regular file of bounded size and depth.
  const engine::JsonRead read = engine::ReadJsonFile(file, engine::kPreferenceJson);
  if (read.missing) return engine::ContentError(file.string(), {}, {}, "cannot be read");
  if (!read.ok()) return engine::ContentError(file.string(), {}, {}, "not valid JSON: " + read.error);
  const nlohmann::json& doc = read.value;
  if (!doc.is_object())
    return engine::ContentError(file.string(), {}, {}, "expected an object of key to number");
  Values values;
  // One bad entry refuses the whole file: {"a": 1, "b": "x"} gives an error naming b, and a is not
  // kept either.
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_number() || !std::isfinite(value.get<double>()))
      return engine::ContentError(file.string(), {}, key, "expected a number");
    values[key] = value.get<double>();
  }
  return values;
}

void LocalRemoteConfig::Fetch(double, std::function<void(game::FetchTaskResult)> done) {
  game::FetchTaskResult task = game::FetchTaskResult::Faulted;
  // Starts from the current record, so a failed fetch keeps the fetch time of the last successful
  // one.
  game::ConfigInfo info = info_;
  info.lastFetchStatus = game::LastFetchStatus::Failure;
  info.lastFetchFailureReason = game::FetchFailureReason::Error;
  if (offline_) {
    engine::log::Error("Remote configuration: no network connection (--offline)");
  } else if (!file_) {
    // No file is the usual desktop run, not a fault: the defaults stay.
    engine::log::Info("Remote configuration: no file given (--remote-config FILE), the defaults stay");
  } else if (auto values = ReadValues(*file_); !values) {
    engine::log::Error("Remote configuration: {}", values.message());
  } else {
    // Replaces the whole map, so a key gone from the file falls back to its default after the next
    // Activate. A failed fetch leaves the earlier values here.
    fetched_ = std::move(values.value());
    task = game::FetchTaskResult::Completed;
    info.lastFetchStatus = game::LastFetchStatus::Success;
    info.lastFetchFailureReason = game::FetchFailureReason::Invalid;
    info.fetchTime = clock_.Now();
  }
  // The service's record changes when the task ends, on the main thread.
  info_.lastFetchStatus = game::LastFetchStatus::Pending;
  // The queue may outlive this service, so the call checks the token before it touches any member.
  std::weak_ptr<int> alive = alive_;
  queue_.Post([this, alive, task, info, done = std::move(done)] {
    if (alive.expired()) return;
    info_ = info;
    done(task);
  });
}

}  // namespace backends::local
