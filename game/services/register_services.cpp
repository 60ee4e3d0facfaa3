#include "engine/scene/type_info.h"
#include "game/flow/register_flow.h"
#include "game/services/ads_controller.h"
#include "game/services/audio_controller.h"

namespace game {

void RegisterServiceTypes() {
  auto& r = engine::TypeRegistry::Global();
  r.Register<AudioController>("AudioController");
  r.Register<AdsManager>("AdsManager");
}

}  // namespace game
