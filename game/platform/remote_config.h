// The remote configuration service: defaults seeded by the game, a fetch of
// the values set remotely, their activation, and typed reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/storage/date_time.h"

namespace game {

// How a fetch task ended.
enum class FetchTaskResult { Completed, Faulted, Canceled };
// The service's record of its last fetch.
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  engine::DateTime throttledEndTime;
  engine::DateTime fetchTime;
};

class RemoteConfigService {
 public:
  using Defaults = std::vector<std::pair<std::string, std::int64_t>>;

  virtual ~RemoteConfigService() = default;
  // Values read for keys that the remote side does not define.
  virtual void SetDefaults(const Defaults& defaults) = 0;
  // Fetches the remote values, taking cached ones younger than the expiry.
  // `done` runs once on the main thread when the fetch task ends.
  virtual void Fetch(double cacheExpirationSeconds, std::function<void(FetchTaskResult)> done) = 0;
  virtual ConfigInfo Info() const = 0;
  // Makes the last fetched values the ones read.
  virtual void Activate() = 0;
  // The active value of `key`, else its default, else 0.
  virtual double GetDouble(std::string_view key) const = 0;
};

}  // namespace game
