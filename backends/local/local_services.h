// Every local stand-in of the outside services, built together for one world
// and put on its platform. This is what the game runs with on a desktop, in
// the window, the screenshot mode and the replays.
//
//   backends::local::LocalServices services(world, {.ads = backends::local::AdsMode::Test, .dataFolder =
//   dir}); services.Install(platform);
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "backends/local/local_ads.h"
#include "backends/local/local_analytics.h"
#include "backends/local/local_notifications.h"
#include "backends/local/local_remote_config.h"
#include "backends/local/local_toast.h"
#include "backends/local/main_thread_queue.h"
#include "backends/local/tzdb_time_zone.h"
#include "game/platform/clock.h"
#include "game/platform/platform.h"
#include "game/platform/reachability.h"
#include "game/platform/service_dependencies.h"
#include "game/platform/social.h"

namespace backends::local {

// The device's own calendar clock.
class SystemClock : public game::WallClock {
 public:
  engine::DateTime Now() const override { return engine::DateTime::Now(); }
  engine::DateTime UtcNow() const override { return engine::DateTime::UtcNow(); }
};

class LocalReachability : public game::Reachability {
 public:
  explicit LocalReachability(bool offline) : offline_(offline) {}
  game::NetworkReachability Current() const override {
    return offline_ ? game::NetworkReachability::NotReachable
                    : game::NetworkReachability::ReachableViaLocalAreaNetwork;
  }

 private:
  bool offline_;
};

// The services' support libraries are part of this build: every check passes,
// a frame later.
class LocalDependencies : public game::ServiceDependencies {
 public:
  explicit LocalDependencies(MainThreadQueue& queue) : queue_(queue) {}
  void Check(std::function<void(game::DependencyStatus)> done) override;

 private:
  MainThreadQueue& queue_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// There are no social screens on a desktop: the game is never hidden by them.
class LocalSocial : public game::SocialService {
 public:
  void Initialize(std::function<void(bool)> onHide) override { onHide_ = std::move(onHide); }
  bool IsInitialized() const override { return static_cast<bool>(onHide_); }

 private:
  std::function<void(bool)> onHide_;
};

struct LocalServicesOptions {
  AdsMode ads = AdsMode::None;
  bool offline = false;
  std::optional<std::filesystem::path> remoteConfig;  // --remote-config FILE
  std::filesystem::path dataFolder;                   // where the event logs and the notification queue go
  AdTimings timings;
  bool fromNotification = false;  // --from-notification: started by opening a reminder
};

class LocalServices {
 public:
  LocalServices(engine::World& world, const LocalServicesOptions& options);
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  // Puts every stand-in on the platform (the stores, haptics and the URL
  // opener are left as they are).
  void Install(game::Platform& platform);

  static constexpr const char* kAnalyticsFile = "analytics.jsonl";
  static constexpr const char* kAttributionFile = "attribution.jsonl";

  // The queue is declared first: it goes last, after every service that posts to it.
  MainThreadQueue queue;
  SystemClock clock;
  TzdbTimeZone timeZone = TzdbTimeZone::Current();
  LocalReachability reachability;
  LocalToast toast;
  LocalAdService ads;
  LocalAppOpenAdService appOpenAds;
  JsonLinesFile analyticsFile;
  JsonLinesFile attributionFile;
  LocalAnalytics analytics;
  LocalAttribution attribution;
  LocalRemoteConfig remoteConfig;
  LocalDependencies dependencies;
  LocalSocial social;
  LocalNotifications notifications;
};

}  // namespace backends::local
