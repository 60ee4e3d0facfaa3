// The outside services the game reaches, handed in at start-up and kept on the
// world as a service. Any of them may be missing; callers then do nothing, or
// take the fallback named beside the field.
#pragma once

namespace engine {
class World;
class SaveStore;
class PreferenceStore;
class DateTime;
}  // namespace engine

namespace game {

class Haptics;
class WallClock;
class Toast;
class Reachability;
class AdService;
class AppOpenAdService;
class Attribution;
class Analytics;
class RemoteConfigService;
class ServiceDependencies;
class SocialService;
class UrlOpener;
struct DeploymentSettings;

struct Platform {
  engine::SaveStore* save = nullptr;
  engine::PreferenceStore* prefs = nullptr;
  Haptics* haptics = nullptr;
  WallClock* clock = nullptr;              // absent: the system clock
  Toast* toast = nullptr;                  // absent: the notice is only logged
  Reachability* reachability = nullptr;    // absent: reachable
  AdService* ads = nullptr;                // absent: no ad is ever ready
  AppOpenAdService* appOpenAds = nullptr;  // absent: no app-open ad loads
  Attribution* attribution = nullptr;
  Analytics* analytics = nullptr;
  RemoteConfigService* remoteConfig = nullptr;  // absent: fetches fail
  ServiceDependencies* dependencies = nullptr;  // absent: services unavailable
  SocialService* social = nullptr;
  UrlOpener* urlOpener = nullptr;
  const DeploymentSettings* deployment = nullptr;  // absent: empty keys and ids

  // The platform registered on `world`, or null.
  static Platform* Of(const engine::World& world);
  // The clock's local and UTC time, or the system's without a clock.
  engine::DateTime Now() const;
  engine::DateTime UtcNow() const;
  // False only when a reachability service says the network is out of reach.
  bool NetworkReachable() const;
  // The deployment settings, or empty ones.
  const DeploymentSettings& Deployment() const;
};

}  // namespace game
