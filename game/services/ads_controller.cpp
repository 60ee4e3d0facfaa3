#include "game/services/ads_controller.h"

#include "engine/log/log.h"

namespace game {

void AdsManager::Reflect(engine::TypeBuilder<AdsManager>&) {}

void AdsManager::Awake() {
  instance_.Claim(*this);
}

void AdsManager::OnDestroy() {
  instance_.Release(*this);
}

void AdsManager::ShowRewardVideo(std::function<void()> actionDone, std::string position) {
  canShowAppOpenAds = false;
  rewardAdsPosition = std::move(position);
  // No advertising service is connected yet, so no rewarded ad is ever ready:
  // the request ends here and grants nothing.
  (void)actionDone;
  canShowAppOpenAds = true;
  engine::log::Info("Ads not ready yet!");
}

void AdsManager::ShowAdUnit(std::function<void()> actionDone, std::string position,
                            bool ignore_ads_interval) {
  (void)ignore_ads_interval;
  forceAdsPosition = std::move(position);
  // No interstitial is ready: the completion runs inside the call.
  if (actionDone) actionDone();
}

void AdsController::ShowRewardVideo(std::function<void()> callback, std::string position) {
  AdsManager* m = AdsManager::instance();
  if (!m) {
    engine::log::Error("AdsManager missing: rewarded video \"{}\" not shown", position);
    return;
  }
  m->ShowRewardVideo(std::move(callback), std::move(position));
}

}  // namespace game
