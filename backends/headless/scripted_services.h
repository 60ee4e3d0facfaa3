// Scripted doubles of the outside services, for tests and headless runs.
// Nothing happens by itself: a test calls the Report / Complete methods to
// deliver what the real service would, on the main thread, when it wants.
//
//   backends::headless::ScriptedServices services;
//   services.Install(platform);
//   services.ads.ReportInitialized();
//   services.ads.ReportRewardedLoaded();
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/local/recording_url_opener.h"
#include "engine/storage/date_time.h"
#include "game/platform/ad_service.h"
#include "game/platform/analytics.h"
#include "game/platform/app_open_ad_service.h"
#include "game/platform/attribution.h"
#include "game/platform/clock.h"
#include "game/platform/deployment_settings.h"
#include "game/platform/notifications.h"
#include "game/platform/platform.h"
#include "game/platform/reachability.h"
#include "game/platform/remote_config.h"
#include "game/platform/service_dependencies.h"
#include "game/platform/social.h"
#include "game/platform/time_zone.h"
#include "game/platform/toast.h"

namespace backends::headless {

// A wall clock that moves only when told. Given a time zone, its local time
// follows the zone's rules as it moves (across a daylight-saving change, say);
// otherwise it keeps the offset it was set with.
class SteppableClock : public game::WallClock {
 public:
  // 2026-03-14 09:30 local, one hour ahead of UTC.
  SteppableClock();
  explicit SteppableClock(engine::DateTime localNow) : now_(localNow) {}
  // At the moment the zone's clocks show `wallClock`; `zone` must outlive it.
  SteppableClock(const game::TimeZone& zone, engine::DateTime wallClock)
      : zone_(&zone), now_(zone.AtLocal(wallClock)) {}

  engine::DateTime Now() const override { return zone_ ? zone_->ToLocal(now_) : now_; }
  engine::DateTime UtcNow() const override;
  // The moment `localNow` names (its offset tells which one).
  void Set(engine::DateTime localNow) { now_ = localNow; }
  // The moment the zone's clocks show `wallClock` (with a zone), or that
  // reading with the clock's current offset.
  void SetWallClock(engine::DateTime wallClock);
  void Advance(engine::DateTime::Duration d) { now_ = now_ + d; }
  void AdvanceSeconds(double seconds);

 private:
  const game::TimeZone* zone_ = nullptr;
  engine::DateTime now_;
};

class RecordingToast : public game::Toast {
 public:
  void Show(const std::string& message) override { messages.push_back(message); }
  std::vector<std::string> messages;
};

class FixedReachability : public game::Reachability {
 public:
  game::NetworkReachability Current() const override { return state; }
  game::NetworkReachability state = game::NetworkReachability::ReachableViaLocalAreaNetwork;
};

// Records every call as a line ("LoadInterstitial <unit>", "ShowRewardedAd
// <unit>", ...); readiness is set by the load reports and cleared by a show.
class ScriptedAdService : public game::AdService {
 public:
  void SetSdkKey(const std::string& key) override;
  void Initialize() override;
  bool IsInitialized() const override { return initialized; }
  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
  void ShowInterstitial(const std::string& adUnitId) override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
  void ShowRewardedAd(const std::string& adUnitId) override;
  void CreateBanner(const std::string& adUnitId, game::BannerPosition position) override;
  void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                               const std::string& value) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) override;
  void SetBannerWidth(const std::string& adUnitId, float width) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;

  // How many recorded calls start with `prefix`.
  int Count(std::string_view prefix) const;

  void ReportInitialized();
  void ReportInterstitialLoaded();
  void ReportInterstitialLoadFailed(const std::string& message = "no fill");
  void ReportInterstitialDisplayed();
  void ReportInterstitialDisplayFailed(const std::string& message = "display failed");
  void ReportInterstitialClicked();
  void ReportInterstitialHidden();
  void ReportRewardedLoaded();
  void ReportRewardedLoadFailed(const std::string& message = "no fill");
  void ReportRewardedDisplayed();
  void ReportRewardedDisplayFailed(const std::string& message = "display failed");
  void ReportRewardedClicked();
  void ReportRewardedHidden();
  void ReportRewardedReward();
  void ReportBannerLoaded();
  void ReportBannerLoadFailed(const std::string& message = "no fill");

  std::vector<std::string> calls;
  std::string sdkKey;
  bool initialized = false;
  bool interstitialReady = false;
  bool rewardedReady = false;
  bool bannerVisible = false;
  float bannerWidth = 0.f;
  engine::Color bannerColor;
  std::map<std::string, std::string> bannerParameters;

 private:
  game::AdInfo Info(const std::string& unit) const { return {unit, "scripted", 0.0}; }
  std::string interstitialUnit_, rewardedUnit_, bannerUnit_;
};

class ScriptedAppOpenAd : public game::AppOpenAd {
 public:
  void Show() override { ++shows; }
  int shows = 0;
  void ReportPresented() { onPresented.Raise(); }
  void ReportDismissed() { onDismissed.Raise(); }
  void ReportFailedToPresent(const std::string& message) {
    onFailedToPresent.Raise(game::AdError{1, message});
  }
  void ReportImpression() { onImpressionRecorded.Raise(); }
  void ReportPaid(const std::string& currency, std::int64_t micros) {
    onPaid.Raise(game::AdValue{currency, micros});
  }
};

