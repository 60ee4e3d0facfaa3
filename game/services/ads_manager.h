// The advertising facade: the game's only contact with the advertising
// service. It keeps rewarded videos, interstitials and the banner loaded
// (retrying failed loads after 2, 4, 8 ... 64 s), keeps a minimum real-time
// interval between full-screen ads, interrupts play with a timed interstitial,
// and reports every ad event to analytics and a few to attribution.
//
// The first object to wake is `instance` and survives scene changes; a later
// one destroys itself. Every service report arrives on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/singleton.h"
#include "engine/scene/world.h"
#include "engine/scene/world_state.h"
#include "game/platform/ad_service.h"

namespace game {

class RemoteConfigControl;

class AdsManager : public engine::Component {
 public:
  // Whether an app-open ad may be shown on the next return to the game: false
  // while a rewarded video or interstitial is requested or showing.
  bool canShowAppOpenAds = false;
  // Real seconds between the reward report and the reward callback.
  float waitRewarded = 0.2f;
  // Consecutive failed loads per kind (interstitial loads tried before the
  // service was initialized count too).
  int interstitialRetryAttempt = 0;
  int bannerRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  // Game clock, whole seconds, when the last interstitial load was requested.
  int tracking_timeLoadAds = 0;
  // Seconds left in the timed interstitial loop.
  int cooldown_interval = 0;
  // One tick of the timed loop, in game seconds.
  float delay = 1.f;
  // Real seconds that the timed interstitial may keep play frozen without a
  // report from the service before play resumes anyway. An ad that the
  // service reported on screen keeps play frozen until it is closed.
  static constexpr float kTimedInterstitialWatchdogSeconds = 90.f;

  static AdsManager* instance() { return instance_.get(); }
  // The reward of the rewarded request now at the service; it runs once.
  static inline engine::WorldValue<std::function<void()>> actionRewarded;
  // The completion of the interstitial being shown; cleared once it has run.
  static inline engine::WorldValue<std::function<void()>> actionFullAds;
  // True shortly before the timed interstitial, false after it.
  static inline engine::WorldEvent<bool> actionIngameAnoyingAds;
  static inline engine::WorldValue<std::string> forceAdsPosition;
  static inline engine::WorldValue<std::string> rewardAdsPosition;

  static void Reflect(engine::TypeBuilder<AdsManager>& t);

  // Requests a rewarded video. `actionDone` runs once, 0.2 s of real time
  // after the player earned the reward; never when no ad was ready, it failed
  // to show or the player closed it early.
  void ShowRewardVideo(std::function<void()> actionDone, std::string position);
  // Requests an interstitial. `actionDone` runs exactly once: inside the call
  // when the interval has not passed or no ad is ready, else when the ad
  // closes or fails to show.
  void ShowAdUnit(std::function<void()> actionDone, std::string position, bool ignore_ads_interval);

  void ShowBanner();
  void HideBanner();
  void CheckResetAdsInterval();
  void CooldownAdsIngame();
  void StopCooldownAdsIngame();
  // Initializes the service again when it is not and the network is
  // reachable, then asks for every kind again.
  void TryInitAndRequestAd();
  // True when the network is reachable by any means.
  bool CheckInternet() const;
  void LoadInterstitial();
  void LoadRewardedAd();
  // Creates, sets up and shows the banner unit.
  void DelayInitBanner();
  // The platform's short toast notice.
  void ShowMessage(const std::string& msg);

  bool doneAdsInterval() const { return doneAdsInterval_; }
  bool isAdsShowing() const { return isAdsShowing_; }
  // An interstitial that the service reported displayed and not yet closed.
  bool interstitialOnScreen() const { return interstitialOnScreen_; }
  bool cooldownRunning() const { return static_cast<bool>(loop_); }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool pauseStatus) override;

 private:
  AdService* Service() const;
  const std::string& InterstitialAdUnitId() const;
  const std::string& RewardedAdUnitId() const;
  const std::string& BannerAdUnitId() const;
  bool InterstitialReady() const;
  bool RewardedReady() const;
  void LogAdEvent(const std::string& eventName, const std::string& status, const std::string& error = {});
  void SendAttribution(const std::string& name);
  // Seconds of the next retry after `attempt` failures in a row: 2^min(6, n).
  static float RetryDelay(int attempt);
  // A remote value, or its creation value (logged) without RemoteConfigControl.
  static int RemoteValue(int RemoteConfigControl::*field, int creationValue, const char* key);

  void OnSdkInitialized();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();

  void OnInterstitialLoaded(const AdInfo& info);
  void OnInterstitialLoadFailed(const AdError& error);
  void OnInterstitialDisplayed(const AdInfo& info);
  void OnInterstitialDisplayFailed(const AdError& error);
  void OnInterstitialClicked(const AdInfo& info);
  void OnInterstitialHidden(const AdInfo& info);
  // What closing and failing to show share.
  void EndInterstitial();

  void OnRewardedLoaded(const AdInfo& info);
  void OnRewardedLoadFailed(const AdError& error);
  void OnRewardedDisplayed(const AdInfo& info);
  void OnRewardedDisplayFailed(const AdError& error);
  void OnRewardedClicked(const AdInfo& info);
  void OnRewardedHidden(const AdInfo& info);
  void OnRewardedReceivedReward(const AdReward& reward);

  void OnBannerLoaded(const AdInfo& info);
  void OnBannerLoadFailed(const AdError& error);

  void StartAdsIntervalWait();
  engine::Task WaitEndAdsInterval(double seconds);
  engine::Task RewardAfter(std::function<void()> reward, double seconds);
  engine::Task C_CooldownAdsIngame();
  engine::Task TimedInterstitialWatchdog(std::uint64_t serial);
  void OnTimedInterstitialDone(std::uint64_t serial);

  bool doneAdsInterval_ = true;
  bool isAdsShowing_ = false;
  // An interstitial was handed to the service and has not ended yet, by a
  // report or by the watchdog.
  bool interstitialShown_ = false;
  bool interstitialOnScreen_ = false;
  bool kindsSetUp_ = false;
  engine::CoroutineHandle loop_;
  engine::CoroutineHandle watchdog_;
  // The timed interstitial whose completion is awaited (0: none).
  std::uint64_t timedSerial_ = 0;
  bool timedPending_ = false;
  static inline engine::InstanceSlot<AdsManager, engine::SecondInstance::KeepFirstPersistent> instance_;
};

}  // namespace game
