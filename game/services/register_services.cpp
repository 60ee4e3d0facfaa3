/*
 * Enters the service components in the global type registry, each under a string equal to its
 * class name. Content files refer to a component by that string, so renaming one here also means
 * changing the files that use it.
 */
#include "game/services/register_services.h"

#include "engine/scene/type_info.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/audio_controller.h"
#include "game/services/notification_manager.h"
#include "game/services/remote_config_control.h"
#include "game/services/service_startup.h"

namespace game {

void RegisterServiceTypes() {
  auto& r = engine::TypeRegistry::Global();
  r.Register<AudioController>("AudioController");
  r.Register<AdsManager>("AdsManager");
  r.Register<AnalyticsManager>("AnalyticsManager");
  r.Register<RemoteConfigControl>("RemoteConfigControl");
  r.Register<ServiceStartup>("ServiceStartup");
  r.Register<NotificationManager>("NotificationManager");
}

}  // namespace game