// Keeps each load request until the test answers it.
class ScriptedAppOpenAdService : public game::AppOpenAdService {
 public:
  void Load(const std::string& adUnitId, game::ScreenOrientation orientation, LoadDone done) override;
  size_t pendingLoads() const { return pending_.size(); }
  // Answers the oldest request with a new ad, which it returns.
  std::shared_ptr<ScriptedAppOpenAd> CompleteLoad();
  void FailLoad(const std::string& message);

  std::vector<std::string> units;  // unit of each request
  std::vector<game::ScreenOrientation> orientations;

 private:
  std::vector<LoadDone> pending_;
};

class RecordingAnalytics : public game::Analytics {
 public:
  struct Event {
    std::string name;
    std::vector<game::AnalyticsParameter> parameters;
  };
  void LogEvent(const std::string& name, const std::vector<game::AnalyticsParameter>& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  // "name" or "name(placement=x, error=)": one line per event.
  std::vector<std::string> Lines() const;

  std::vector<Event> events;
  std::vector<game::AnalyticsParameter> userProperties;
  // When set, every call throws a std::runtime_error with this text.
  std::string failWith;
};

class RecordingAttribution : public game::Attribution {
 public:
  void Init(const std::string& key, const std::string& id) override {
    devKey = key;
    appId = id;
  }
  void Start() override { started = true; }
  void SendEvent(const std::string& name) override { events.push_back(name); }

  std::string devKey, appId;
  bool started = false;
  std::vector<std::string> events;
};

// Fetches wait until CompleteFetch. Values read: the active ones, else the
// defaults, else 0.
class ScriptedRemoteConfig : public game::RemoteConfigService {
 public:
  void SetDefaults(const Defaults& defaults) override;
  void Fetch(double cacheExpirationSeconds, std::function<void(game::FetchTaskResult)> done) override;
  game::ConfigInfo Info() const override { return info; }
  void Activate() override;
  double GetDouble(std::string_view key) const override;

  size_t pendingFetches() const { return pending_.size(); }
  // Ends the oldest fetch: `info` becomes the service's record; on success the
  // remote values become the fetched ones.
  void CompleteFetch(game::FetchTaskResult result, game::ConfigInfo newInfo);

  Defaults defaults;
  std::map<std::string, double, std::less<>> remote;  // what the remote side defines
  std::vector<double> expiries;                       // cache expiry of each fetch
  int activations = 0;
  game::ConfigInfo info;

 private:
  std::vector<std::function<void(game::FetchTaskResult)>> pending_;
  std::map<std::string, double, std::less<>> fetched_, active_;
};

class ScriptedDependencies : public game::ServiceDependencies {
 public:
  void Check(std::function<void(game::DependencyStatus)> done) override {
    ++started_;
    pending_.push_back(std::move(done));
  }
  size_t checks() const { return started_; }
  size_t pending() const { return pending_.size(); }
  // Answers the oldest open check.
  void Complete(game::DependencyStatus status);

 private:
  std::vector<std::function<void(game::DependencyStatus)>> pending_;
  size_t started_ = 0;
};

class ScriptedSocial : public game::SocialService {
 public:
  void Initialize(std::function<void(bool)> onHide) override { onHide_ = std::move(onHide); }
  bool IsInitialized() const override { return static_cast<bool>(onHide_); }
  // What the social service reports while its screens cover the game.
  void SetGameShown(bool shown) {
    if (onHide_) onHide_(shown);
  }

 private:
  std::function<void(bool)> onHide_;
};

// Keeps what a device's notification scheduler would: the channels, the
// pending notifications in scheduling order, and a line per call ("Initialize
// 2", "CancelAllPending", "Schedule 3", "ClearDisplayed").
class ScriptedNotifications : public game::NotificationService {
 public:
  struct Pending {
    int id;
    game::LocalNotification notification;
  };

  void Initialize(const std::vector<game::NotificationChannel>& list) override;
  // Throws std::runtime_error for a notification that `refuse` picks.
  int Schedule(const game::LocalNotification& notification) override;
  void CancelAllPending() override;
  void CancelPending(int id) override;
  bool OpenedFromNotification() const override { return openedFromNotification; }
  void ClearDisplayed() override;

  std::vector<game::NotificationChannel> channels;
  std::vector<Pending> pending;
  std::vector<std::string> calls;
  bool openedFromNotification = false;
  std::function<bool(const game::LocalNotification&)> refuse;

 private:
  int nextId_ = 1;
};

// Every double, with deployment settings of the right form.
struct ScriptedServices {
  ScriptedServices();
  // Puts every double on the platform.
  void Install(game::Platform& platform);

  SteppableClock clock;
  RecordingToast toast;
  FixedReachability reachability;
  ScriptedAdService ads;
  ScriptedAppOpenAdService appOpenAds;
  RecordingAttribution attribution;
  RecordingAnalytics analytics;
  ScriptedRemoteConfig remoteConfig;
  ScriptedDependencies dependencies;
  ScriptedSocial social;
  backends::local::RecordingUrlOpener urlOpener;
  ScriptedNotifications notifications;
  game::DeploymentSettings deployment;
};

}  // namespace backends::headless
