// The outside services the game reaches, handed in at start-up and kept on the
// world as a service. Any of them may be missing; callers then do nothing, or
// take the fallback named beside the field.
#pragma once

#include <optional>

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
class TimeZone;
class NotificationService;
struct DeploymentSettings;

struct Platform {
  engine::SaveStore* save = nullptr;
  engine::PreferenceStore* prefs = nullptr;
  Haptics* haptics = nullptr;
  WallClock* clock = nullptr;              // absent: the system clock
  TimeZone* timeZone = nullptr;            // absent: today's offset all year
  Toast* toast = nullptr;                  // absent: the notice is only logged
  Reachability* reachability = nullptr;    // absent: reachable
  AdService* ads = nullptr;                // absent: no ad is ever ready
  AppOpenAdService* appOpenAds = nullptr;  // absent: no app-open ad loads
  Attribution* attribution = nullptr;
  Analytics* analytics = nullptr;
  RemoteConfigService* remoteConfig = nullptr;  // absent: fetches fail
  ServiceDependencies* dependencies = nullptr;  // absent: services unavailable
  SocialService* social = nullptr;
  UrlOpener* urlOpener = nullptr;                  // absent: no link opens
  NotificationService* notifications = nullptr;    // absent: no reminders
  const DeploymentSettings* deployment = nullptr;  // absent: empty keys and ids

  // The platform registered on `world`, or null.
  static Platform* Of(const engine::World& world);
  // Its save store, or null without a platform or a store.
  static engine::SaveStore* SaveOf(const engine::World& world);
  // The clock's local and UTC time, or the system's without a clock.
  engine::DateTime Now() const;
  engine::DateTime UtcNow() const;
  // The moment at which the device's clocks show the given calendar reading,
  // as a local time with the zone's offset on that day; empty for a date or
  // time that does not exist (30 February, hour 24).
  std::optional<engine::DateTime> LocalTime(int year, int month, int day, int hour, int minute = 0,
                                            int second = 0) const;
  // False only when a reachability service says the network is out of reach.
  bool NetworkReachable() const;
  // The deployment settings, or empty ones.
  const DeploymentSettings& Deployment() const;
};

}  // namespace game
