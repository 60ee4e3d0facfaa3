// The local remote-configuration stand-in: the "remote" values are read from a
// JSON file of key to number (--remote-config FILE) at each fetch. With no
// file, a missing or malformed one, or offline, the fetch fails with the error
// logged and the defaults hold. The result reaches the game a frame later.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "backends/local/main_thread_queue.h"
#include "engine/content/content_error.h"
#include "game/platform/clock.h"
#include "game/platform/remote_config.h"

namespace backends::local {

class LocalRemoteConfig : public game::RemoteConfigService {
 public:
  using Values = std::map<std::string, double, std::less<>>;

  LocalRemoteConfig(MainThreadQueue& queue, const game::WallClock& clock,
                    std::optional<std::filesystem::path> file, bool offline);

  void SetDefaults(const Defaults& defaults) override;
  void Fetch(double cacheExpirationSeconds, std::function<void(game::FetchTaskResult)> done) override;
  game::ConfigInfo Info() const override { return info_; }
  void Activate() override { active_ = fetched_; }
  double GetDouble(std::string_view key) const override;

  // The file's values: an object of key to number; anything else refused
  // with the file and the key named.
  static engine::Result<Values> ReadValues(const std::filesystem::path& file);

 private:
  MainThreadQueue& queue_;
  const game::WallClock& clock_;
  std::optional<std::filesystem::path> file_;
  bool offline_;
  Values defaults_, fetched_, active_;
  game::ConfigInfo info_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace backends::local
