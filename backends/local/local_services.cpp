/*
 * Builds the local services as one set and hands their addresses to the platform. They share one
 * world, one clock and one call queue.
 */
#include "backends/local/local_services.h"

namespace backends::local {

// Captures the token rather than the object: if the object is gone by the next input phase, the
// callback is dropped.
void LocalDependencies::Check(std::function<void(game::DependencyStatus)> done) {
  std::weak_ptr<int> alive = alive_;
  queue_.Post([alive, done = std::move(done)] {
    if (!alive.expired()) done(game::DependencyStatus::Available);
  });
}

// Members are built in the order of their declaration in the class, so the queue and the clock
// exist before the services that keep references to them.
LocalServices::LocalServices(engine::World& world, const LocalServicesOptions& o)
    : queue(world),
      reachability(o.offline),
      toast(world),
      ads(world, queue, o.ads, o.offline, o.timings),
      appOpenAds(world, queue, o.ads, o.offline, o.timings),
      analyticsFile(world, o.dataFolder / kAnalyticsFile),
      attributionFile(world, o.dataFolder / kAttributionFile),
      analytics(analyticsFile, clock),
      attribution(attributionFile, clock),
      remoteConfig(queue, clock, o.remoteConfig, o.offline),
      dependencies(queue),
      notifications(world, clock, o.dataFolder / LocalNotifications::kFileName, o.fromNotification) {}

// The platform gets plain addresses of members, so this object must outlive their use.
void LocalServices::Install(game::Platform& p) {
  p.clock = &clock;
  p.timeZone = &timeZone;
  p.toast = &toast;
  p.reachability = &reachability;
  p.ads = &ads;
  p.appOpenAds = &appOpenAds;
  p.attribution = &attribution;
  p.analytics = &analytics;
  p.remoteConfig = &remoteConfig;
  p.dependencies = &dependencies;
  p.social = &social;
  p.notifications = &notifications;
}

}  // namespace backends::local
