#include "game/services/register_services.h"

#include "engine/scene/type_info.h"
#include "game/services/ads_controller.h"
#include "game/services/audio_controller.h"

namespace game {

void RegisterServiceTypes() {
  auto& r = engine::TypeRegistry::Global();
  r.Register<AudioController>("AudioController");
  r.Register<AdsManager>("AdsManager");
}

void ResetServiceState() {
  AudioController::ClearInstance();
  AdsManager::instance_.reset();
  AdsManager::rewardAdsPosition.clear();
  AdsManager::forceAdsPosition.clear();
}

}  // namespace game
