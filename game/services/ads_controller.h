// The advertising facade the rest of the game calls: rewarded videos and
// interstitials by placement name.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/world.h"

namespace game {

class AdsManager : public engine::Component {
 public:
  // Whether an app-open ad may be shown on the next return to the game.
  bool canShowAppOpenAds = false;
  // The minimum interval since the last full-screen ad has passed.
  bool doneAdsInterval = true;

  // The live facade (the first one to wake; it survives scene changes).
  static AdsManager* instance() { return instance_.get(); }

  // Placements of the last rewarded and interstitial requests.
  static inline std::string rewardAdsPosition;
  static inline std::string forceAdsPosition;

  static void Reflect(engine::TypeBuilder<AdsManager>& t);

  // Requests a rewarded video; `actionDone` runs only when the reward is
  // earned. With no ad ready nothing is granted.
  void ShowRewardVideo(std::function<void()> actionDone, std::string position);
  // Requests an interstitial; `actionDone` runs exactly once, at once when no
  // ad is shown.
  void ShowAdUnit(std::function<void()> actionDone, std::string position, bool ignore_ads_interval);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<AdsManager> instance_;
  friend void ResetServiceState();  // clears the instance
};

class AdsController {
 public:
  // Forwards to the live AdsManager; without one it logs an error and grants
  // nothing.
  static void ShowRewardVideo(std::function<void()> callback, std::string position);
};

}  // namespace game
