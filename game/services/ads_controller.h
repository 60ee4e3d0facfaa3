// The calls the rest of the game makes for ads. They forward to the live
// AdsManager; without one they log an error: a rewarded request then grants
// nothing, and an interstitial request still runs its completion once.
#pragma once

#include <functional>
#include <string>

namespace game {

class AdsController {
 public:
  // `callback` runs only when the reward is earned.
  static void ShowRewardVideo(std::function<void()> callback, std::string position);
  // `actionDone` runs exactly once, whether an interstitial shows or not.
  static void ShowAdUnit(std::function<void()> actionDone, std::string position,
                         bool ignore_ads_interval = false);
};

}  // namespace game
