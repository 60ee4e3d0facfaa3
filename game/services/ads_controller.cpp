/*
 * Passes ad requests on to the live AdsManager and settles them itself when there is none.
 */
#include "game/services/ads_controller.h"

#include "engine/log/log.h"
#include "game/services/ads_manager.h"

namespace game {

void AdsController::ShowRewardVideo(std::function<void()> callback, std::string position) {
  AdsManager* m = AdsManager::instance();
  if (!m) {
    engine::log::Error("AdsManager missing: rewarded video \"{}\" not shown", position);
    return;
  }
  m->ShowRewardVideo(std::move(callback), std::move(position));
}

void AdsController::ShowAdUnit(std::function<void()> actionDone, std::string position,
                               bool ignore_ads_interval) {
  AdsManager* m = AdsManager::instance();
  if (!m) {
    engine::log::Error("AdsManager missing: interstitial \"{}\" not shown", position);
    // A caller that waits for this completion must go on even without a manager. An empty
    // std::function is skipped because calling one throws.
    if (actionDone) actionDone();
    return;
  }
  m->ShowAdUnit(std::move(actionDone), std::move(position), ignore_ads_interval);
}

}  // namespace game
