// Four tuning numbers of the advertising facade, adjustable remotely: seeded
// with the values of the last run (kept in the preference store), fetched,
// mirrored back to the preferences and read from the public fields.
//
// The object that woke last is `instance`. The service start-up calls
// InitializeRemoteConfig once the services can run; until then the creation
// values below hold.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "engine/scene/singleton.h"
#include "engine/scene/world.h"
#include "game/platform/remote_config.h"

namespace game {

class RemoteConfigControl : public engine::Component {
 public:
  // The values in effect from creation until the service start-up calls in
  // (and for the whole run when it never does).
  static constexpr int kCreationAppOpenAds = 1;
  static constexpr int kCreationTimeLoadStartapp = 6;
  static constexpr int kCreationAdsInterval = 0;
  static constexpr int kCreationAdsIntersLoop = 45;

  // Run at the end of every fetch completion, whatever the outcome.
  std::function<void()> OnFetchDone;
  bool isDataFetched = false;
  // 0 switches app-open ads off.
  int appOpenAds = kCreationAppOpenAds;
  int time_load_startapp = kCreationTimeLoadStartapp;
  // Real seconds between full-screen ads.
  int ads_interval = kCreationAdsInterval;
  // Game seconds between the timed interstitials.
  int ads_inters_loop = kCreationAdsIntersLoop;
  bool isStart = true;

  // The keys, in the order they are seeded, read and stored, with their
  // preference defaults (the remote keys and the preference keys are equal).
  struct Key {
    std::string_view name;
    int RemoteConfigControl::*field;
    int preferenceDefault;
  };
  static const std::array<Key, 4> kKeys;

  static RemoteConfigControl* instance() { return instance_.get(); }
  static void Reflect(engine::TypeBuilder<RemoteConfigControl>& t);

  // Seeds the service with the stored values and starts a fetch.
  void InitializeRemoteConfig();
  void LoadData();
  void SaveData();
  void FetchDataAsync();
  void FetchComplete(FetchTaskResult task);
  // Reads the fetched values into the fields and stores them.
  void RefrectProperties();

  bool isServiceInitialized() const { return isServiceInitialized_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  RemoteConfigService* Service() const;

  bool isServiceInitialized_ = false;
  static inline engine::InstanceSlot<RemoteConfigControl, engine::SecondInstance::TakeLast> instance_;
};

}  // namespace game
